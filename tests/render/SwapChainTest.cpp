/*
 * Drives a RenderDeviceDX and its per-window swap chain records through attaching, presenting,
 * resizing and losing the device, with present results injected through Gpu::TestSwitches. The
 * fixture builds a fresh context and device for each test, and the made-up window handles are the
 * keys by which Record finds a window's swap chain. Fill binds and clears a window, and
 * BackBufferTexel reads one texel back, so a test can see which window a clear reached. Uids of
 * GPU objects tell a rebuilt object from a kept one. The device must exist before a window is
 * attached, except where a test checks that very case.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/ContextObject.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindow.h"

using namespace Tovra;
using Renderer::DXUTSwapChain;
using Renderer::RenderDeviceDX;
using Renderer::RenderWindow;

namespace {

void* Handle(uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

class SwapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system description and the contexts are shared by the whole process, so both are
        // reset before a device is made from them; a test may have replaced the description.
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        Context::Context::Create();
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        ASSERT_TRUE(device->CreateDevice());
        // The window called first has the higher handle. Attaching first and then second therefore
        // puts 0x1000 at records[0], which shows sorting by handle and not by order of attachment.
        first.SetHandle(Handle(0x2000));
        second.SetHandle(Handle(0x1000));
    }
    void TearDown() override {
        // Device objects let go of their GPU resources while the device is still there; only then
        // is it shut down and the context destroyed.
        Context::Context::ReleaseDeviceObjects(0);
        if (device)
            device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
        // A leftover alert fails the test, so a test that expects one has to clear the list before
        // it ends. The front() call is evaluated only on failure, when the list is not empty.
        EXPECT_TRUE(alerts.messages.empty()) << alerts.messages.front();
    }
    // Null for a window that has no record, so the tests dereference the result only for attached
    // windows.
    DXUTSwapChain* Record(RenderWindow& window) {
        return device->GetState()->GetSwapChains().Find(window.GetHandle());
    }
    // One texel is enough because Fill clears the whole buffer to one colour. Index 0 is red, 1
    // green and 2 blue. GetBuffer hands out a counted reference, which is released once the texel
    // is copied.
    std::array<uint8_t, 4> BackBufferTexel(RenderWindow& window) {
        Gpu::Texture2D* buffer = nullptr;
        Record(window)->swapChain->GetBuffer(0, &buffer);
        auto texel = RenderTest::ReadTexel(device->GetDevice(), device->GetImmediateContext(), buffer, 1, 1);
        buffer->Release();
        return texel;
    }
    // Binding comes first because ClearAll takes no window and works on the bound target. A failed
    // assertion here leaves only this helper; the calling test goes on.
    void Fill(RenderWindow& window, float r, float g, float b) {
        ASSERT_TRUE(device->BindWindowTarget(&window));
        ASSERT_TRUE(device->ClearAll(Math3D::Color(r, g, b, 1), 1.0f, 0));
    }

    RenderTest::AlertCapture alerts;
    RenderDeviceDX* device = nullptr;
    RenderWindow first;
    RenderWindow second;
};

// A device object as textures and buffers are: it holds a GPU texture of the
// device current when it restores.
struct GpuHolder : Context::ContextDeviceObject {
    // Construction already counts as one restore, so a holder that lives through one device loss
    // ends with one release and two restores.
    GpuHolder() { RestoreDeviceObjects(); }
    ~GpuHolder() override { ReleaseDeviceObjects(); }
    bool ReleaseDeviceObjects() override {
        ++releases;
        Gpu::SafeRelease(texture);
        return true;
    }
    bool RestoreDeviceObjects() override {
        // Counted before the device check, so a restore that fails for want of a device is counted
        // too. The texture then stays null.
        ++restores;
        auto* dx = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        if (!dx->GetDevice())
            return false;
        Gpu::Texture2DDesc desc;
        desc.width = 4;
        desc.height = 4;
        desc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = Gpu::Bind::ShaderResource;
        return Gpu::Succeeded(dx->GetDevice()->CreateTexture2D(&desc, nullptr, &texture));
    }
    Gpu::Texture2D* texture = nullptr;
    int releases = 0;
    int restores = 0;
};

}  // namespace

TEST_F(SwapChainTest, EachWindowHasItsOwnSwapChainFoundByItsHandle) {
    // AddWindow returns the window's index in attachedWindows: 0 for the first one, and the
    // existing index when the window is already there.
    EXPECT_EQ(device->AddWindow(&first), 0);
    device->AddWindow(&second);
    EXPECT_EQ(device->AddWindow(&first), device->attachedWindows.IndexOf(&first))
        << "attaching twice changes nothing";
    auto& records = device->GetState()->GetSwapChains();
    ASSERT_EQ(records.GetCount(), 2);
    EXPECT_EQ(records[0]->window, Handle(0x1000)) << "ordered by handle";
    DXUTSwapChain* a = Record(first);
    DXUTSwapChain* b = Record(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->swapChain, b->swapChain);
    EXPECT_EQ(records.Find(Handle(0x3000)), nullptr);
    // An unknown window takes the window system's default client size.
    EXPECT_EQ(first.screen.width, 640);
    EXPECT_EQ(first.screen.height, 480);
    EXPECT_EQ(a->width, 640u);
    EXPECT_EQ(a->format, 28);
    EXPECT_NE(a->depthView, nullptr);

    // The result tells whether the window was attached, so the same call a few lines on returns
    // false.
    EXPECT_TRUE(device->RemoveWindow(&second));
    EXPECT_EQ(Record(second), nullptr);
    EXPECT_FALSE(device->RemoveWindow(&second));
}

TEST_F(SwapChainTest, PresentingOneWindowLeavesTheOtherBackBufferUntouched) {
    device->AddWindow(&first);
    device->AddWindow(&second);
    // Each window gets its own colour before the first one presents. A present or a clear that
    // reached the wrong swap chain would change a count or a colour below.
    Fill(first, 1, 0, 0);
    Fill(second, 0, 0, 1);
    const uint64_t otherPresents = Record(second)->swapChain->PresentCount();
    device->PresentWindow(&first);
    EXPECT_EQ(Record(first)->swapChain->PresentCount(), 1u);
    EXPECT_EQ(Record(second)->swapChain->PresentCount(), otherPresents);

    const auto red = BackBufferTexel(first);
    const auto blue = BackBufferTexel(second);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
}

TEST_F(SwapChainTest, ResizingToTheSameSizeStillRebuildsSwapChainAndViews) {
    device->AddWindow(&first);
    // Uids are kept instead of pointers: a rebuilt object may be allocated at the address of the
    // one it replaces, and equal addresses would then look like no rebuild.
    const uint64_t chain = Record(first)->swapChain->Uid();
    const uint64_t view = Record(first)->renderTargetView->Uid();
    const uint64_t depth = Record(first)->depthView->Uid();
    ASSERT_TRUE(device->ResizeWindow(&first, 640, 480));
    EXPECT_NE(Record(first)->swapChain->Uid(), chain);
    EXPECT_NE(Record(first)->renderTargetView->Uid(), view);
    EXPECT_NE(Record(first)->depthView->Uid(), depth);

    // With a size that does change, both the window's screen and its record have to follow.
    ASSERT_TRUE(device->ResizeWindow(&first, 320, 200));
    EXPECT_EQ(first.screen.width, 320);
    EXPECT_EQ(first.screen.height, 200);
    EXPECT_EQ(Record(first)->height, 200u);
    EXPECT_FALSE(device->ResizeWindow(&second, 320, 200)) << "not attached";
}

TEST_F(SwapChainTest, AnOccludedPresentMakesTheNextPresentATest) {
    device->AddWindow(&first);
    // The injected result applies to one present. The first call sets the occluded flag, the
    // second only tests and clears it, and the third presents again, taking the count from shown
    // to shown + 1.
    Gpu::TestSwitches::InjectPresentResult(Gpu::Results::PresentOccluded);
    device->PresentWindow(&first);
    EXPECT_TRUE(device->GetState()->GetOccluded());
    // Read after the occluded present, so the comparisons hold whether or not that present was
    // counted.
    const uint64_t shown = Record(first)->swapChain->PresentCount();

    device->PresentWindow(&first);  // only tests, and the test succeeds
    EXPECT_EQ(Record(first)->swapChain->PresentCount(), shown);
    EXPECT_FALSE(device->GetState()->GetOccluded());

    device->PresentWindow(&first);
    EXPECT_EQ(Record(first)->swapChain->PresentCount(), shown + 1);
}

// Unlike a removed device, a reset one is not rebuilt: the last error returns to Ok and the very
// same swap chain stays in the record.
TEST_F(SwapChainTest, AResetPresentIsHandledAndKeepsTheSwapChain) {
    device->AddWindow(&first);
    Gpu::SwapChain* chain = Record(first)->swapChain;
    Gpu::TestSwitches::InjectPresentResult(Gpu::Results::DeviceReset);
    device->PresentWindow(&first);
    EXPECT_EQ(device->GetState()->GetLastError(), Gpu::Results::Ok);
    EXPECT_EQ(Record(first)->swapChain, chain);
    EXPECT_TRUE(device->created);
}

TEST_F(SwapChainTest, ViewportGoesToAttachedWindowsOnly) {
    device->AddWindow(&first);
    Renderer::ViewportRect rect;
    rect.x = 5;
    rect.y = 6;
    rect.width = 70;
    rect.height = 80;
    // For a window that is not attached the device's own viewport still changes, but the window's
    // stays at 0.
    device->SetViewport(&second, rect);
    EXPECT_EQ(device->viewport.width, 70);
    EXPECT_EQ(second.viewport.width, 0);
    device->SetViewport(&first, rect);
    EXPECT_EQ(first.viewport.height, 80);
    Gpu::Viewport set;
    // On input the count is the room in the array, here one viewport; on return it holds the
    // number written.
    uint32_t count = 1;
    device->GetImmediateContext()->RSGetViewports(&count, &set);
    EXPECT_EQ(set.topLeftX, 5.0f);
    EXPECT_EQ(set.height, 80.0f);
}

TEST_F(SwapChainTest, AWindowWithoutSwapChainStaysAttachedWithAnEmptyScreen) {
    // With the device shut down there is nothing to make a swap chain from. The window is still
    // listed, presenting it does nothing, and binding it reports failure.
    device->Shutdown();
    device->AddWindow(&first);
    EXPECT_TRUE(device->IsAttached(&first));
    EXPECT_EQ(first.screen.width, 0);
    EXPECT_EQ(first.screen.height, 0);
    device->PresentWindow(&first);
    EXPECT_FALSE(device->BindWindowTarget(&first));
    device->RemoveWindow(&first);
}

TEST_F(SwapChainTest, RenderingResumesAfterTheDeviceIsRemovedMidFrame) {
    auto holder = std::make_unique<GpuHolder>();
    ASSERT_NE(holder->texture, nullptr);
    device->AddWindow(&first);
    device->AddWindow(&second);
    // A size other than the 640 by 480 default, so the checks after recovery can tell a kept size
    // from one queried afresh.
    ASSERT_TRUE(device->ResizeWindow(&second, 200, 100));
    Fill(first, 1, 0, 0);

    RenderTest::LogCapture log;
    Gpu::TestSwitches::InjectPresentResult(Gpu::Results::DeviceRemoved);
    device->PresentWindow(&first);
    EXPECT_TRUE(log.Contains("The Direct3D device was removed."));

    ASSERT_TRUE(device->created);
    ASSERT_NE(device->GetDevice(), nullptr);
    // The render device and its state each give out a device pointer, and both must have moved to
    // the new device.
    EXPECT_EQ(device->GetDevice(), device->GetState()->GetDevice());
    EXPECT_EQ(holder->releases, 1);
    EXPECT_EQ(holder->restores, 2);
    ASSERT_NE(holder->texture, nullptr);
    EXPECT_EQ(holder->texture->GetDeviceBorrowed(), device->GetDevice());
    ASSERT_NE(Record(first)->swapChain, nullptr);
    EXPECT_EQ(Record(first)->swapChain->GetDeviceBorrowed(), device->GetDevice());
    EXPECT_EQ(second.screen.width, 200) << "each window keeps its size";
    EXPECT_EQ(Record(second)->height, 100u);

    // Green replaces the red drawn before the loss, so contents left from the old buffer could not
    // pass the check.
    Fill(first, 0, 1, 0);
    Fill(second, 0, 0, 1);
    device->PresentWindow(&first);
    device->PresentWindow(&second);
    EXPECT_EQ(BackBufferTexel(first)[1], 255);
    EXPECT_EQ(BackBufferTexel(second)[2], 255);
    holder.reset();
}

TEST_F(SwapChainTest, AFailedRecreationShutsTheDeviceDownCleanly) {
    auto holder = std::make_unique<GpuHolder>();
    device->AddWindow(&first);
    Gpu::SystemDescription none = Gpu::DefaultSystemDescription();
    // With both levels at 0 neither kind of device can be created, so the recovery started by the
    // removed present fails. The description is changed only now because SetUp needed a working
    // one.
    none.hardwareLevel = 0;
    none.warpLevel = 0;
    Gpu::SetSystemDescription(none);
    Gpu::TestSwitches::InjectPresentResult(Gpu::Results::DeviceRemoved);
    device->PresentWindow(&first);
    EXPECT_FALSE(device->created);
    EXPECT_EQ(device->GetDevice(), nullptr);
    // The holder was released with the old device, and its restore either did not run or found no
    // device.
    EXPECT_EQ(holder->texture, nullptr);
    EXPECT_FALSE(device->ClearColor(Math3D::Color(1, 0, 0, 1)));
    EXPECT_FALSE(device->BindWindowTarget(&first));
    // Presenting without a device has to be harmless and must not raise a second alert, which the
    // count of one below confirms.
    device->PresentWindow(&first);
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], "Failed creating the Direct3D device.");
    // TearDown fails on any alert still in the list, so the expected one is removed here.
    alerts.messages.clear();
    holder.reset();
}

// The uid the next GPU object takes: objects made in between are the difference.
static uint64_t SwapChainTestNextUid(RenderDeviceDX* device) {
    Gpu::Texture2DDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    Gpu::Texture2D* probe = nullptr;
    // Zero stands for failure; the test rejects it for its starting value.
    if (Gpu::Failed(device->GetDevice()->CreateTexture2D(&desc, nullptr, &probe)) || !probe)
        return 0;
    // The probe takes a uid itself, so the difference between two calls is the number of objects
    // made in between plus one. If the first probe gets 10 and a window makes four objects, the
    // next probe gets 15. The extra one is in both differences the test compares, so it cancels
    // out.
    const uint64_t uid = probe->Uid();
    probe->Release();
    return uid;
}

TEST_F(SwapChainTest, AttachingAtAGivenSizeMakesTheWindowBuffersOnceAtThatSize) {
    const uint64_t start = SwapChainTestNextUid(device);
    device->AddWindow(&first);
    const uint64_t afterPlain = SwapChainTestNextUid(device);
    // Both dimensions differ from the default client size, so buffers first made at that size and
    // then resized would show up as extra uids.
    device->AddWindowSized(&second, 1262, 675);
    const uint64_t afterSized = SwapChainTestNextUid(device);
    ASSERT_NE(0u, start);
    // One swap chain with its views, as a plain attachment makes, not a
    // client-sized set first and a resized one after it.
    EXPECT_EQ(afterPlain - start, afterSized - afterPlain);
    EXPECT_EQ(1262, second.screen.width);
    EXPECT_EQ(675, second.screen.height);
    EXPECT_EQ(675u, Record(second)->height);
    Gpu::Texture2D* buffer = nullptr;
    // The texture itself is asked for its size, since the record and the window could hold the
    // right numbers over a buffer of another size.
    ASSERT_TRUE(Gpu::Succeeded(Record(second)->swapChain->GetBuffer(0, &buffer)));
    Gpu::Texture2DDesc desc;
    buffer->GetDesc(&desc);
    buffer->Release();
    EXPECT_EQ(1262u, desc.width);
    EXPECT_EQ(675u, desc.height);
    // Attaching again only resizes.
    EXPECT_EQ(device->attachedWindows.IndexOf(&second), device->AddWindowSized(&second, 320, 200));
    EXPECT_EQ(320, second.screen.width);
    // Drawing and reading back shows that the views were rebuilt along with the resized buffers.
    Fill(second, 0, 1, 0);
    EXPECT_EQ(255, BackBufferTexel(second)[1]);
}
