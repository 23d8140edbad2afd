// The headset mode's window and device: what CreateDevice makes, releasing and making again on the
// same window, closing, keys, the adapter by id, and the eye chains' views and depth targets.
#include <gtest/gtest.h>

#include "HmdTestSupport.h"
#include "app/HmdDepthTarget.h"
#include "app/HmdEyeTextureChain.h"
#include "app/HmdMirrorWindow.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "platform/hmd/HmdRuntime.h"
#include "platform/hmd/HmdSimulation.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra;
using Tool::HmdMirrorWindow;

namespace {

// These tests take an HmdMirrorWindow through Open, CreateDevice and ReleaseDevice and read the
// outcome back from its getters, the swap chain's description and the headset simulation's record.
// Two helpers hold the expectations for a window with its device set and for one without, so the
// tests can check either state after any step. CreateDevice always follows a successful Open, and
// the eye chain test also needs an initialized runtime and a session first. The simulation and the
// system description are global: a test changes them before the call that is to see the change.
class HmdMirrorWindowTest : public AppTest::HeadsetTest {
protected:
    void SetUp() override {
        AppTest::HeadsetTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test opens a window without a
        // display.
        ASSERT_TRUE(Win::InitializeDisplay());
    }
};

// Width and height are the device size, which equals the client area only at scale 1. The ASSERTs
// guard the dereferences after them, but in a helper they leave only the helper: the calling test
// runs on after a failure.
void ExpectCompleteDeviceSet(HmdMirrorWindow& window, int width, int height) {
    ASSERT_NE(window.GetDevice(), nullptr);
    ASSERT_NE(window.GetImmediateContext(), nullptr);
    ASSERT_NE(window.GetSwapChain(), nullptr);
    Gpu::SwapChainDesc chain;
    window.GetSwapChain()->GetDesc(&chain);
    EXPECT_EQ(static_cast<uint32_t>(width), chain.bufferDesc.width);
    EXPECT_EQ(static_cast<uint32_t>(height), chain.bufferDesc.height);
    EXPECT_EQ(Gpu::Format::R8G8B8A8Unorm, chain.bufferDesc.format);
    EXPECT_EQ(2u, chain.bufferCount);
    EXPECT_EQ(window.GetHandle(), chain.outputWindow);
    EXPECT_NE(window.GetBackBuffer(), nullptr);
    EXPECT_NE(window.GetBackBufferView(), nullptr);
    ASSERT_NE(window.GetMainDepthTarget(), nullptr);
    ASSERT_NE(window.GetMainDepthTarget()->GetView(), nullptr);
    EXPECT_EQ(Gpu::Format::D32Float, window.GetMainDepthTarget()->GetView()->GetTexture()->GetFormat());
    ASSERT_NE(window.GetConstantBuffer(), nullptr);
    EXPECT_EQ(HmdMirrorWindow::kConstantBufferSize, window.GetConstantBuffer()->Desc().byteWidth);
    EXPECT_EQ(Gpu::Usage::Dynamic, window.GetConstantBuffer()->Desc().usage);
    // Held by the window and by the vertex-shader slot it is bound to.
    EXPECT_EQ(2u, window.GetConstantBuffer()->RefCount());
    EXPECT_EQ(1u, window.GetDevice()->MaximumFrameLatency());
    // The client area is the device size (scale 1); the window is shown.
    EXPECT_EQ(width, window.GetClientRect().Width());
    EXPECT_EQ(height, window.GetClientRect().Height());
    EXPECT_TRUE(window.IsVisible());
}

// Holds for a window that was never opened as well as for a released one. EXPECT rather than
// ASSERT, so that one run reports each member left behind.
void ExpectNoDeviceSet(const HmdMirrorWindow& window) {
    EXPECT_EQ(window.GetDevice(), nullptr);
    EXPECT_EQ(window.GetImmediateContext(), nullptr);
    EXPECT_EQ(window.GetSwapChain(), nullptr);
    EXPECT_EQ(window.GetBackBuffer(), nullptr);
    EXPECT_EQ(window.GetBackBufferView(), nullptr);
    EXPECT_EQ(window.GetMainDepthTarget(), nullptr);
    EXPECT_EQ(window.GetConstantBuffer(), nullptr);
}

TEST_F(HmdMirrorWindowTest, ReleasingWithoutADeviceOrTwiceIsHarmless) {
    HmdMirrorWindow window;
    // Release is tried in each state without a device: before Open, after Open, and again after a
    // release.
    window.ReleaseDevice();
    ExpectNoDeviceSet(window);
    ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
    EXPECT_TRUE(window.IsRunning());
    // Open leaves the window hidden; it is seen to be shown only once CreateDevice has run.
    EXPECT_FALSE(window.IsVisible());
    EXPECT_STREQ("Vistaleaf", window.GetTitle());
    window.ReleaseDevice();
    ASSERT_TRUE(window.CreateDevice(64, 32, 0, true, 1));
    window.ReleaseDevice();
    window.ReleaseDevice();
    ExpectNoDeviceSet(window);
}

TEST_F(HmdMirrorWindowTest, ANewDeviceSetAfterReleaseIsCompleteAndOnTheSameWindow) {
    HmdMirrorWindow window;
    ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
    // Taken before the first device, so the comparison at the end covers both creations and the
    // release between them.
    const Win::WindowHandle handle = window.GetHandle();
    ASSERT_TRUE(window.CreateDevice(64, 32, 0, true, 1));
    ExpectCompleteDeviceSet(window, 64, 32);
    window.ReleaseDevice();
    // Another size than the first, so a swap chain or client area kept from the old set would fail
    // the checks.
    ASSERT_TRUE(window.CreateDevice(80, 40, 0, true, 1));
    ExpectCompleteDeviceSet(window, 80, 40);
    EXPECT_EQ(handle, window.GetHandle());
    EXPECT_EQ(80, window.GetDeviceWidth());
}

TEST_F(HmdMirrorWindowTest, ScaleShrinksTheClientAreaNotTheSwapChain) {
    HmdMirrorWindow window;
    ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
    // The last argument divides the window's size only: 80 x 40 at scale 2 gives a 40 x 20 client
    // area, while the chain stays 80 wide.
    ASSERT_TRUE(window.CreateDevice(80, 40, 0, true, 2));
    EXPECT_EQ(40, window.GetClientRect().Width());
    EXPECT_EQ(20, window.GetClientRect().Height());
    Gpu::SwapChainDesc chain;
    window.GetSwapChain()->GetDesc(&chain);
    EXPECT_EQ(80u, chain.bufferDesc.width);
}

TEST_F(HmdMirrorWindowTest, KeysDoNothingAndClosingStopsThePump) {
    HmdMirrorWindow window;
    // Without a window the pump gives the same answer as after closing.
    EXPECT_FALSE(window.PumpMessages());
    ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
    EXPECT_EQ(0, window.SendMessage(Win::Msg::KeyDown, 27, 1));
    EXPECT_EQ(0, window.SendMessage(Win::Msg::KeyUp, 27, 1));
    EXPECT_TRUE(window.PumpMessages());
    EXPECT_TRUE(window.IsCreated());
    // Posted, not sent: the message waits in the queue until the next pump, and that same call
    // handles it and returns false.
    window.PostMessage(Win::Msg::Close);
    EXPECT_FALSE(window.PumpMessages());
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(window.IsRunning());
}

TEST_F(HmdMirrorWindowTest, TheDeviceRunsOnTheAdapterWithTheHeadsetsId) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    // A copy that differs in name and id only, added at the end of the list, so a device made on
    // whichever adapter comes first fails the 0x77 case.
    Gpu::AdapterDescription second = system.adapters[0];
    second.description = u"Second Adapter";
    second.luid = 0x77;
    system.adapters.push_back(second);
    Gpu::SetSystemDescription(system);
    struct Case {
        uint64_t luid;
        const char16_t* expected;
    };
    const Case cases[] = {{0x77, u"Second Adapter"}, {0x12345, u"OpenGL 4.5 Adapter"}};
    for (const Case& c : cases) {
        HmdMirrorWindow window;
        ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
        ASSERT_TRUE(window.CreateDevice(32, 16, c.luid, true, 1));
        Gpu::Adapter* adapter = nullptr;
        ASSERT_EQ(Gpu::Results::Ok, window.GetDevice()->GetAdapter(&adapter));
        Gpu::AdapterDesc desc;
        adapter->GetDesc(&desc);
        EXPECT_EQ(std::u16string(c.expected), std::u16string(desc.description));
        // Gives back the reference that GetAdapter handed out.
        adapter->Release();
    }
}

