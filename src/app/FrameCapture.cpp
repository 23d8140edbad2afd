/*
 * Copies a window's back buffer into ordinary memory and encodes it as a PNG. CaptureWindow finds
 * the swap chain that belongs to the current render device and hands its buffer to CaptureTexture,
 * which copies it to a staging texture and maps that for reading. The CapturedFrame it fills is
 * what WriteFramePng takes. A caller's ReadbackStaging can carry the staging texture from one
 * capture to the next.
 */
#include "app/FrameCapture.h"

#include <cstring>

#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/DXUTSwapChain.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderDeviceHMD.h"
#include "render/RenderWindow.h"

namespace Tovra {
namespace Tool {

void ReadbackStaging::Release() {
    Gpu::SafeRelease(texture);
}

namespace {

// CopyResource needs both textures on one device with matching size, mip levels, array size and
// sample count, so a kept texture that differs in one of these cannot be reused.
bool SameStaging(Gpu::Texture2D* texture, Gpu::Device* gpu, const Gpu::Texture2DDesc& wanted) {
    if (!texture || texture->GetDeviceBorrowed() != gpu) {
        return false;
    }
    Gpu::Texture2DDesc desc;
    texture->GetDesc(&desc);
    return desc.width == wanted.width && desc.height == wanted.height && desc.format == wanted.format &&
           desc.mipLevels == wanted.mipLevels && desc.arraySize == wanted.arraySize &&
           desc.sampleDesc.count == wanted.sampleDesc.count;
}

}  // namespace

bool CaptureTexture(Gpu::Device* gpu, Gpu::DeviceContext* context, Gpu::Texture2D* buffer,
                    CapturedFrame* frame, ReadbackStaging* kept) {
    if (!gpu || !context || !buffer || !frame) {
        return false;
    }
    Gpu::Texture2DDesc desc;
    buffer->GetDesc(&desc);
    // The buffer size and row copies below count 4 bytes a pixel, so formats of another size are
    // refused.
    if (Gpu::FormatSize(desc.format) != 4) {
        return false;
    }
    desc.format = desc.format == Gpu::Format::R8G8B8A8Typeless ? Gpu::Format::R8G8B8A8Unorm : desc.format;
    desc.usage = Gpu::Usage::Staging;
    // A staging texture may have no bind flags, so those taken over from the back buffer are
    // cleared.
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    desc.miscFlags = 0;
    Gpu::Texture2D* staging = nullptr;
    // With kept, both branches end with two references: one for this call, released at the end,
    // and one for kept. The older kept texture is let go only after its replacement exists.
    if (kept && SameStaging(kept->texture, gpu, desc)) {
        staging = kept->texture;
        staging->AddRef();
    } else if (Gpu::Succeeded(gpu->CreateTexture2D(&desc, nullptr, &staging)) && kept) {
        kept->Release();
        kept->texture = staging;
        staging->AddRef();
    }
    bool read = false;
    if (staging) {
        context->CopyResource(staging, buffer);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
            frame->width = static_cast<int>(desc.width);
            frame->height = static_cast<int>(desc.height);
            frame->rgba.resize(size_t(desc.width) * desc.height * 4);
            for (uint32_t y = 0; y < desc.height; ++y) {
                // The mapped rows may be padded, so each is copied on its own. At width 100 and a
                // pitch of 512, row 2 is read from byte 1024 and stored at byte 800.
                std::memcpy(frame->rgba.data() + size_t(y) * desc.width * 4,
                            static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch,
                            desc.width * 4);
            }
            context->Unmap(staging, 0);
            read = true;
        }
        staging->Release();
    }
    return read;
}

bool CaptureWindow(Renderer::RenderWindow* window, CapturedFrame* frame, ReadbackStaging* kept) {
    if (!window) {
        return false;
    }
    Renderer::RenderDevice* any = Context::Context::GetRenderDevice();
    Gpu::SwapChain* chain = nullptr;
    Gpu::Device* gpu = nullptr;
    Gpu::DeviceContext* context = nullptr;
    if (auto* headset = dynamic_cast<Renderer::RenderDeviceHMD*>(any)) {
        // The headset mode shows the mirror image in its one swap chain.
        chain = headset->GetSwapChain();
        gpu = headset->GetDevice();
        context = headset->GetImmediateContext();
    } else if (auto* device = dynamic_cast<Renderer::RenderDeviceDX*>(any)) {
        if (!device->GetDevice() || !device->GetState()) {
            return false;
        }
        Renderer::DXUTSwapChain* record = device->GetState()->GetSwapChains().Find(window->GetHandle());
        chain = record ? record->swapChain : nullptr;
        gpu = device->GetDevice();
        context = device->GetImmediateContext();
    }
    Gpu::Texture2D* buffer = nullptr;
    // A render device of neither kind leaves chain null and ends here. GetBuffer adds a reference,
    // which is released after the capture.
    if (!chain || !gpu || Gpu::Failed(chain->GetBuffer(0, &buffer)) || !buffer) {
        return false;
    }
    const bool read = CaptureTexture(gpu, context, buffer, frame, kept);
    buffer->Release();
    return read;
}

bool WriteFramePng(const CapturedFrame& frame, const char* path) {
    const size_t rowBytes = size_t(frame.width) * 4;
    // The size check keeps every row read below inside the vector. A negative width makes rowBytes
    // meaningless, but it is refused before rowBytes is used.
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() < rowBytes * size_t(frame.height)) {
        return false;
    }
    FileIO::Path file;
    file.SetAbsolute(path);
    // Rows straight from the read-back pixels, the alpha made opaque.
    return TexImage::SaveRgbaRowsQuickly(file, frame.width, frame.height, [&](int y, uint8_t* row) {
        std::memcpy(row, frame.Pixel(0, y), rowBytes);
        for (size_t alpha = 3; alpha < rowBytes; alpha += 4) {
            row[alpha] = 255;
        }
    });
}

}  // namespace Tool
}  // namespace Tovra
