// The headset device renders through what the headset mode attaches: nothing before that, window
// screens sized by the mirror swap chain, and viewports that bind the attached views unless an
// off-screen target is bound.
#include <gtest/gtest.h>

#include "foundation/Color.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDeviceHMD.h"
#include "render/RenderWindow.h"

using namespace Tovra;
using Renderer::RenderDeviceHMD;

namespace {

// A device with a 96 x 48 two-buffer swap chain and views of its back buffer and a depth buffer.
class RenderDeviceHMDTest : public ::testing::Test {
protected:
    // Builds the GPU objects by hand, as the headset mode would own them; no RenderDeviceHMD is
    // involved until a test calls Attach.
    void SetUp() override {
        Gpu::ResetSystemDescription();
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, nullptr, 0, &gpu,
                                                      nullptr, &context));
        Gpu::Factory* factory = nullptr;
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateFactory(&factory));
        Gpu::SwapChainDesc desc;
        desc.bufferDesc.width = 96;
        desc.bufferDesc.height = 48;
        desc.bufferDesc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.bufferCount = 2;
        // A made-up handle: the swap chain gets its size from the description above.
        desc.outputWindow = reinterpret_cast<Gpu::WindowHandle>(0x7100);
        ASSERT_EQ(Gpu::Results::Ok, factory->CreateSwapChain(gpu, &desc, &chain));
        factory->Release();
        // GetBuffer adds a reference. The view made from the texture keeps it alive, so the local
        // reference can go at once; the depth texture below is handled the same way.
        Gpu::Texture2D* back = nullptr;
        chain->GetBuffer(0, &back);
        gpu->CreateRenderTargetView(back, nullptr, &target);
        back->Release();
        Gpu::Texture2DDesc depthDesc;
        // Same size as the back buffer, since a colour and a depth view bound together have to
        // match.
        depthDesc.width = 96;
        depthDesc.height = 48;
        depthDesc.format = Gpu::Format::D32Float;
        depthDesc.bindFlags = Gpu::Bind::DepthStencil;
        Gpu::Texture2D* depthTexture = nullptr;
        gpu->CreateTexture2D(&depthDesc, nullptr, &depthTexture);
        gpu->CreateDepthStencilView(depthTexture, nullptr, &depth);
        depthTexture->Release();
    }
    // ClearState comes first because bound views are held by the context. The device goes last,
    // with a plain Release whose result is the number of references left: anything but 0 means
    // that a test or the render device kept something, and the live objects are then listed.
    void TearDown() override {
        context->ClearState();
        Gpu::SafeRelease(depth);
        Gpu::SafeRelease(target);
        Gpu::SafeRelease(chain);
        Gpu::SafeRelease(context);
        EXPECT_EQ(0u, gpu->Release()) << gpu->ReportLiveObjects();
    }
    // The depth view comes before the target in this call. The fixture keeps its own references
    // and releases them in TearDown, so tests detach the device before they end.
    void Attach(RenderDeviceHMD& device) {
        ASSERT_TRUE(device.AttachDevice(nullptr, true, gpu, context, chain, depth, target));
    }

    // Owned by the fixture, and null until SetUp has filled them.
    Gpu::Device* gpu = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Gpu::SwapChain* chain = nullptr;
    Gpu::RenderTargetView* target = nullptr;
    Gpu::DepthStencilView* depth = nullptr;
};

