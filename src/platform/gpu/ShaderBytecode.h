#pragma once
// Private: the byte code the compiler hands out and the device reads back: the
// GLSL 4.50 text of one stage plus what the device must know to bind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/Shaders.h"

namespace Tovra {
namespace Gpu {

enum class ShaderStage : uint32_t { Vertex = 0, Pixel = 1 };

struct ShaderBytecode {
    ShaderStage stage = ShaderStage::Vertex;
    std::string glsl;
    std::vector<ShaderInput> inputs;            // vertex stage
    std::vector<ShaderConstantSlot> constants;  // slot, name, vec4Count
    std::vector<ShaderSamplerPair> samplers;    // pixel stage
};

std::vector<uint8_t> SerializeBytecode(const ShaderBytecode& code);
// False for anything that is not well-formed byte code of this layer.
bool ParseBytecode(const void* data, size_t size, ShaderBytecode* code);

}  // namespace Gpu
}  // namespace Tovra
