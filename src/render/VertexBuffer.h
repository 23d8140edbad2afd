#pragma once
// Geometry in the exact vertex layout a program's VS_INPUT declares: a CPU
// image of interleaved floats, uploaded whole into dynamic GPU buffers.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/InternString.h"
#include "render/ContextObject.h"
#include "render/VertexImage.h"

namespace Tovra {
namespace Gpu {
class Buffer;
}
namespace Renderer {

using BasicType::InternString;
class ShaderProgram;

struct ShaderAttributeAccess {
    InternString name;
    int32_t order = 0;
    int32_t size = 0;    // floats
    int32_t offset = 0;  // floats from the start of a vertex
};

// Primitive codes of the engine.
enum PrimitiveCode : int32_t {
    PrimitivePoints = 1,
    PrimitiveTriangleList = 2,
    PrimitiveTriangleStrip = 3,
    PrimitiveTriangleFan = 4,
    PrimitiveLineList = 5,
    PrimitiveLineStrip = 6,
};

class VertexBufferImpl : public Context::ContextDeviceObject {
public:
    VertexBufferImpl();
    ~VertexBufferImpl() override;
    bool Update() override { return false; }
    bool ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;

    void SetLayout(ShaderProgram* program);
    void Allocate(int count);
    // False when nothing was uploaded (no image, or more vertices than the image holds).
    bool Upload(int count);
    bool UploadIndices16(int count, const uint16_t* indices);
    bool UploadIndices32(int count, const uint32_t* indices);
    // The image was rewritten in place, the index buffer staying as it is: the next draw sends it
    // (written again and again before a draw, it goes once). False when no indexed upload came
    // before.
    bool UploadVerticesAtDraw();
    bool Draw(int count, int primitiveCode);
    bool DrawIndexed();
    void Clear();

    // The position of the named attribute in accesses, -1 when undeclared.
    int IndexOf(const InternString& name) const;
    // The first float of an attribute of a vertex, null when out of range. The
    // writable form counts as a change of the image.
    float* AttributeAddress(int vertex, const InternString& name);
    const float* AttributeAddress(int vertex, const InternString& name) const;

    bool laidOut = false;
    bool uploaded = false;
    VertexImage vertices;
    int32_t floatCount = 0;
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    int32_t floatsPerVertex = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    std::vector<ShaderAttributeAccess> accesses;  // sorted by name identity
    Gpu::Buffer* vertexBuffer = nullptr;
    Gpu::Buffer* indexBuffer = nullptr;
    int32_t indexWidth = 16;

private:
    void ReleaseBuffers();
    bool EnsureVertexBuffer();
    bool UploadImage();
    // unchanged: the index buffer already holds data (it is not sent again).
    bool UploadIndexData(int count, const void* data, int width, bool unchanged);
    void BindVertices();
    void UploadForDraw();
    // Sends the image UploadVerticesAtDraw left for the draw.
    void SendVerticesLeftForDraw();

    // The image's change count when a draw last sent it (nothing uploaded
    // explicitly): callers write the image in place, through its writable accessors.
    uint64_t drawnChanges = 0;
    // UploadVerticesAtDraw was called since the image was last sent.
    bool verticesAtDraw = false;
};

class VertexBuffer : public Context::ContextObject {
public:
    VertexBuffer();
    ~VertexBuffer() override;
    bool Update() override { return false; }

    void SetProgram(ShaderProgram* program);
    bool Bind();
    bool Draw(int count, int primitiveCode);

    VertexBufferImpl* GetImpl() const { return impl.get(); }

    // Shared by the sets that draw one mesh in one layout (Resource::VertexBufferShare).
    std::shared_ptr<VertexBufferImpl> impl;
    ShaderProgram* layoutProgram = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
