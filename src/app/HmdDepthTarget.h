#pragma once
// A depth buffer of the headset mode: one D32_FLOAT depth-stencil view whose
// texture lives as long as the view.
#include <cstdint>

namespace Tovra {
namespace Gpu {
class Device;
class DepthStencilView;
}  // namespace Gpu
namespace Tool {

class HmdDepthTarget {
public:
    HmdDepthTarget(Gpu::Device* device, int width, int height, int sampleCount);
    ~HmdDepthTarget();
    HmdDepthTarget(const HmdDepthTarget&) = delete;
    HmdDepthTarget& operator=(const HmdDepthTarget&) = delete;

    // Null when the texture or the view could not be made.
    Gpu::DepthStencilView* GetView() const { return view; }

private:
    Gpu::DepthStencilView* view = nullptr;
};

}  // namespace Tool
}  // namespace Tovra
