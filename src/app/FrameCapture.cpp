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

bool CaptureTexture(Gpu::Device* gpu, Gpu::DeviceContext* context, Gpu::Texture2D* buffer,
                    CapturedFrame* frame) {
    if (!gpu || !context || !buffer || !frame) {
        return false;
    }
    Gpu::Texture2DDesc desc;
    buffer->GetDesc(&desc);
    if (Gpu::FormatSize(desc.format) != 4) {
        return false;
    }
    desc.format = desc.format == Gpu::Format::R8G8B8A8Typeless ? Gpu::Format::R8G8B8A8Unorm : desc.format;
    desc.usage = Gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    desc.miscFlags = 0;
    Gpu::Texture2D* staging = nullptr;
    bool read = false;
    if (Gpu::Succeeded(gpu->CreateTexture2D(&desc, nullptr, &staging))) {
        context->CopyResource(staging, buffer);
        Gpu::MappedSubresource mapped;
        if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
            frame->width = static_cast<int>(desc.width);
            frame->height = static_cast<int>(desc.height);
            frame->rgba.resize(size_t(desc.width) * desc.height * 4);
            for (uint32_t y = 0; y < desc.height; ++y) {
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

bool CaptureWindow(Renderer::RenderWindow* window, CapturedFrame* frame) {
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
    if (!chain || !gpu || Gpu::Failed(chain->GetBuffer(0, &buffer)) || !buffer) {
        return false;
    }
    const bool read = CaptureTexture(gpu, context, buffer, frame);
    buffer->Release();
    return read;
}

bool WriteFramePng(const CapturedFrame& frame, const char* path) {
    TexImage::TextureImagePNG image;
    if (!image.Create(frame.width, frame.height, 32, -1)) {
        return false;
    }
    // The image keeps its rows from the bottom.
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            image.SetPixelRGBA(x, frame.height - 1 - y, p[0], p[1], p[2], 255);
        }
    }
    FileIO::Path file;
    file.SetAbsolute(path);
    return image.Save(file, BasicType::String("png"));
}

}  // namespace Tool
}  // namespace Tovra