// Runs one device through the full cycle: refusing, attached, created, shut down, detached.
// Creation here makes no new GPU device; it succeeds only once one has been attached.
TEST_F(RenderDeviceHMDTest, NothingWorksBeforeTheAttachment) {
    RenderDeviceHMD device;
    const Math3D::Color red(1, 0, 0, 1);
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_FALSE(device.created);
    EXPECT_FALSE(device.ClearDepth(1.0f));
    EXPECT_FALSE(device.ClearStencil(0));
    EXPECT_FALSE(device.ClearColor(red));
    EXPECT_FALSE(device.ClearDepthStencil(1.0f, 0));
    EXPECT_FALSE(device.ClearAll(red, 1.0f, 0));
    Renderer::RenderWindow window;
    // Minus one stands for refusal, as valid results are list positions from 0 upward.
    EXPECT_EQ(-1, device.AddWindow(&window));

    Attach(device);
    EXPECT_TRUE(device.CreateDevice());
    EXPECT_TRUE(device.created);
    // Shaders and buffers made through GpuAccess must land on the attached device, not on one of
    // their own.
    EXPECT_EQ(Renderer::GpuAccess::GetDevice(), gpu);
    EXPECT_TRUE(device.ClearAll(red, 1.0f, 0));
    device.Shutdown();
    EXPECT_FALSE(device.created);
    device.DetachDevice();
    // The global access is empty after detaching, so nothing can reach a GPU device that its owner
    // may release next.
    EXPECT_EQ(Renderer::GpuAccess::GetDevice(), nullptr);
    EXPECT_FALSE(device.ClearColor(red));
}

// AddWindow copies the swap chain's 96 x 48 to the window's screen, while AddWindowSized takes the
// numbers given, even when they differ from the chain.
TEST_F(RenderDeviceHMDTest, WindowsTakeTheSwapChainSizeOrTheGivenOne) {
    RenderDeviceHMD device;
    Attach(device);
    Renderer::RenderWindow first;
    Renderer::RenderWindow second;
    // Only the sign is checked: the result is a position in a list ordered by address, and the
    // order of two local windows on the stack is not fixed.
    EXPECT_GE(device.AddWindow(&first), 0);
    EXPECT_EQ(96, first.screen.width);
    EXPECT_EQ(48, first.screen.height);
    EXPECT_GE(device.AddWindowSized(&second, 40, 30), 0);
    EXPECT_EQ(40, second.screen.width);
    EXPECT_EQ(30, second.screen.height);
    EXPECT_EQ(2, device.attachedWindows.GetCount());
    // Behaviour of the base: no resize, nothing to release or present.
    EXPECT_FALSE(device.ResizeWindow(&first, 10, 10));
    EXPECT_TRUE(device.BeginScene());
    EXPECT_TRUE(device.EndScene());

    // Removing a window forgets the swap chain: a window comes back only after a new attachment.
    EXPECT_TRUE(device.RemoveWindow(&second));
    // The window is no longer in the list, so the second removal answers false.
    EXPECT_FALSE(device.RemoveWindow(&second));
    EXPECT_EQ(device.GetSwapChain(), nullptr);
    // The first window is still attached, yet adding fails for lack of a swap chain.
    EXPECT_EQ(-1, device.AddWindow(&second));
    Attach(device);
    EXPECT_GE(device.AddWindow(&second), 0);
    device.DetachDevice();
}

// Several windows share one pair of attached views, so one rectangle is kept on the first window
// in the list and on the device itself.
TEST_F(RenderDeviceHMDTest, ViewportGoesToTheFirstWindowAndBindsTheAttachedViews) {
    RenderDeviceHMD device;
    Attach(device);
    Renderer::RenderWindow windows[2];
    device.AddWindow(&windows[0]);
    device.AddWindow(&windows[1]);
    // Asks the device which window comes first and does not assume it was the one added first,
    // because the list is ordered by address.
    Renderer::RenderWindow* firstAttached = device.attachedWindows[0];
    Renderer::RenderWindow* other = firstAttached == &windows[0] ? &windows[1] : &windows[0];
    // Starts with nothing bound, so the views found afterwards were put there by SetViewport.
    context->OMSetRenderTargets(0, nullptr, nullptr);
    Renderer::ViewportRect rect;
    rect.x = 3;
    rect.y = 4;
    rect.width = 50;
    rect.height = 20;
    // Whichever window is named, the first attached one takes the rectangle.
    device.SetViewport(other, rect);
    EXPECT_EQ(3, firstAttached->viewport.x);
    EXPECT_EQ(50, firstAttached->viewport.width);
    // Still the default width of zero: the named window is left alone.
    EXPECT_EQ(0, other->viewport.width);
    EXPECT_EQ(50, device.viewport.width);
    // OMGetRenderTargets adds a reference to what it returns, hence the releases after the
    // comparison.
    Gpu::RenderTargetView* bound = nullptr;
    Gpu::DepthStencilView* boundDepth = nullptr;
    context->OMGetRenderTargets(1, &bound, &boundDepth);
    EXPECT_EQ(bound, target);
    EXPECT_EQ(boundDepth, depth);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(boundDepth);
    Gpu::Viewport viewport;
    // In and out value: the room in the array on entry, the number of viewports on return.
    uint32_t count = 1;
    context->RSGetViewports(&count, &viewport);
    EXPECT_FLOAT_EQ(3.0f, viewport.topLeftX);
    EXPECT_FLOAT_EQ(20.0f, viewport.height);
    EXPECT_FLOAT_EQ(1.0f, viewport.maxDepth);
    device.DetachDevice();
}

