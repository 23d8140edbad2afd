/*
 * Turns a depth-stencil description into a device object and releases it again; a Create that
 * fails has already given up the former object.
 */
#include "render/CDepthStencilState.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/StateObjects.h"

namespace Tovra {
namespace Renderer {

CDepthStencilState::~CDepthStencilState() {
    Release();
}

bool CDepthStencilState::Create(Gpu::Device* device) {
    Release();
    if (!device)
        return false;
    return Gpu::Succeeded(device->CreateDepthStencilState(&desc, &state));
}

void CDepthStencilState::Release() {
    Gpu::SafeRelease(state);
}

}  // namespace Renderer
}  // namespace Tovra
