#pragma once
// Read-back of float targets for the frame-buffer, frame-program and line tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"

namespace FrameTest {

struct Texel {
    float r = 0, g = 0, b = 0, a = 0;
};

// Every texel of an RGBA32F texture, rows from the top.
inline std::vector<Texel> ReadFloatTexels(Tovra::Gpu::Device* device, Tovra::Gpu::DeviceContext* context,
                                          Tovra::Gpu::Texture2D* texture) {
    using namespace Tovra::Gpu;
    std::vector<Texel> texels;
    Texture2DDesc desc;
    texture->GetDesc(&desc);
    desc.usage = Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = CpuAccess::Read;
    desc.miscFlags = 0;
    Texture2D* staging = nullptr;
    if (Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
        return texels;
    context->CopyResource(staging, texture);
    MappedSubresource mapped;
    if (Succeeded(context->Map(staging, 0, MapType::Read, 0, &mapped))) {
        texels.resize(size_t(desc.width) * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(&texels[size_t(y) * desc.width],
                        static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch,
                        desc.width * sizeof(Texel));
        context->Unmap(staging, 0);
    }
    staging->Release();
    return texels;
}

}  // namespace FrameTest