// An off-screen pass (an effect's buffer) binds its own target and then sets its viewport through
// the device: the viewport is set and its target stays bound.
TEST_F(RenderDeviceHMDTest, AViewportSetWhileAnotherTargetIsBoundKeepsThatTarget) {
    // The same SetViewport call is made twice, and only the target bound beforehand differs: first
    // a foreign one, then the attached one.
    RenderDeviceHMD device;
    Attach(device);
    Renderer::RenderWindow window;
    device.AddWindow(&window);
    Gpu::Texture2DDesc desc;
    // Smaller than the 96 x 48 views, so swapping in the attached target or adding the attached
    // depth view would pair the pass with views of the wrong size.
    desc.width = 32;
    desc.height = 16;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget;
    Gpu::Texture2D* texture = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, gpu->CreateTexture2D(&desc, nullptr, &texture));
    Gpu::RenderTargetView* offScreen = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, gpu->CreateRenderTargetView(texture, nullptr, &offScreen));
    texture->Release();
    // No depth view is bound, so finding one later would mean that SetViewport had added it.
    context->OMSetRenderTargets(1, &offScreen, nullptr);
    Renderer::ViewportRect rect;
    rect.width = 32;
    rect.height = 16;
    device.SetViewport(&window, rect);
    Gpu::RenderTargetView* bound = nullptr;
    Gpu::DepthStencilView* boundDepth = nullptr;
    context->OMGetRenderTargets(1, &bound, &boundDepth);
    EXPECT_EQ(bound, offScreen);
    EXPECT_EQ(boundDepth, nullptr);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(boundDepth);
    Gpu::Viewport viewport;
    uint32_t count = 1;
    context->RSGetViewports(&count, &viewport);
    EXPECT_FLOAT_EQ(32.0f, viewport.width);
    EXPECT_FLOAT_EQ(16.0f, viewport.height);

    // The attached target bound again (the buffer's pass ended): the attached views take the viewport.
    context->OMSetRenderTargets(1, &target, nullptr);
    // The target was bound without depth just before, so the depth view found below shows that
    // SetViewport bound the attached pair again.
    device.SetViewport(&window, rect);
    context->OMGetRenderTargets(1, &bound, &boundDepth);
    EXPECT_EQ(bound, target);
    EXPECT_EQ(boundDepth, depth);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(boundDepth);
    // Unbound first, so that the context no longer holds the attached views when the device is
    // detached.
    context->OMSetRenderTargets(0, nullptr, nullptr);
    Gpu::SafeRelease(offScreen);
    device.DetachDevice();
}

// Works on global state without a fixture, so it destroys the contexts itself before and after.
TEST(RenderDeviceHMDContextTest, AContextMadeInHeadsetModeHandsOutTheHeadsetDevice) {
    Context::Context::DestroyAll();
    // Set before Create, so the context is made in headset mode.
    HMDModeFlag = true;
    Context::Context::Create();
    EXPECT_NE(dynamic_cast<RenderDeviceHMD*>(Context::Context::GetRenderDevice()), nullptr);
    // The same context stops handing out the headset device as soon as the flag is cleared. The
    // flag is global, and later tests that cast to the desktop device need it false.
    HMDModeFlag = false;
    EXPECT_EQ(dynamic_cast<RenderDeviceHMD*>(Context::Context::GetRenderDevice()), nullptr);
    Context::Context::DestroyAll();
}

}  // namespace
