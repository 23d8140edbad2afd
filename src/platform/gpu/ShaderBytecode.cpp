/*
 * Packs a shader's GLSL text and binding tables into one flat block of bytes and reads such a
 * block back. The layout is magic, version, stage and text, followed by counted lists of inputs,
 * constants and samplers. Nothing in the block names its fields, so SerializeBytecode and
 * ParseBytecode must walk them in the same order, and a layout change needs a new kVersion.
 */
#include "platform/gpu/ShaderBytecode.h"

#include <cstring>

namespace Tovra {
namespace Gpu {

namespace {

constexpr uint32_t kMagic = 0x42534C56;  // "VLSB"
constexpr uint32_t kVersion = 1;
// Bounds each list count before the resize that uses it, so a corrupt count cannot request a huge
// allocation.
constexpr uint32_t kMaxCount = 4096;

class Writer {
public:
    void U32(uint32_t v) {
        // Copies the bytes in the machine's own order, as U32 in Reader does, so a block is
        // readable only on machines of the same endianness.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + 4);
    }
    void Text(const std::string& s) {
        // The length goes first and no terminator follows: "abc" takes 4 + 3 = 7 bytes.
        U32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t* v) {
        // Since pos_ does not pass size_, the subtraction cannot wrap, whereas adding a large
        // length to pos_ could.
        if (size_ - pos_ < 4) {
            return false;
        }
        std::memcpy(v, data_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool Text(std::string* s) {
        uint32_t length = 0;
        if (!U32(&length) || size_ - pos_ < length) {
            return false;
        }
        s->assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }
    bool Count(uint32_t* n) { return U32(n) && *n <= kMaxCount; }
    bool AtEnd() const { return pos_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> SerializeBytecode(const ShaderBytecode& code) {
    Writer w;
    w.U32(kMagic);
    w.U32(kVersion);
    w.U32(static_cast<uint32_t>(code.stage));
    w.Text(code.glsl);
    w.U32(static_cast<uint32_t>(code.inputs.size()));
    for (const ShaderInput& input : code.inputs) {
        w.Text(input.semantic);
        w.U32(input.semanticIndex);
        w.U32(input.location);
    }
    w.U32(static_cast<uint32_t>(code.constants.size()));
    for (const ShaderConstantSlot& constant : code.constants) {
        w.U32(constant.slot);
        w.Text(constant.name);
        w.U32(constant.vec4Count);
    }
    w.U32(static_cast<uint32_t>(code.samplers.size()));
    for (const ShaderSamplerPair& sampler : code.samplers) {
        w.U32(sampler.textureSlot);
        w.U32(sampler.samplerSlot);
        w.U32(static_cast<uint32_t>(sampler.dimension));
    }
    return w.out;
}

// Fills the result while reading, so after a false return it may be partly overwritten and should
// be discarded.
bool ParseBytecode(const void* data, size_t size, ShaderBytecode* code) {
    if (!data || !code) {
        return false;
    }
    Reader r(static_cast<const uint8_t*>(data), size);
    uint32_t magic = 0, version = 0, stage = 0, n = 0;
    // The checks run left to right and stop at the first failure, so the text is read only once
    // magic, version and stage (0 or 1) are accepted.
    if (!r.U32(&magic) || magic != kMagic || !r.U32(&version) || version != kVersion || !r.U32(&stage) ||
        stage > 1 || !r.Text(&code->glsl)) {
        return false;
    }
    code->stage = static_cast<ShaderStage>(stage);
    if (!r.Count(&n)) {
        return false;
    }
    code->inputs.resize(n);
    for (ShaderInput& input : code->inputs) {
        if (!r.Text(&input.semantic) || !r.U32(&input.semanticIndex) || !r.U32(&input.location)) {
            return false;
        }
    }
    if (!r.Count(&n)) {
        return false;
    }
    code->constants.resize(n);
    for (ShaderConstantSlot& constant : code->constants) {
        if (!r.U32(&constant.slot) || !r.Text(&constant.name) || !r.U32(&constant.vec4Count) ||
            constant.slot >= kConstantBufferSlots) {
            return false;
        }
    }
    if (!r.Count(&n)) {
        return false;
    }
    code->samplers.resize(n);
    for (ShaderSamplerPair& sampler : code->samplers) {
        uint32_t dimension = 0;
        if (!r.U32(&sampler.textureSlot) || !r.U32(&sampler.samplerSlot) || !r.U32(&dimension) ||
            sampler.textureSlot >= 32 || sampler.samplerSlot >= kSamplerSlots) {
            return false;
        }
        // Stored as read, without a check that the number is a known ViewDimension.
        sampler.dimension = static_cast<ViewDimension>(dimension);
    }
    // Leftover bytes count as failure, so a block must match the layout exactly.
    return r.AtEnd();
}

}  // namespace Gpu
}  // namespace Tovra
