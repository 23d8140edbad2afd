#pragma once
// A vertex and a pixel shader paired by name: the object every draw binds and
// every constant provider writes into. Setters write both stages' CPU images.
#include <cstdint>
#include <memory>

#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/String.h"
#include "render/ContextObject.h"
#include "render/ShaderSlotCache.h"

namespace Tovra {
namespace Gpu {
class ShaderResourceView;
}
namespace Math3D {
class Color;
class Matrix;
class Vector3;
class Vector4;
}  // namespace Math3D
namespace Renderer {

using BasicType::InternString;
using BasicType::String;

class ShaderVertex;
class ShaderPixel;
class ShaderObjectVertex;
class ShaderObjectPixel;

class ShaderProgramImpl : public Context::ContextObject {
public:
    ShaderProgramImpl() {}
    ~ShaderProgramImpl() override;
    bool Update() override { return false; }

    bool Build(const InternString& vertexName, const InternString& pixelName, String& errorsOut);
    void Rebuild();
    void Release();
    bool Bind();
    // Both stages' passes of a link set (ShaderImpl::BeginConstants, EndConstants).
    void BeginConstants();
    void EndConstants();
    void CommitConstants();
    void ReportUniforms(int reportLevel);
    bool ReportBuildSummary(String& errorsOut);

    bool IsComplete() const;
    ShaderVertex* GetVertex() const;
    ShaderPixel* GetPixel() const;
    ShaderObjectVertex* GetVertexObject() const;
    ShaderObjectPixel* GetPixelObject() const;

    String errors;
    Resource::ResourceShader vertex;
    Resource::ResourceShader pixel;
    int32_t buildStamp = -1;
    // Changes at every successful build, unique across programs of the process.
    uint64_t buildGeneration = 0;
    ShaderSlotCache slots;
};

class ShaderProgram : public Context::ContextDeviceObject {
public:
    ShaderProgram();
    ~ShaderProgram() override;
    bool Update() override { return false; }
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override;

    bool HasUniform(const InternString& name) const;
    bool SetFloat(const InternString& name, float value);
    bool SetVector3(const InternString& name, const Math3D::Vector3& value);
    bool SetVector4(const InternString& name, const Math3D::Vector4& value);
    bool SetColor(const InternString& name, const Math3D::Color& value);
    bool SetClipPlane(const Math3D::Vector4& value);
    bool SetMatrix(const InternString& name, const Math3D::Matrix& value);
    bool SetMatrixArray(const InternString& name, const Math3D::Matrix* values, int count);
    bool SetVector4Array(const InternString& name, const Math3D::Vector4* values, int count);
    // Pixel stage only: the view into the named texture slot.
    bool SetTexture(const InternString& name, Gpu::ShaderResourceView* view);

    ShaderProgramImpl* GetImpl() const { return impl.get(); }
    // The bytes of one constant into every stage that declares it.
    bool SetBytes(const InternString& name, const void* bytes, int byteCount);

    std::unique_ptr<ShaderProgramImpl> impl;
    String errors;
};

// Whether a program declares one constant, remembered per program build so a
// provider pays one comparison per draw for a constant the program lacks.
class ShaderConstantCache {
public:
    bool Resolve(ShaderProgram* program, const InternString& name);

    ShaderProgram* cachedProgram = nullptr;
    uint64_t cachedGeneration = 0;
    int32_t state = 0;
};

}  // namespace Renderer
}  // namespace Tovra
