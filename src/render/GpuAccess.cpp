/*
 * Keeps one process-wide device and context pair; Install replaces both pointers together and
 * neither releases nor retains the old ones.
 */
#include "render/GpuAccess.h"

namespace Tovra {
namespace Renderer {

namespace {
Gpu::Device* gDevice = nullptr;
Gpu::DeviceContext* gContext = nullptr;
}  // namespace

Gpu::Device* GpuAccess::GetDevice() {
    return gDevice;
}

Gpu::DeviceContext* GpuAccess::GetContext() {
    return gContext;
}

void GpuAccess::Install(Gpu::Device* device, Gpu::DeviceContext* context) {
    gDevice = device;
    gContext = context;
}

}  // namespace Renderer
}  // namespace Tovra
