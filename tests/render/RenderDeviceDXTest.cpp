/*
 * Checks the desktop render device through its whole life: creation, refusal of a second creation,
 * clears, release and shutdown. Tests shape the simulated machine through the global system
 * description before they create a device, then compare return values, cached pointers and the
 * alerts raised. An empty alert list after Shutdown doubles as a leak check, so the tests that
 * expect one release their own GPU objects first.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "render/DXUTState.h"
#include "render/GpuAccess.h"
#include "render/RenderDeviceDX.h"

using namespace Tovra;
using Renderer::DXUTState;
using Renderer::RenderDeviceDX;
using RenderTest::AlertCapture;
using RenderTest::LogCapture;

namespace {

// The description is global state, so it is reset on both sides of a test: before, against
// leftovers, and after, so that a crippled machine does not reach the next test.
class RenderDeviceDXTest : public ::testing::Test {
protected:
    void SetUp() override { Gpu::ResetSystemDescription(); }
    void TearDown() override { Gpu::ResetSystemDescription(); }
    // Being a member, it is in place before SetUp runs and stays until after TearDown.
    AlertCapture alerts;
};

// All three driver levels are set to zero, so a fallback from hardware to WARP or to the reference
// driver finds nothing either.
Gpu::SystemDescription WithoutDevices() {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    system.hardwareLevel = 0;
    system.warpLevel = 0;
    system.referenceLevel = 0;
    return system;
}

}  // namespace

// The second call answers false although a device exists, so false does not mean that there is no
// device. It must also leave the first device in place and raise no alert.
TEST_F(RenderDeviceDXTest, CreatesTheDeviceOnceAndRefusesASecondCreation) {
    RenderDeviceDX device;
    EXPECT_FALSE(device.created);
    ASSERT_TRUE(device.CreateDevice());
    EXPECT_TRUE(device.created);
    ASSERT_NE(device.GetDevice(), nullptr);
    ASSERT_NE(device.GetImmediateContext(), nullptr);
    EXPECT_EQ(device.GetDevice(), device.GetState()->GetDevice());
    EXPECT_EQ(device.GetState()->GetFeatureLevel(), Gpu::FeatureLevel::Level11_0);
    EXPECT_EQ(device.GetState()->GetOutputCount(), 1);

    Gpu::Device* first = device.GetDevice();
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_EQ(device.GetDevice(), first);
    EXPECT_TRUE(alerts.messages.empty());

    // Shutdown both clears the flag and forgets the pointer; code that cached the device itself
    // would be left with a stale one.
    device.Shutdown();
    EXPECT_FALSE(device.created);
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_TRUE(alerts.messages.empty()) << "a clean shutdown leaves no live object";
}

// One failure settles the matter for this RenderDeviceDX: the later call answers false without a
// second alert, even once the machine could supply a device.
TEST_F(RenderDeviceDXTest, AFailedCreationIsReportedAndNeverRetried) {
    Gpu::SetSystemDescription(WithoutDevices());
    RenderDeviceDX device;
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_FALSE(device.created);
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], "Failed creating the Direct3D device.");
    EXPECT_EQ(device.GetState()->GetLastError(), Renderer::DeviceError::CreatingDevice);

    Gpu::ResetSystemDescription();  // a device could be made now, but nobody tries
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_EQ(alerts.messages.size(), 1u);
}

// A missing runtime is told apart from a failed creation: it has its own error code and its own
// text, and the availability flag goes false.
TEST_F(RenderDeviceDXTest, AMissingRuntimeAnswersItsCodeAndWarns) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    system.runtimeAvailable = false;
    Gpu::SetSystemDescription(system);
    RenderDeviceDX device;
    EXPECT_FALSE(device.CreateDevice());
    EXPECT_FALSE(device.created);
    EXPECT_EQ(static_cast<uint32_t>(device.GetState()->GetLastError()), 0x80040090u);
    EXPECT_FALSE(device.GetState()->GetD3D11Available());
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], "Direct3D 11 components were not found.");
}

// The alert text depends on the code alone, so a bare DXUTState without any device is enough here.
// The trailing space in the first text is part of the expected string.
TEST_F(RenderDeviceDXTest, DeviceErrorCodesShowTheirExactTexts) {
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x80040901, "Could not initialize Direct3D 11. "},
        {0x80040902, "Could not find any compatible Direct3D devices."},
        {0x80040903, "Could not find required media."},
        {0x80040904,
         "The Direct3D device has a non-zero reference count, meaning some objects were not released."},
        {0x80040905, "Failed creating the Direct3D device."},
        {0x80040906, "Failed resetting the Direct3D device."},
        {0x80040907, "An error occurred in the device create callback function."},
        {0x80040908, "An error occurred in the device reset callback function."},
        {0x8004090A, "The Direct3D device was removed."},
    };
    DXUTState state;
    LogCapture log;
    for (const auto& c : cases) {
        // Both captures are emptied on each round, so the count of one and the log search below
        // concern the current code only.
        alerts.messages.clear();
        log.lines.clear();
        // The codes have the top bit set and become negative as int32_t: 0x80040901 turns into
        // -2147219199.
        state.ShowDeviceError(static_cast<int32_t>(c.code));
        ASSERT_EQ(alerts.messages.size(), 1u) << std::hex << c.code;
        EXPECT_EQ(alerts.messages[0], c.text);
        // Only this bit is tested, so other message box flags may be set beside it.
        EXPECT_EQ(alerts.flags[0] & 0x10, 0x10) << "error icon";
        EXPECT_TRUE(log.Contains(std::string("DXUT Application: ") + c.text));
    }
    // Codes without a text stay silent. The first one lies in the gap the table leaves between
    // 0x80040908 and 0x8004090A, so a lookup by range instead of by exact code would fail here.
    alerts.messages.clear();
    state.ShowDeviceError(static_cast<int32_t>(0x80040909u));
    state.ShowDeviceError(static_cast<int32_t>(0x887A0005u));
    EXPECT_TRUE(alerts.messages.empty());
}

// The preferred adapter refuses, yet creation succeeds. The state must then hold the adapter the
// new device really belongs to, not the one it tried first.
TEST_F(RenderDeviceDXTest, AnAdapterThatCannotMakeADeviceFallsBackToTheDefaultHardware) {
    Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
    system.adapters[0].canCreateDevice = false;
    Gpu::SetSystemDescription(system);
    RenderDeviceDX device;
    ASSERT_TRUE(device.CreateDevice());
    Gpu::Adapter* own = nullptr;
    ASSERT_EQ(device.GetDevice()->GetAdapter(&own), Gpu::Results::Ok);
    EXPECT_EQ(device.GetState()->GetAdapter(), own);
    // GetAdapter handed out a reference, which would otherwise outlive the device.
    own->Release();
    device.Shutdown();
}

// Before creation the clears answer false instead of touching a null context. Afterwards a missing
// depth view counts as nothing to do, not as a failure.
TEST_F(RenderDeviceDXTest, ClearsNeedADeviceAndClearAllSkipsAMissingDepthView) {
    RenderDeviceDX device;
    EXPECT_FALSE(device.ClearColor(Math3D::Color(1, 0, 0, 1)));
    EXPECT_FALSE(device.ClearAll(Math3D::Color(1, 0, 0, 1), 1.0f, 0));
    EXPECT_FALSE(device.ClearDepth(1.0f));
    ASSERT_TRUE(device.CreateDevice());

    Gpu::Texture2DDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget;
    Gpu::Texture2D* texture = nullptr;
    ASSERT_EQ(device.GetDevice()->CreateTexture2D(&desc, nullptr, &texture), Gpu::Results::Ok);
    Gpu::RenderTargetView* view = nullptr;
    ASSERT_EQ(device.GetDevice()->CreateRenderTargetView(texture, nullptr, &view), Gpu::Results::Ok);
    // A colour view is bound with no depth view, the case ClearAll has to cope with.
    device.GetImmediateContext()->OMSetRenderTargets(1, &view, nullptr);

    EXPECT_TRUE(device.ClearAll(Math3D::Color(0, 1, 0, 1), 1.0f, 0));
    // The clear colour (0, 1, 0, 1) is stored in 8-bit channels, so full green reads back as 255.
    const auto texel = RenderTest::ReadTexel(device.GetDevice(), device.GetImmediateContext(), texture, 3, 3);
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[1], 255);
    EXPECT_TRUE(device.ClearDepth(1.0f)) << "no depth view bound: nothing to clear, still true";

    // Bound views are held by the context, so unbinding comes before the releases; otherwise
    // Shutdown would find live objects and the final check would see an alert.
    device.GetImmediateContext()->OMSetRenderTargets(0, nullptr, nullptr);
    view->Release();
    texture->Release();
    device.Shutdown();
    EXPECT_TRUE(alerts.messages.empty());
}

// The texture is kept across Shutdown on purpose, to bring out the alert that the other tests
// expect not to see.
TEST_F(RenderDeviceDXTest, ALiveObjectAtShutdownShowsTheReferenceCountMessage) {
    RenderDeviceDX device;
    ASSERT_TRUE(device.CreateDevice());
    Gpu::Texture2DDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    Gpu::Texture2D* leaked = nullptr;
    ASSERT_EQ(device.GetDevice()->CreateTexture2D(&desc, nullptr, &leaked), Gpu::Results::Ok);
    device.Shutdown();
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0],
              "The Direct3D device has a non-zero reference count, meaning some objects were not released.");
    leaked->Release();  // the last reference takes the old device with it
}

// Calls ReleaseDevice directly, without Shutdown. The cached device and context must both be
// cleared, so that a later clear answers false and does not use a dead pointer.
TEST_F(RenderDeviceDXTest, ReleaseDeviceForgetsTheCachedPointers) {
    RenderDeviceDX device;
    ASSERT_TRUE(device.CreateDevice());
    device.ReleaseDevice(true);
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_EQ(device.GetImmediateContext(), nullptr);
    EXPECT_FALSE(device.created);
    EXPECT_FALSE(device.ClearColor(Math3D::Color(1, 1, 1, 1)));
}

// GpuAccess is a global route to the current device. It has to follow the device both ways: set by
// creation, and null again after release.
TEST_F(RenderDeviceDXTest, ShadersCreateOnTheDesktopDeviceWhileItLives) {
    RenderDeviceDX device;
    ASSERT_TRUE(device.CreateDevice());
    EXPECT_EQ(Renderer::GpuAccess::GetDevice(), device.GetDevice());
    EXPECT_EQ(Renderer::GpuAccess::GetContext(), device.GetImmediateContext());
    device.ReleaseDevice(true);
    EXPECT_EQ(Renderer::GpuAccess::GetDevice(), nullptr);
    EXPECT_EQ(Renderer::GpuAccess::GetContext(), nullptr);
}
