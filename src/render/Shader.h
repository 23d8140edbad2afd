#pragma once
// One compiled stage of one named shader, pooled by (name, stage) and shared by
// every program that names it. The GPU side lives in a ShaderImpl.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/InternString.h"
#include "foundation/String.h"
#include "render/ContextObject.h"
#include "render/ShaderLinkWrites.h"
#include "render/ShaderSource.h"
#include "render/ShaderVariants.h"

namespace Tovra {
namespace Gpu {
class Blob;
class CompileBatch;
class Buffer;
class InputLayout;
class PixelShader;
class ShaderResourceView;
class VertexShader;
}  // namespace Gpu
namespace Math3D {
class Color;
class Matrix;
class Vector3;
class Vector4;
}  // namespace Math3D
namespace Renderer {

constexpr int ShaderTextureSlotCount = 16;

// Compiles one stage's text; errors receive the compiler's text and our
// failure text. Null when it fails.
Gpu::Blob* CompileShaderStage(const String& source, const char* entry, const char* target, String& errors);

// A named stage of the shader folder, vertex or pixel.
struct ShaderStageName {
    const char* name;
    bool vertex;
};
// Starts translating the named stages together (see Gpu::CompileBatch); their loads while the
// batch lives take the translations. Stages whose text cannot be read are left to their load,
// which reports them.
std::unique_ptr<Gpu::CompileBatch> TranslateStagesAhead(const std::vector<ShaderStageName>& stages);

// The bytes a stage's image holds for these values: matrices transposed.
void ShaderMatrixBytes(const Math3D::Matrix& in, float out[16]);
void ShaderMatrixArrayBytes(const Math3D::Matrix* values, int count, std::vector<float>& out);
// A buffer for those bytes reused from call to call (UI thread): providers set arrays every draw.
std::vector<float>& ShaderArrayScratch();

// What both stages hold: the constants, their CPU image and the GPU buffer.
class ShaderImpl : public Context::ContextObject {
public:
    ShaderImpl() {}
    ~ShaderImpl() override;
    bool Update() override { return false; }
    virtual void ReleaseDeviceObjects();
    virtual bool Compile(const String& source, String& errors) = 0;

    // Each copies its value to the uniform's offset when the stage declares the
    // name, never past the declared size nor the image's end; false otherwise.
    bool SetFloat(const InternString& name, float value);
    bool SetVector3(const InternString& name, const Math3D::Vector3& value);
    bool SetVector4(const InternString& name, const Math3D::Vector4& value);
    bool SetColor(const InternString& name, const Math3D::Color& value);
    bool SetClipPlane(const Math3D::Vector4& value);
    bool SetMatrix(const InternString& name, const Math3D::Matrix& value);
    bool SetMatrixArray(const InternString& name, const Math3D::Matrix* values, int count);
    bool SetVector4Array(const InternString& name, const Math3D::Vector4* values, int count);
    bool SetBytes(const InternString& name, const void* bytes, int byteCount);
    // The same for the uniform record at index (from uniforms.IndexOf).
    bool WriteConstant(int index, const void* bytes, int byteCount);

    // Assigned flags off, image zeroed.
    void ClearConstants();
    // A pass of writes that ends with the image as ClearConstants followed by
    // the same writes would leave it: EndConstants zeroes only the constants
    // that held a value and were not written since BeginConstants.
    void BeginConstants();
    void EndConstants();
    // Sends the bytes of the constants the stage reads that changed since the
    // last upload; false when the stage has no buffer.
    bool UploadConstants();
    // A stamped provider's writes (see ShaderComponentLink::ConstantsStamp): whether the constants
    // it wrote with this stamp still hold its bytes, marking them written in this pass as its
    // writes would; and the recording of its writes when it writes them.
    bool HoldsLinkWrites(const void* link, uint64_t stamp) const;
    void KeepLinkWrites(const void* link, uint64_t stamp);
    void BeginLinkWrites(const void* link, uint64_t stamp) { linkWrites.Begin(link, stamp); }
    void EndLinkWrites() { linkWrites.End(changeSerial); }
    // Changes whenever the records are scanned again, unique across stages.
    uint64_t GetLayoutStamp() const { return layoutStamp; }

    Gpu::Buffer* constantBuffer = nullptr;
    ShaderUniformArray uniforms;

protected:
    // Scans the constants and makes the GPU buffer; false when the scan failed.
    bool BuildConstants(const String& source, String& errors);
    void NewLayoutStamp();
    // Marks the records the copies' decisions read (after variants.Prepare).
    void MarkDecidingRecords(const ShaderVariants& variants);

    // A deciding constant's bytes changed since the copy was last chosen (or the
    // copies were remade): the key is computed again only then.
    bool decisionsChanged = true;

private:
    void MarkChanged(int32_t begin, int32_t end);
    void ZeroRecordBytes(ShaderUniformRecord& record, int32_t from);
    // Out of line: the usual write compares equal and stores nothing.
    __attribute__((noinline)) void StoreConstantBytes(ShaderUniformRecord& record, const void* bytes,
                                                      int count);
    void CountHolding();

