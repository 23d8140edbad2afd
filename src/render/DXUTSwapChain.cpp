/*
 * Releases the graphics objects held by a window's record and looks records up by window handle,
 * using the key order defined here.
 */
#include "render/DXUTSwapChain.h"

#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Renderer {

DXUTSwapChain::~DXUTSwapChain() {
    Gpu::SafeRelease(swapChain);
    Gpu::SafeRelease(depthTexture);
    Gpu::SafeRelease(depthView);
    Gpu::SafeRelease(renderTargetView);
}

void DXUTSwapChain::ReleaseViews() {
    Gpu::SafeRelease(depthTexture);
    Gpu::SafeRelease(depthView);
    Gpu::SafeRelease(renderTargetView);
}

void DXUTSwapChain::ClearBackBufferDesc() {
    width = 0;
    height = 0;
    format = 0;
    sampleCount = 0;
    sampleQuality = 0;
}

// Handles are compared as unsigned integers, since subtracting them could overflow an int; 0x10
// against 0x20 gives -1, and equal handles give 0.
int SwapChainArray::CompareKeys(void* elementKey, void* key) const {
    const auto a = reinterpret_cast<std::uintptr_t>(elementKey);
    const auto b = reinterpret_cast<std::uintptr_t>(key);
    return a < b ? -1 : (a > b ? 1 : 0);
}

DXUTSwapChain* SwapChainArray::Find(void* window) const {
    const int index = IndexOf(window);
    return index < 0 ? nullptr : data[index];
}

}  // namespace Renderer
}  // namespace Tovra
