/*
 * Checks the host that connects the GPU layer to the window layer: it reports a window's client
 * size, makes a GL context current and brackets each present. The first test asks the host
 * directly. The second installs a counting wrapper as the global host, builds a device and a swap
 * chain on a window, and presents one cleared frame. The wrapper is installed before the device is
 * created and taken out after the GPU objects are released.
 */
#include <gtest/gtest.h>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/View.h"
#include "platform/win/Window.h"
#include "platform/win/WindowGraphicsHost.h"

using namespace Tovra;

namespace {

// Passes every call on and remembers what presenting answered.
class CountingHost : public Gpu::GraphicsHost {
public:
    bool MakeCurrent() override { return inner.MakeCurrent(); }
    bool ClientSize(Gpu::WindowHandle w, uint32_t* width, uint32_t* height) override {
        return inner.ClientSize(w, width, height);
    }
    bool BeginPresent(Gpu::WindowHandle w) override {
        const bool shown = inner.BeginPresent(w);
        // Refusals are counted apart, so the test can tell a present that reached the window from
        // one that was turned away.
        shown ? ++shownPresents : ++refusedPresents;
        return shown;
    }
    void EndPresent(Gpu::WindowHandle w) override { inner.EndPresent(w); }

    Win::WindowGraphicsHost inner;
    int shownPresents = 0;
    int refusedPresents = 0;
};

}  // namespace

TEST(WindowGraphicsHostTest, ClientSizeOfKnownWindowsOnly) {
    Win::Window w;
    Win::CreateParams p;
    p.style = Win::Style::OverlappedWindow;
    // The frame takes 16 pixels of the width and 39 of the height, so 416 x 339 outside leaves 400
    // x 300 inside.
    p.rect = Win::Rect{0, 0, 416, 339};
    ASSERT_TRUE(w.Create(p));
    Win::WindowGraphicsHost host;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(host.ClientSize(w.GetHandle(), &width, &height));
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    // The address of a local is a handle that no window owns; the host must refuse it rather than
    // treat it as a window.
    int other = 0;
    EXPECT_FALSE(host.ClientSize(&other, &width, &height));
    EXPECT_FALSE(host.BeginPresent(&other));
}

TEST(WindowGraphicsHostTest, SwapChainOnAWindowIsSizedByItAndPresentsIntoIt) {
    Win::Window w;
    Win::CreateParams p;
    // A plain popup has no frame, so the chain should report the full 200 x 150.
    p.style = Win::Style::Popup | Win::Style::Visible;
    p.rect = Win::Rect{0, 0, 200, 150};
    ASSERT_TRUE(w.Create(p));
    CountingHost host;
    ASSERT_TRUE(host.MakeCurrent()) << "a GL 4.5 core context on the window layer";
    Gpu::SetGraphicsHost(&host);

    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, nullptr, 0, &device,
                                                  nullptr, &context));
    Gpu::Factory* factory = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateFactory(&factory));
    // Width and height are not filled in here; the chain takes them from the window, and GetDesc
    // below reads them back into this same record.
    Gpu::SwapChainDesc desc;
    desc.bufferDesc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bufferCount = 2;
    desc.outputWindow = w.GetHandle();
    Gpu::SwapChain* chain = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, factory->CreateSwapChain(device, &desc, &chain));
    chain->GetDesc(&desc);
    EXPECT_EQ(desc.bufferDesc.width, 200u);
    EXPECT_EQ(desc.bufferDesc.height, 150u);

    Gpu::Texture2D* back = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, chain->GetBuffer(0, &back));
    Gpu::RenderTargetView* view = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(back, nullptr, &view));
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(view, red);
    EXPECT_EQ(Gpu::Results::Ok, chain->Present(0, 0));
    EXPECT_EQ(host.shownPresents, 1);
    EXPECT_EQ(host.refusedPresents, 0);

    // Each object obtained above is released once, with the view and buffer ahead of their chain
    // and the device last.
    view->Release();
    back->Release();
    chain->Release();
    factory->Release();
    context->Release();
    device->Release();
    // The host is a local, so the global pointer must be cleared before it goes out of scope.
    Gpu::SetGraphicsHost(nullptr);
}
