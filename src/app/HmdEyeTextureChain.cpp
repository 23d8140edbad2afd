/*
 * Gets one eye's swap chain from the headset runtime and wraps its buffers in render-target views
 * that the eye pass picks by the runtime's current index. Init keeps the session because the
 * destructor needs it again, so the session has to outlive this object.
 */
#include "app/HmdEyeTextureChain.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "platform/hmd/HmdRuntime.h"

namespace Tovra {
namespace Tool {

// The views hold references to the chain's buffers, so they go before the chain itself.
HmdEyeTextureChain::~HmdEyeTextureChain() {
    for (Gpu::RenderTargetView* view : views) {
        Gpu::SafeRelease(view);
    }
    views.clear();
    if (chain) {
        Hmd::DestroyTextureSwapChain(session, chain);
        chain = nullptr;
    }
}

bool HmdEyeTextureChain::Init(Hmd::Session owner, Gpu::Device* device, int width, int height) {
    session = owner;
    Hmd::TextureSwapChainDesc desc;
    desc.type = Hmd::kTexture2D;
    desc.format = Hmd::kFormatR8G8B8A8Srgb;
    desc.arraySize = 1;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.sampleCount = 1;
    desc.staticImage = false;
    desc.miscFlags = Hmd::TextureMisc::Typeless;
    desc.bindFlags = Hmd::TextureBind::RenderTarget;
    // A null device fails before the runtime is asked. Resetting chain to null keeps the
    // destructor from destroying a chain that was not made.
    if (!device || Hmd::CreateTextureSwapChainDX(session, device, &desc, &chain) < 0) {
        chain = nullptr;
        return false;
    }
    int count = 0;
    Hmd::GetTextureSwapChainLength(session, chain, &count);
    for (int i = 0; i < count; ++i) {
        Gpu::Texture2D* texture = nullptr;
        if (Hmd::GetTextureSwapChainBufferDX(session, chain, i, &texture) < 0) {
            continue;
        }
        // The chain is sRGB typeless; the program draws through plain 8-bit views.
        Gpu::RenderTargetViewDesc viewDesc;
        viewDesc.format = Gpu::Format::R8G8B8A8Unorm;
        viewDesc.dimension = Gpu::ViewDimension::Texture2D;
        Gpu::RenderTargetView* view = nullptr;
        device->CreateRenderTargetView(texture, &viewDesc, &view);
        views.push_back(view);
        // The view keeps its own reference to the texture, so the one handed out by the runtime is
        // dropped here.
        texture->Release();
    }
    return true;
}

}  // namespace Tool
}  // namespace Tovra
