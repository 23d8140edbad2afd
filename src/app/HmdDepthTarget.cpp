/*
 * Creates a depth texture for the given size and sample count and keeps only a view of it, which
 * the destructor releases.
 */
#include "app/HmdDepthTarget.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Tool {

HmdDepthTarget::HmdDepthTarget(Gpu::Device* device, int width, int height, int sampleCount) {
    // Sizes of zero or less stop here, so the casts to unsigned below cannot wrap.
    if (!device || width <= 0 || height <= 0) {
        return;
    }
    Gpu::Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = Gpu::Format::D32Float;
    // Has to equal the sample count of the colour target bound together with this depth view.
    desc.sampleDesc.count = static_cast<uint32_t>(sampleCount);
    desc.sampleDesc.quality = 0;
    desc.usage = Gpu::Usage::Default;
    desc.bindFlags = Gpu::Bind::DepthStencil;
    Gpu::Texture2D* texture = nullptr;
    if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &texture))) {
        return;
    }
    device->CreateDepthStencilView(texture, nullptr, &view);
    // The view holds the texture from here on.
    texture->Release();
}

HmdDepthTarget::~HmdDepthTarget() {
    Gpu::SafeRelease(view);
}

}  // namespace Tool
}  // namespace Tovra
