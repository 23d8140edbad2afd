#pragma once
// The GPU device and immediate context that shaders, programs and vertex
// buffers create and bind on. The desktop device installs its pair when it is
// created (tests install their own); null until then, and every user answers
// false or does nothing without one.
namespace Tovra {
namespace Gpu {
class Device;
class DeviceContext;
}  // namespace Gpu
namespace Renderer {

class GpuAccess {
public:
    static Gpu::Device* GetDevice();
    static Gpu::DeviceContext* GetContext();
    // Borrowed: the installer keeps ownership and installs null before releasing them.
    static void Install(Gpu::Device* device, Gpu::DeviceContext* context);
};

}  // namespace Renderer
}  // namespace Tovra
