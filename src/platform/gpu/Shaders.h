#pragma once
// Vertex and pixel shaders (one separable GL program each) and input layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

// What a compiled stage tells the device context about its resources.
struct ShaderConstantSlot {
    uint32_t slot = 0;        // constant-buffer register (b#)
    int32_t location = -1;    // GL uniform location of the flattened vec4 array
    uint32_t vec4Count = 0;   // registers the shader declares
    uint32_t liveCount = 0;   // of them, those the driver keeps (up to the last one read); none is sent past
    std::string name;         // GLSL name of the flattened array
    uint64_t uploaded = 0;    // version of the buffer contents last uploaded
    bool contiguous = false;  // register i sits at location + i, so a part can be sent alone
};

struct ShaderSamplerPair {
    uint32_t textureSlot = 0;  // texture register (t#), also the GL texture unit
    uint32_t samplerSlot = 0;  // sampler register (s#)
    ViewDimension dimension = ViewDimension::Texture2D;
};

struct ShaderInput {
    std::string semantic;  // upper case, without the index
    uint32_t semanticIndex = 0;
    uint32_t location = 0;
};

class Shader : public DeviceChild {
public:
    // The stage's GL program, compiled on the first call: a program no draw uses is never
    // compiled. 0 when the driver refused it (logged once).
    uint32_t GlProgram();
    // Locations are known once GlProgram has run.
    std::vector<ShaderConstantSlot>& ConstantSlots() { return constants_; }
    const std::vector<ShaderSamplerPair>& SamplerPairs() const { return samplers_; }
    uint64_t Id() const { return id_; }

protected:
    Shader(Device* device, const char* kind);
    ~Shader() override;

private:
    friend class Device;
    uint32_t program_ = 0;
    uint32_t glStage_ = 0;
    bool compiled_ = false;
    std::string glsl_;  // kept until the first compile
    uint64_t id_ = 0;
    std::vector<ShaderConstantSlot> constants_;
    std::vector<ShaderSamplerPair> samplers_;
};

class VertexShader : public Shader {
public:
    const std::vector<ShaderInput>& Inputs() const { return inputs_; }

private:
    friend class Device;
    explicit VertexShader(Device* device) : Shader(device, "VertexShader") {}
    std::vector<ShaderInput> inputs_;
};

class PixelShader : public Shader {
private:
    friend class Device;
    explicit PixelShader(Device* device) : Shader(device, "PixelShader") {}
};

class InputLayout : public DeviceChild {
public:
    struct Attribute {
        uint32_t location = 0;
        uint32_t slot = 0;
        uint32_t offset = 0;
        Format format = Format::Unknown;
        bool perInstance = false;
        uint32_t stepRate = 0;
    };
    const std::vector<Attribute>& Attributes() const { return attributes_; }
    uint32_t GlVertexArray() const { return vertexArray_; }

private:
    friend class Device;
    explicit InputLayout(Device* device) : DeviceChild(device, "InputLayout") {}
    ~InputLayout() override;
    std::vector<Attribute> attributes_;
    uint32_t vertexArray_ = 0;
};

}  // namespace Gpu
}  // namespace Tovra