TEST_F(HmdMirrorWindowTest, EyeChainsGetAViewPerBufferInOrder) {
    HmdMirrorWindow window;
    ASSERT_TRUE(window.Open(nullptr, "Vistaleaf"));
    ASSERT_TRUE(window.CreateDevice(32, 16, 0, true, 1));
    ASSERT_EQ(Hmd::Results::Success, Hmd::Initialize());
    Hmd::Session session = nullptr;
    uint64_t luid = 0;
    ASSERT_EQ(Hmd::Results::Success, Hmd::Create(&session, &luid));
    // Set before Init, which makes the chain's buffers and one view for each.
    Hmd::GetSimulation().chainLength = 3;
    {
        // The inner scope destroys the chain while the session is still alive, so the record can
        // be read right after.
        Tool::HmdEyeTextureChain chain;
        ASSERT_TRUE(chain.Init(session, window.GetDevice(), 24, 20));
        ASSERT_EQ(3u, chain.GetViews().size());
        for (int i = 0; i < 3; ++i) {
            Gpu::Texture2D* buffer = nullptr;
            Hmd::GetTextureSwapChainBufferDX(session, chain.GetChain(), i, &buffer);
            ASSERT_NE(chain.GetViews()[i], nullptr);
            // Compares pointers: view i must look at buffer i itself, not merely at one of the
            // same size.
            EXPECT_EQ(buffer, chain.GetViews()[i]->GetTexture()) << i;
            EXPECT_EQ(Gpu::Format::R8G8B8A8Unorm, chain.GetViews()[i]->Desc().format);
            buffer->Release();
        }
        EXPECT_EQ(1, Hmd::GetRecord().liveChains);
    }
    // Destroying the chain destroyed the runtime's chain too.
    EXPECT_EQ(0, Hmd::GetRecord().liveChains);
    // Makes the next chain creation fail; Init must pass that on and leave no views.
    Hmd::GetSimulation().failingChainCreations = 1;
    Tool::HmdEyeTextureChain refused;
    EXPECT_FALSE(refused.Init(session, window.GetDevice(), 24, 20));
    EXPECT_TRUE(refused.GetViews().empty());
    Tool::HmdDepthTarget depth(window.GetDevice(), 24, 20, 1);
    ASSERT_NE(depth.GetView(), nullptr);
    EXPECT_EQ(24u, depth.GetView()->GetTexture()->Width());
    Hmd::Destroy(session);
    Hmd::Shutdown();
}

}  // namespace
