#pragma once
// Buffers and textures. GL names are kept as plain integers so that this
// header stays free of GL declarations.
#include <cstdint>
#include <vector>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

enum class ResourceDimension : uint32_t {
    Unknown = 0,
    Buffer = 1,
    Texture1D = 2,
    Texture2D = 3,
    Texture3D = 4
};

class Resource : public DeviceChild {
public:
    ResourceDimension GetDimension() const { return dimension_; }

protected:
    Resource(Device* device, const char* kind, ResourceDimension dimension)
        : DeviceChild(device, kind), dimension_(dimension) {}

private:
    ResourceDimension dimension_;
};

class Buffer : public Resource {
public:
    void GetDesc(BufferDesc* desc) const { *desc = desc_; }
    const BufferDesc& Desc() const { return desc_; }

    // Layer internals, used by the device context.
    uint32_t GlName() const { return glName_; }
    bool IsCpuOnly() const { return glName_ == 0; }
    // Contents of a constant buffer (kept on the CPU, uploaded per draw).
    const uint8_t* CpuData() const { return cpu_.data(); }
    uint8_t* CpuData() { return cpu_.data(); }
    uint64_t Version() const { return version_; }
    // Marks new contents; versions are unique across all buffers.
    void Touch() {
        version_ = NextVersion();
        rangeBase_ = 0;
    }
    // New contents that differ only in bytes [begin, end) from the current ones.
    void TouchRange(uint32_t begin, uint32_t end);
    // The version that the current contents differ from only inside the changed
    // range, or 0 when no such version is known.
    uint64_t RangeBase() const { return rangeBase_; }
    uint32_t RangeBegin() const { return rangeBegin_; }
    uint32_t RangeEnd() const { return rangeEnd_; }
    // The current contents have reached their reader: later ranges start afresh.
    void SealRange() { rangeBase_ = 0; }
    bool mapped = false;

private:
    friend class Device;
    Buffer(Device* device, const BufferDesc& desc)
        : Resource(device, "Buffer", ResourceDimension::Buffer), desc_(desc) {}
    ~Buffer() override;

    BufferDesc desc_;
    uint32_t glName_ = 0;
    std::vector<uint8_t> cpu_;
    uint64_t version_ = 0;
    uint64_t rangeBase_ = 0;
    uint32_t rangeBegin_ = 0;
    uint32_t rangeEnd_ = 0;
    static uint64_t NextVersion();
};

// Common body of the 1D, 2D, 3D and cube textures.
class Texture : public Resource {
public:
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint32_t Depth() const { return depth_; }
    uint32_t MipLevels() const { return mipLevels_; }
    uint32_t ArraySize() const { return arraySize_; }
    Format GetFormat() const { return format_; }
    Usage GetUsage() const { return usage_; }
    uint32_t BindFlags() const { return bindFlags_; }
    uint32_t SampleCount() const { return sampleCount_; }
    bool IsCube() const { return cube_; }
    uint32_t CpuAccessFlags() const { return cpuAccess_; }
    uint32_t SubresourceCount() const { return mipLevels_ * arraySize_; }

    // Layer internals.
    uint32_t GlName() const { return glName_; }
    uint32_t GlTarget() const { return glTarget_; }
    uint32_t MipWidth(uint32_t mip) const;
    uint32_t MipHeight(uint32_t mip) const;
    uint32_t MipDepth(uint32_t mip) const;
    // CPU image of one subresource (staging textures, and dynamic ones while mapped).
    std::vector<uint8_t>& CpuImage(uint32_t subresource) { return cpu_[subresource]; }
    uint32_t CpuRowPitch(uint32_t subresource) const { return rowPitch_[subresource]; }
    void SetCpuRowPitch(uint32_t subresource, uint32_t pitch) { rowPitch_[subresource] = pitch; }
    bool mapped = false;
    uint32_t mappedSubresource = 0;

protected:
    Texture(Device* device, const char* kind, ResourceDimension dimension)
        : Resource(device, kind, dimension) {}
    ~Texture() override;

private:
    friend class Device;
    friend class TextureBuilder;
    uint32_t width_ = 0, height_ = 1, depth_ = 1, mipLevels_ = 1, arraySize_ = 1, sampleCount_ = 1;
    Format format_ = Format::Unknown;
    Usage usage_ = Usage::Default;
    uint32_t bindFlags_ = 0;
    uint32_t cpuAccess_ = 0;
    bool cube_ = false;
    uint32_t glName_ = 0;
    uint32_t glTarget_ = 0;
    std::vector<std::vector<uint8_t>> cpu_;
    std::vector<uint32_t> rowPitch_;
};

class Texture1D : public Texture {
public:
    void GetDesc(Texture1DDesc* desc) const { *desc = desc_; }

private:
    friend class Device;
    Texture1D(Device* device, const Texture1DDesc& desc)
        : Texture(device, "Texture1D", ResourceDimension::Texture1D), desc_(desc) {}
    Texture1DDesc desc_;
};

class Texture2D : public Texture {
public:
    void GetDesc(Texture2DDesc* desc) const { *desc = desc_; }
    const Texture2DDesc& Desc() const { return desc_; }

private:
    friend class Device;
    friend class SwapChain;
    Texture2D(Device* device, const Texture2DDesc& desc)
        : Texture(device, "Texture2D", ResourceDimension::Texture2D), desc_(desc) {}
    Texture2DDesc desc_;
};

class Texture3D : public Texture {
public:
    void GetDesc(Texture3DDesc* desc) const { *desc = desc_; }

private:
    friend class Device;
    Texture3D(Device* device, const Texture3DDesc& desc)
        : Texture(device, "Texture3D", ResourceDimension::Texture3D), desc_(desc) {}
    Texture3DDesc desc_;
};

}  // namespace Gpu
}  // namespace Tovra