    // Bytes of the image the GPU copy lacks; empty when begin >= end.
    int32_t changedBegin = 0;
    int32_t changedEnd = 0;
    uint64_t layoutStamp = 0;
    // Counts changes of the records' bytes and holdsValue (ShaderUniformRecord::changedAt).
    uint64_t changeSerial = 0;
    ShaderLinkWrites linkWrites;
    // Records holding a value, and those of them written in this pass: when
    // equal, EndConstants has nothing to zero.
    int holding = 0;
    int assignedHolding = 0;
};

class ShaderObjectPixel;

class ShaderObjectVertex : public ShaderImpl {
public:
    ~ShaderObjectVertex() override;
    void ReleaseDeviceObjects() override;
    bool Compile(const String& source, String& errors) override;

    // As ShaderObjectPixel::SelectShader, for the vertex stage (select the pixel stage first). A
    // copy hands on only what a pixel copy of the same values reads (SceneExtern.hls), so it
    // draws only beside such a copy of a pixel stage that takes the flat values; else the
    // general shader draws.
    Gpu::VertexShader* SelectShader(const ShaderObjectPixel& pixel);
    Gpu::VertexShader* SelectedShader() const { return selected ? selected : vertexShader; }

    Gpu::VertexShader* vertexShader = nullptr;
    Gpu::InputLayout* inputLayout = nullptr;
    ShaderAttributeArray attributes;
    ShaderVariants variants;
    // For log lines.
    InternString shaderName;

private:
    // Owned by variants; null means the general shader.
    Gpu::VertexShader* selected = nullptr;
    // The copy for the values now in the image, and their key.
    Gpu::VertexShader* copy = nullptr;
    ShaderVariantKey key = {};
    // The pixel copy the choice was made beside (its Uid; 0: the general pixel shader).
    uint64_t pairedWith = 0;
};

class ShaderObjectPixel : public ShaderImpl {
public:
    ~ShaderObjectPixel() override;
    void ReleaseDeviceObjects() override;
    bool Compile(const String& source, String& errors) override;

    // The view into the slot of the named texture declaration; false and
    // nothing changed when this shader declares no such texture.
    bool SetTextureView(const InternString& name, Gpu::ShaderResourceView* view);
    // The same for the texture record at index (from samplers.IndexOf).
    bool SetTextureViewAt(int index, Gpu::ShaderResourceView* view);
    bool SetFrameDepthTexture(Gpu::ShaderResourceView* view);
    void BindTextures();
    // Every slot empty, its reference given back.
    void ClearTextureSlots();
    // The shader for the values now in the image: the copy made for them when
    // the source takes decisions on them, else the general one. Remembered as
    // the shader to bind.
    Gpu::PixelShader* SelectShader();
    Gpu::PixelShader* SelectedShader() const { return selected ? selected : pixelShader; }
    // The key of the copy that draws, or null when the general shader draws.
    const ShaderVariantKey* SelectedKey() const { return selected ? &key : nullptr; }
    // The source takes the vertex stage's flat values (it defines SCENE_FLAT_IN).
    bool TakesFlatValues() const { return takesFlatValues; }

    ShaderSamplerArray samplers;
    Gpu::PixelShader* pixelShader = nullptr;
    ShaderVariants variants;
    // For log lines.
    InternString shaderName;
    // Each non-null slot holds a reference, given back on replace and release.
    Gpu::ShaderResourceView* textureSlots[ShaderTextureSlotCount] = {};

private:
    // Owned by variants; null means the general shader.
    Gpu::PixelShader* selected = nullptr;
    ShaderVariantKey key = {};
    bool takesFlatValues = false;
};

class Shader : public Context::ContextDeviceObject {
public:
    Shader();
    ~Shader() override;
    bool Update() override { return false; }
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
    virtual bool Load(const char* shaderName);
    virtual void DestroyObject() {}
    virtual void ClearConstants() {}

    ShaderImpl* GetObject() const { return object.get(); }

    bool compiled = false;
    InternString name;
    String errors;

protected:
    bool LoadStage(const char* shaderName, bool vertex);
    bool RestoreStage(bool vertex);
    std::unique_ptr<ShaderImpl> object;
};

class ShaderVertex : public Shader {
public:
    ShaderVertex();
    ~ShaderVertex() override;
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;
    bool Load(const char* shaderName) override;
    void DestroyObject() override;
    void ClearConstants() override;
    ShaderObjectVertex* GetVertexObject() const { return static_cast<ShaderObjectVertex*>(object.get()); }
};

class ShaderPixel : public Shader {
public:
    ShaderPixel();
    ~ShaderPixel() override;
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;
    bool Load(const char* shaderName) override;
    void DestroyObject() override;
    void ClearConstants() override;
    ShaderObjectPixel* GetPixelObject() const { return static_cast<ShaderObjectPixel*>(object.get()); }
};

}  // namespace Renderer
}  // namespace Tovra
