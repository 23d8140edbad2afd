#pragma once
// Shader-resource, render-target and depth-stencil views of a texture. A view
// holds a reference on its texture.
#include <cstdint>

#include "platform/gpu/GpuObject.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class Resource;
class Texture;

class View : public DeviceChild {
public:
    // Adds a reference for the caller.
    void GetResource(Resource** resource) const;
    void GetDesc(ViewDesc* desc) const { *desc = desc_; }
    Texture* GetTexture() const { return texture_; }
    const ViewDesc& Desc() const { return desc_; }

protected:
    View(Device* device, const char* kind, Texture* texture, const ViewDesc& desc);
    ~View() override;

private:
    Texture* texture_;
    ViewDesc desc_;
};

class ShaderResourceView : public View {
private:
    friend class Device;
    ShaderResourceView(Device* device, Texture* texture, const ViewDesc& desc)
        : View(device, "ShaderResourceView", texture, desc) {}
};

class RenderTargetView : public View {
private:
    friend class Device;
    RenderTargetView(Device* device, Texture* texture, const ViewDesc& desc)
        : View(device, "RenderTargetView", texture, desc) {}
};

class DepthStencilView : public View {
private:
    friend class Device;
    DepthStencilView(Device* device, Texture* texture, const ViewDesc& desc)
        : View(device, "DepthStencilView", texture, desc) {}
};

}  // namespace Gpu
}  // namespace Tovra
