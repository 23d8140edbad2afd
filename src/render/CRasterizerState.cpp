/*
 * Makes a device object from a rasterizer description and owns it until the next Create, Release
 * or destruction, even if that Create then fails.
 */
#include "render/CRasterizerState.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/StateObjects.h"

namespace Tovra {
namespace Renderer {

CRasterizerState::~CRasterizerState() {
    Release();
}

bool CRasterizerState::Create(Gpu::Device* device) {
    Release();
    if (!device)
        return false;
    return Gpu::Succeeded(device->CreateRasterizerState(&desc, &state));
}

void CRasterizerState::Release() {
    Gpu::SafeRelease(state);
}

}  // namespace Renderer
}  // namespace Tovra
