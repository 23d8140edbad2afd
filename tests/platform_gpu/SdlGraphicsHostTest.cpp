// The device on a window system's context (SDL; its offscreen driver in tests).
#include <gtest/gtest.h>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SdlGraphicsHost.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

TEST(SdlGraphicsHostTest, DeviceRunsOnTheWindowContextAndPresentsIntoTheWindow) {
    // The process's own (headless) context first, as the program's other cases make it: it keeps the
    // GL driver loaded until the process ends. Without it SDL loads the driver and unloads it as it
    // quits, and what the driver keeps for the process then shows as a leak at exit.
    SetGraphicsHost(nullptr);
    ASSERT_TRUE(GlRuntime::EnsureCurrent());
    ResetSystemDescription();
    std::unique_ptr<SdlGraphicsHost> host = SdlGraphicsHost::Create();
    if (!host) {
        GTEST_SKIP() << "no SDL video driver with OpenGL here";
    }
    SetGraphicsHost(host.get());
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    ASSERT_EQ(Results::Ok,
              CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, &context));
    Factory* factory = nullptr;
    ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    SwapChainDesc desc;
    desc.bufferDesc.format = Format::R8G8B8A8UnormSrgb;
    desc.outputWindow = host->OwnWindow();
    SwapChain* chain = nullptr;
    ASSERT_EQ(Results::Ok, factory->CreateSwapChain(device, &desc, &chain));
    chain->GetDesc(&desc);
    EXPECT_EQ(16u, desc.bufferDesc.width);  // the window's drawable size
    EXPECT_EQ(16u, desc.bufferDesc.height);

    Texture2D* backBuffer = nullptr;
    ASSERT_EQ(Results::Ok, chain->GetBuffer(0, &backBuffer));
    RenderTargetView* view = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateRenderTargetView(backBuffer, nullptr, &view));
    for (int frame = 0; frame < 2; ++frame) {
        const float colour[4] = {0.0f, frame ? 1.0f : 0.0f, 1.0f, 1.0f};
        context->ClearRenderTargetView(view, colour);
        EXPECT_EQ(Results::Ok, chain->Present(0, 0));
    }
    EXPECT_EQ(2u, chain->PresentCount());

    // After presenting, the device still works on its own context.
    Texture2DDesc stagingDesc;
    backBuffer->GetDesc(&stagingDesc);
    stagingDesc.usage = Usage::Staging;
    stagingDesc.bindFlags = 0;
    stagingDesc.cpuAccessFlags = CpuAccess::Read;
    Texture2D* staging = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&stagingDesc, nullptr, &staging));
    context->CopyResource(staging, backBuffer);
    MappedSubresource mapped;
    ASSERT_EQ(Results::Ok, context->Map(staging, 0, MapType::Read, 0, &mapped));
    EXPECT_EQ(255, static_cast<const uint8_t*>(mapped.data)[1]);
    context->Unmap(staging, 0);

    staging->Release();
    view->Release();
    backBuffer->Release();
    chain->Release();
    factory->Release();
    context->Release();
    EXPECT_EQ(0u, device->Release());
    host.reset();
    EXPECT_EQ(nullptr, GetGraphicsHost());
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
