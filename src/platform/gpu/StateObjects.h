#pragma once
// The four pipeline-state objects: each keeps its description; the device
// context turns it into GL state when it is applied.
#include <cstdint>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class SamplerState : public DeviceChild {
public:
    void GetDesc(SamplerDesc* desc) const { *desc = desc_; }
    uint32_t GlName() const { return glName_; }
    // True when any filter would read zeros from an all-zero texture: no
    // comparison and no non-zero border colour to blend in.
    bool ReadsZerosFromBlank() const;

private:
    friend class Device;
    SamplerState(Device* device, const SamplerDesc& desc);
    ~SamplerState() override;
    SamplerDesc desc_;
    uint32_t glName_ = 0;
};

class RasterizerState : public DeviceChild {
public:
    void GetDesc(RasterizerDesc* desc) const { *desc = desc_; }
    const RasterizerDesc& Desc() const { return desc_; }

private:
    friend class Device;
    RasterizerState(Device* device, const RasterizerDesc& desc)
        : DeviceChild(device, "RasterizerState"), desc_(desc) {}
    RasterizerDesc desc_;
};

class BlendState : public DeviceChild {
public:
    void GetDesc(BlendDesc* desc) const { *desc = desc_; }
    const BlendDesc& Desc() const { return desc_; }

private:
    friend class Device;
    BlendState(Device* device, const BlendDesc& desc) : DeviceChild(device, "BlendState"), desc_(desc) {}
    BlendDesc desc_;
};

class DepthStencilState : public DeviceChild {
public:
    void GetDesc(DepthStencilDesc* desc) const { *desc = desc_; }
    const DepthStencilDesc& Desc() const { return desc_; }

private:
    friend class Device;
    DepthStencilState(Device* device, const DepthStencilDesc& desc)
        : DeviceChild(device, "DepthStencilState"), desc_(desc) {}
    DepthStencilDesc desc_;
};

}  // namespace Gpu
}  // namespace Tovra
