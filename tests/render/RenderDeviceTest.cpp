/*
 * Checks the base render device, which keeps an address-ordered list of windows and a viewport but
 * has no GPU behind it. The tests fix what derived devices inherit: positions returned on
 * insertion, removal by address, and a plain false from operations that need a real device.
 */
#include <gtest/gtest.h>

#include "render/RenderDevice.h"

using Tovra::Math3D::Color;
using Tovra::Renderer::RenderDevice;
using Tovra::Renderer::RenderWindow;
using Tovra::Renderer::ViewportRect;

namespace {

// The base device keeps windows by address only, so any distinct addresses serve.
RenderWindow* FakeWindow(char* block, int i) {
    // Slots are 16 bytes apart, so index 3 starts at byte 48 of the 64-byte block. The pointers
    // are compared and must not be dereferenced.
    return reinterpret_cast<RenderWindow*>(block + i * 16);
}

}  // namespace

// Adding 2, 0, 3, 1 gives positions 0, 0, 2, 1: 0 goes before 2, 3 goes to the end, and 1 goes
// between 0 and 2. A returned position goes stale once a lower address is added.
TEST(RenderDeviceTest, WindowsStayInAddressOrderAndIndicesAreInsertionPositions) {
    RenderDevice device;
    alignas(16) char block[64];
    EXPECT_EQ(device.AddWindow(FakeWindow(block, 2)), 0);
    EXPECT_EQ(device.AddWindow(FakeWindow(block, 0)), 0);
    EXPECT_EQ(device.AddWindow(FakeWindow(block, 3)), 2);
    EXPECT_EQ(device.AddWindow(FakeWindow(block, 1)), 1);
    ASSERT_EQ(device.attachedWindows.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(device.attachedWindows[i], FakeWindow(block, i));

    // Attaching windows does not make one current.
    EXPECT_EQ(device.GetCurrentWindow(), nullptr);

    alignas(16) char other[16];
    EXPECT_FALSE(device.RemoveWindow(reinterpret_cast<RenderWindow*>(other)));
    EXPECT_EQ(device.attachedWindows.GetCount(), 4);
    EXPECT_TRUE(device.RemoveWindow(FakeWindow(block, 1)));
    // Removal closes the gap, so later windows move down by one.
    EXPECT_EQ(device.attachedWindows[1], FakeWindow(block, 2));
    EXPECT_FALSE(device.IsAttached(FakeWindow(block, 1)));
}

TEST(RenderDeviceTest, BaseOperationsAnswerFalseAndKeepTheViewport) {
    RenderDevice device;
    EXPECT_FALSE(device.ClearDepth(1.0f));
    EXPECT_FALSE(device.ClearStencil(0));
    EXPECT_FALSE(device.ClearColor(Color(1, 0, 0, 1)));
    EXPECT_FALSE(device.ClearDepthStencil(1.0f, 0));
    EXPECT_FALSE(device.ClearAll(Color(1, 0, 0, 1), 1.0f, 0));
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_FALSE(device.BeginScene());
    EXPECT_FALSE(device.ResizeWindow(nullptr, 10, 10));
    EXPECT_FALSE(device.created);

    ViewportRect rect;
    rect.x = 1;
    rect.y = 2;
    rect.width = 30;
    rect.height = 40;
    // A null window is accepted here, and the rectangle is still stored on the device.
    device.SetViewport(nullptr, rect);
    EXPECT_EQ(device.viewport.width, 30);
    EXPECT_EQ(device.viewport.y, 2);
    EXPECT_EQ(device.EnableSkinShader, 1);
    EXPECT_EQ(device.ForceSkinShader, 0);
}
