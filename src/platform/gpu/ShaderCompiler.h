#pragma once
// The shader compiler: HLSL text in, the layer's byte code (or compiler
// messages) out, in the shape of the original compiler call.
#include <cstddef>
#include <cstdint>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

// A block of bytes: compiled byte code or the text of compiler messages.
class Blob : public Object {
public:
    static Blob* Create(const void* data, size_t size);
    const void* GetBufferPointer() const { return data_; }
    size_t GetBufferSize() const { return size_; }

private:
    Blob(const void* data, size_t size);
    ~Blob() override;
    uint8_t* data_;
    size_t size_;
};

namespace CompileFlag {
constexpr uint32_t EnableBackwardsCompatibility = 0x1000;
}

// Compiles one stage. entryPoint names the function ("VS", "PS"); target is a
// vertex ("vs_...") or pixel ("ps_...") profile. On success *code receives the
// byte code for Device::CreateVertexShader/CreatePixelShader and InputLayout.
// Messages (errors, and warnings on success) go to *errors as text; either
// out-pointer may be null. sourceName prefixes the messages. A request that was
// translated before, in this run or an earlier one, is answered from the shader
// cache (ShaderCache.h) with the same byte code and messages.
Result CompileShader(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                     const char* target, uint32_t flags1, uint32_t flags2, Blob** code, Blob** errors);

}  // namespace Gpu
}  // namespace Tovra
