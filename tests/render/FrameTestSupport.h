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

// Every texel of a 2D texture of texelBytes bytes a texel, rows from the top, through a staging
// copy; empty when the copy cannot be made.
inline std::vector<uint8_t> ReadTextureBytes(Tovra::Gpu::Device* device, Tovra::Gpu::DeviceContext* context,
                                             Tovra::Gpu::Texture2D* texture, uint32_t texelBytes) {
    using namespace Tovra::Gpu;
    std::vector<uint8_t> bytes;
    Texture2DDesc desc;
    texture->GetDesc(&desc);
    desc.usage = Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = CpuAccess::Read;
    desc.miscFlags = 0;
    Texture2D* staging = nullptr;
    if (Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
        return bytes;
    context->CopyResource(staging, texture);
    MappedSubresource mapped;
    if (Succeeded(context->Map(staging, 0, MapType::Read, 0, &mapped))) {
        const size_t row = size_t(desc.width) * texelBytes;
        bytes.resize(row * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(&bytes[y * row], static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch, row);
        context->Unmap(staging, 0);
    }
    staging->Release();
    return bytes;
}

// Every texel of an RGBA32F texture, rows from the top.
inline std::vector<Texel> ReadFloatTexels(Tovra::Gpu::Device* device, Tovra::Gpu::DeviceContext* context,
                                          Tovra::Gpu::Texture2D* texture) {
    const std::vector<uint8_t> bytes = ReadTextureBytes(device, context, texture, sizeof(Texel));
    std::vector<Texel> texels(bytes.size() / sizeof(Texel));
    if (!texels.empty())
        std::memcpy(texels.data(), bytes.data(), texels.size() * sizeof(Texel));
    return texels;
}

}  // namespace FrameTest
