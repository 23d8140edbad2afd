#pragma once
// One eye's texture chain of the headset runtime, with a plain 8-bit
// render-target view of each of its buffers, in buffer order.
#include <vector>

#include "platform/hmd/HmdTypes.h"

namespace Tovra {
namespace Gpu {
class Device;
class RenderTargetView;
}  // namespace Gpu
namespace Tool {

class HmdEyeTextureChain {
public:
    HmdEyeTextureChain() = default;
    // Releases every view and destroys the runtime's chain.
    ~HmdEyeTextureChain();
    HmdEyeTextureChain(const HmdEyeTextureChain&) = delete;
    HmdEyeTextureChain& operator=(const HmdEyeTextureChain&) = delete;

    // False, with no views, when the runtime refuses the chain.
    bool Init(Hmd::Session session, Gpu::Device* device, int width, int height);

    Hmd::TextureSwapChain GetChain() const { return chain; }
    const std::vector<Gpu::RenderTargetView*>& GetViews() const { return views; }

private:
    Hmd::Session session = nullptr;
    Hmd::TextureSwapChain chain = nullptr;
    std::vector<Gpu::RenderTargetView*> views;
};

}  // namespace Tool
}  // namespace Tovra
