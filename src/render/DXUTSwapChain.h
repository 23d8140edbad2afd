#pragma once
// One swap chain per attached render window, keyed by the native window handle,
// with the back buffer's render-target view and an optional depth buffer.
#include <cstdint>

#include "foundation/SortedArray.h"

namespace Tovra {
namespace Gpu {
class SwapChain;
class Texture2D;
class DepthStencilView;
class RenderTargetView;
}  // namespace Gpu
namespace Renderer {

class DXUTSwapChain {
public:
    explicit DXUTSwapChain(void* window) : window(window) {}
    // Releases the swap chain, the depth texture, its view and the render-target view.
    ~DXUTSwapChain();
    DXUTSwapChain(const DXUTSwapChain&) = delete;
    DXUTSwapChain& operator=(const DXUTSwapChain&) = delete;

    void ReleaseViews();
    void ClearBackBufferDesc();

    void* window;
    Gpu::SwapChain* swapChain = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t format = 0;
    uint32_t sampleCount = 0;
    uint32_t sampleQuality = 0;
    Gpu::Texture2D* depthTexture = nullptr;
    Gpu::DepthStencilView* depthView = nullptr;
    Gpu::RenderTargetView* renderTargetView = nullptr;
};

// Owns its records, ordered by the numeric value of the window handle.
class SwapChainArray : public DataCollection::SortedInstanceArray<void*, DXUTSwapChain*> {
public:
    SwapChainArray() { growFactor = 1.5f; }
    void* KeyOf(DXUTSwapChain* const& record) const override { return record->window; }
    int CompareKeys(void* elementKey, void* key) const override;

    DXUTSwapChain* Find(void* window) const;
    void DeleteAll() { Clear(); }
};

}  // namespace Renderer
}  // namespace Tovra
