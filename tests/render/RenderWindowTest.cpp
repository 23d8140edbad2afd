/*
 * Drives a render window through its frame on a real device: attached with a size, detached, in
 * headset mode and without a gizmo. The fixture rebuilds the global context for every test and
 * gives the window a made-up handle, but leaves attaching it to the device to the test. The base
 * class is tested apart, without context or device.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"

using namespace Tovra;
using Renderer::RenderDeviceDX;
using Renderer::RenderWindow;
using Renderer::RenderWindowDX;

namespace {

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        Context::Context::Create();
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        // A failure here leaves SetUp before the window is made, which is why TearDown tests both
        // pointers.
        ASSERT_TRUE(device->CreateDevice());
        window = std::make_unique<RenderWindowDX>();
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x4000)));
    }
    void TearDown() override {
        // The device is handed a raw window pointer, so the window is detached before it is
        // destroyed. This also runs for tests that never attached it.
        if (device && window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        if (device)
            device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }
    RenderDeviceDX* device = nullptr;
    std::unique_ptr<RenderWindowDX> window;
};

TEST_F(RenderWindowTest, BeginFrameBindsTheSwapChainWithAWholeWindowViewport) {
    device->AddWindowSized(window.get(), 256, 144);
    ASSERT_EQ(256, window->screen.width);
    // An odd viewport is set first, so the full 256 x 144 checked below can only come from
    // BeginFrame.
    device->SetViewport(window.get(), {1, 2, 3, 4});
    EXPECT_TRUE(window->BeginFrame());
    EXPECT_EQ(0, window->viewport.x);
    EXPECT_EQ(0, window->viewport.y);
    EXPECT_EQ(256, window->viewport.width);
    EXPECT_EQ(144, window->viewport.height);
    // The bound target is the window's back buffer: a clear lands in it.
    ASSERT_TRUE(device->ClearAll(Math3D::Color(1, 0, 0, 1), 1.0f, 0));
    Gpu::Texture2D* buffer = nullptr;
    device->GetState()->GetSwapChains().Find(window->GetHandle())->swapChain->GetBuffer(0, &buffer);
    // (255, 143) is the last texel of the 256 x 144 buffer, so a clear confined to a smaller area
    // would miss it.
    auto texel = RenderTest::ReadTexel(device->GetDevice(), device->GetImmediateContext(), buffer, 255, 143);
    buffer->Release();
    EXPECT_EQ(255, texel[0]);
    EXPECT_EQ(0, texel[1]);
    EXPECT_TRUE(window->Present());
}

TEST_F(RenderWindowTest, DetachedOrHeadsetWindowBeginsAndPresentsWithoutDoingAnything) {
    EXPECT_TRUE(window->BeginFrame());
    EXPECT_TRUE(window->Present());
    EXPECT_EQ(0, window->viewport.width);

    device->AddWindowSized(window.get(), 64, 32);
    // The flag is global and outlives the fixture. The calls up to its reset use EXPECT, which
    // continues after a failure, so the reset is still reached.
    HMDModeFlag = true;
    EXPECT_TRUE(window->BeginFrame());
    EXPECT_TRUE(window->Present());
    HMDModeFlag = false;
    EXPECT_EQ(0, window->viewport.width) << "headset mode binds its own targets";
}

TEST_F(RenderWindowTest, WorldRenderNeedsARoot) {
    EXPECT_FALSE(window->RenderWorld(nullptr));
}

TEST_F(RenderWindowTest, GizmoSeamsDoNothingWithoutAGizmo) {
    EXPECT_FALSE(window->DrawGizmo(nullptr));
    window->GizmoHover(1, 1, nullptr, 10, 10);
    window->GizmoMouseDown(1, 1, nullptr, 10, 10);
    window->GizmoDrag(1, 1, nullptr, 10, 10);
    window->GizmoMouseUp(1, 1, nullptr, 10, 10);
    window->ReleaseGizmo();
    EXPECT_EQ(nullptr, window->gizmo);
    EXPECT_EQ(nullptr, window->gizmoHandler);
}

TEST(RenderWindowBaseTest, BaseOperationsAnswerFalse) {
    RenderWindow base;
    EXPECT_FALSE(base.Update());
    EXPECT_FALSE(base.BeginFrame());
    EXPECT_FALSE(base.RenderWorld(nullptr));
    EXPECT_FALSE(base.RenderDrawable(nullptr, nullptr));
    EXPECT_FALSE(base.Present());
}

}  // namespace
