#pragma once
// The device: creates buffers, textures, views, state objects, shaders and
// input layouts on the layer's GL context, and counts what it has made so that
// objects still alive at its release show up.
#include <cstddef>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class Adapter;
class Blob;
class BlendState;
class Buffer;
class DepthStencilState;
class DepthStencilView;
class DeviceContext;
class InputLayout;
class PixelShader;
class RasterizerState;
class RenderTargetView;
class Resource;
class SamplerState;
class ShaderResourceView;
class Texture;
class Texture1D;
class Texture2D;
class Texture3D;
class VertexShader;

// Creates a device and its immediate context. With an adapter the driver type
// must be Unknown; without one, Hardware uses the first adapter of the system
// and Warp the software adapter. The first feature level the driver reaches
// is taken. Any of the out-pointers may be null.
Result CreateDevice(Adapter* adapter, DriverType driverType, uint32_t flags, const uint32_t* featureLevels,
                    uint32_t featureLevelCount, Device** device, uint32_t* featureLevel,
                    DeviceContext** context);

class Device;

// The display side's face of a device: how many frames it may queue ahead.
class DxgiDevice : public Object {
public:
    // 0 takes the default of 3; more than 16 is refused.
    Result SetMaximumFrameLatency(uint32_t frames);
    Result GetMaximumFrameLatency(uint32_t* frames) const;

private:
    friend class Device;
    explicit DxgiDevice(Device* device);
    ~DxgiDevice() override;
    Device* device_;
};

class Device : public Object {
public:
    // The remaining count includes one reference per live object of the device;
    // when only those remain, they are logged once (a leak at device release).
    uint32_t Release();

    Result CreateBuffer(const BufferDesc* desc, const SubresourceData* initialData, Buffer** buffer);
    Result CreateTexture1D(const Texture1DDesc* desc, const SubresourceData* initialData,
                           Texture1D** texture);
    Result CreateTexture2D(const Texture2DDesc* desc, const SubresourceData* initialData,
                           Texture2D** texture);
    Result CreateTexture3D(const Texture3DDesc* desc, const SubresourceData* initialData,
                           Texture3D** texture);
    Result CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                    ShaderResourceView** view);
    Result CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc,
                                  RenderTargetView** view);
    Result CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc,
                                  DepthStencilView** view);
    // A description equal to a live sampler's answers that sampler with one more
    // reference, as the original interface does: materials share their samplers.
    Result CreateSamplerState(const SamplerDesc* desc, SamplerState** state);
    Result CreateRasterizerState(const RasterizerDesc* desc, RasterizerState** state);
    Result CreateBlendState(const BlendDesc* desc, BlendState** state);
    Result CreateDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** state);
    Result CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* bytecode,
                             size_t length, InputLayout** layout);
    Result CreateVertexShader(const void* bytecode, size_t length, VertexShader** shader);
    Result CreatePixelShader(const void* bytecode, size_t length, PixelShader** shader);

    Result CheckFormatSupport(Format format, uint32_t* support) const;
    Result CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* qualityLevels) const;
    // The 10.x hardware option "compute shaders with raw and structured buffers".
    Result CheckComputeShaders4x(bool* supported) const;

    // Adds a reference for the caller.
    void GetImmediateContext(DeviceContext** context);
    uint32_t GetFeatureLevel() const { return featureLevel_; }
    // The adapter the device runs on; adds a reference for the caller.
    Result GetAdapter(Adapter** adapter) const;
    // The device's display-side interface; adds a reference for the caller.
    Result QueryDxgiDevice(DxgiDevice** dxgiDevice);
    uint32_t MaximumFrameLatency() const { return maxFrameLatency_; }

    // Objects made by this device that are still alive.
    size_t LiveObjectCount() const { return children_.size(); }
    // One line per live object: its kind and reference count.
    std::string ReportLiveObjects() const;

    // Layer internals.
    void RegisterChild(DeviceChild* child) { children_.insert(child); }
    void UnregisterChild(DeviceChild* child) { children_.erase(child); }
    void ForgetContext(DeviceContext* context);
    void ForgetSampler(SamplerState* sampler);
    uint64_t NextId() { return ++lastId_; }

private:
    friend class DxgiDevice;
    friend Result CreateDevice(Adapter*, DriverType, uint32_t, const uint32_t*, uint32_t, Device**, uint32_t*,
                               DeviceContext**);
    Device(Adapter* adapter, uint32_t featureLevel);
    ~Device() override;
    Result FinishTexture(Texture* texture, const SubresourceData* initialData);
    Result MakeView(Resource* resource, const ViewDesc* desc, uint32_t kind, void** view);

    Adapter* adapter_;
    uint32_t featureLevel_;
    DeviceContext* immediate_ = nullptr;
    std::set<DeviceChild*> children_;
    // Live samplers by the bits of their description.
    using SamplerKey = std::array<uint32_t, 13>;
    static SamplerKey KeyOf(const SamplerDesc& desc);
    std::map<SamplerKey, SamplerState*> samplers_;
    bool leakReported_ = false;
    uint64_t lastId_ = 0;
    uint32_t maxFrameLatency_ = 3;
};

}  // namespace Gpu
}  // namespace Tovra
