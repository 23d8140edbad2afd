/*
 * Keeps the content versions of buffers, deletes GL objects along with their owners and derives
 * mip sizes.
 */
#include "platform/gpu/Resource.h"

#include <algorithm>

#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

uint64_t Buffer::NextVersion() {
    static uint64_t last = 0;
    return ++last;
}

void Buffer::TouchRange(uint32_t begin, uint32_t end) {
    // A base of 0 means no range is open. From version 7, touching [0, 16) records base 7;
    // touching [32, 48) next widens the range to [0, 48), still relative to 7.
    if (rangeBase_ == 0) {
        rangeBase_ = version_;
        rangeBegin_ = begin;
        rangeEnd_ = end;
    } else {
        rangeBegin_ = std::min(rangeBegin_, begin);
        rangeEnd_ = std::max(rangeEnd_, end);
    }
    version_ = NextVersion();
}

Buffer::~Buffer() {
    // CPU-only buffers have name 0 and need no GL call.
    if (glName_) {
        glDeleteBuffers(1, &glName_);
    }
}

Texture::~Texture() {
    if (glName_) {
        glDeleteTextures(1, &glName_);
    }
}

uint32_t Texture::MipWidth(uint32_t mip) const {
    // Halves per level, rounding down but not below 1: width 5 gives 5, 2, 1, 1.
    return std::max(1u, width_ >> mip);
}

uint32_t Texture::MipHeight(uint32_t mip) const {
    return GetDimension() == ResourceDimension::Texture1D ? 1 : std::max(1u, height_ >> mip);
}

uint32_t Texture::MipDepth(uint32_t mip) const {
    return GetDimension() == ResourceDimension::Texture3D ? std::max(1u, depth_ >> mip) : 1;
}

}  // namespace Gpu
}  // namespace Tovra
