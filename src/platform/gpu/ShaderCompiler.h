#pragma once
// The shader compiler: HLSL text in, the layer's byte code (or compiler
// messages) out, in the shape of the original compiler call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// One CompileShader request held as values.
struct CompileRequest {
    std::string source;
    std::string sourceName;
    std::string entryPoint;
    std::string target;
    uint32_t flags1 = 0;
    uint32_t flags2 = 0;
};

// Stages known together are translated at once: while a batch lives, a few worker
// threads (at most maxWorkers) translate its requests that the shader cache does not
// hold, one task per request. A later CompileShader of such a request takes the
// translation (waiting for it when it is under way) and then reads the cache, stores
// the entry and reports messages exactly as it does alone; only the translation moved.
// A request no worker has started yet is translated by its caller. Translations no call
// took are dropped when the batch ends.
class CompileBatch {
public:
    explicit CompileBatch(const std::vector<CompileRequest>& requests, unsigned maxWorkers = 4);
    ~CompileBatch();
    CompileBatch(const CompileBatch&) = delete;
    CompileBatch& operator=(const CompileBatch&) = delete;
    // Requests handed to the workers (those the cache held are not).
    size_t QueuedCount() const;
    size_t WorkerCount() const;

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace Gpu
}  // namespace Tovra
