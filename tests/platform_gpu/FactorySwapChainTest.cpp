// The display side: adapters and outputs from the system description, device
// creation per driver type, swap chains per window and present results.
#include "GpuFixture.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/GraphicsHost.h"
#include "platform/gpu/SwapChain.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

// Both hooks reset the system description because it lives outside the fixture: a description set
// by one test would otherwise still hold for the next. TearDown also runs after a failed ASSERT
// has left a test body early. No device is made here, so each test creates and releases its own.
class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSystemDescription(); }
    void TearDown() override { ResetSystemDescription(); }
};

TEST_F(FactoryTest, DefaultSystemHasOneHardwareAdapterWithOneOutput) {
    Factory* factory = nullptr;
    ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    Adapter* adapter = nullptr;
    ASSERT_EQ(Results::Ok, factory->EnumAdapters(0, &adapter));
    AdapterDesc desc;
    adapter->GetDesc(&desc);
    EXPECT_EQ(0u, desc.flags & AdapterFlag::Software);
    EXPECT_NE(0, desc.description[0]);
    Output* output = nullptr;
    ASSERT_EQ(Results::Ok, adapter->EnumOutputs(0, &output));
    Output* none = nullptr;
    EXPECT_EQ(Results::NotFound, adapter->EnumOutputs(1, &none));
    Adapter* second = nullptr;
    EXPECT_EQ(Results::NotFound, factory->EnumAdapters(1, &second));

    uint32_t count = 0;
    // The null mode pointer asks for the number of modes alone, which then sizes the vector.
    ASSERT_EQ(Results::Ok,
              output->GetDisplayModeList(Format::R8G8B8A8Unorm, EnumModes::Scaling, &count, nullptr));
    ASSERT_GT(count, 1u);
    std::vector<ModeDesc> modes(count);
    // room goes in as the capacity of the array and comes back as the number of modes written. One
    // slot too few gives MoreData with room unchanged, and exactly count slots give Ok. Together
    // the two calls show that the list has count modes with flags 0 as well as with Scaling.
    uint32_t room = count - 1;
    EXPECT_EQ(Results::MoreData, output->GetDisplayModeList(Format::R8G8B8A8Unorm, 0, &room, modes.data()));
    EXPECT_EQ(count - 1, room);
    room = count;
    EXPECT_EQ(Results::Ok, output->GetDisplayModeList(Format::R8G8B8A8Unorm, 0, &room, modes.data()));
    EXPECT_EQ(60u, modes[0].refreshRate.numerator);
    // Starts at 5 so that the zero below must have been written by the call. A format without
    // display modes is a success with an empty list, not an error.
    uint32_t srgb = 5;
    EXPECT_EQ(Results::Ok, output->GetDisplayModeList(Format::R8G8B8A8UnormSrgb, 0, &srgb, nullptr));
    EXPECT_EQ(0u, srgb);
    output->Release();
    adapter->Release();
    factory->Release();
}

TEST_F(FactoryTest, TestsCanConfigureTwoIdenticalAdaptersOrAWarpAdapterWithoutOutputs) {
    SystemDescription twin = DefaultSystemDescription();
    twin.adapters.push_back(twin.adapters.front());
    SetSystemDescription(twin);
    Factory* factory = nullptr;
    ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    AdapterDesc first, second;
    Adapter* a = nullptr;
    Adapter* b = nullptr;
    ASSERT_EQ(Results::Ok, factory->EnumAdapters(0, &a));
    ASSERT_EQ(Results::Ok, factory->EnumAdapters(1, &b));
    a->GetDesc(&first);
    b->GetDesc(&second);
    // Wrapping both arrays in strings compares their characters; comparing the arrays themselves
    // would compare addresses.
    EXPECT_EQ(std::u16string(first.description), std::u16string(second.description));
    a->Release();
    b->Release();

    // A Warp device lives on the software adapter, which has no outputs.
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    uint32_t level = 0;
    // No adapter is passed, so the driver type alone picks one, and the null level list leaves the
    // choice of feature level to CreateDevice. The two configured twins play no part in this.
    ASSERT_EQ(Results::Ok, CreateDevice(nullptr, DriverType::Warp, 0, nullptr, 0, &device, &level, &context));
    EXPECT_EQ(FeatureLevel::Level11_0, level);
    Adapter* warp = nullptr;
    ASSERT_EQ(Results::Ok, device->GetAdapter(&warp));
    AdapterDesc warpDesc;
    warp->GetDesc(&warpDesc);
    EXPECT_NE(0u, warpDesc.flags & AdapterFlag::Software);
    Output* output = nullptr;
    EXPECT_EQ(Results::NotFound, warp->EnumOutputs(0, &output));
    warp->Release();
    context->Release();
    // Release returns the references left. Zero after the context has gone shows that nothing else
    // still holds the device.
    EXPECT_EQ(0u, device->Release());
    factory->Release();
}

TEST_F(FactoryTest, DriverTypesAndFeatureLevelsFollowTheDescription) {
    SystemDescription system = DefaultSystemDescription();
    system.hardwareLevel = FeatureLevel::Level9_3;
    system.referenceLevel = 0;
    SetSystemDescription(system);
    // The lowest level here is 10.0, above the 9.3 of the configured hardware, so no entry can be
    // met.
    const uint32_t atLeast10[] = {FeatureLevel::Level11_0, FeatureLevel::Level10_1, FeatureLevel::Level10_0};
    Device* device = nullptr;
    EXPECT_TRUE(
        Failed(CreateDevice(nullptr, DriverType::Hardware, 0, atLeast10, 3, &device, nullptr, nullptr)));
    EXPECT_TRUE(
        Failed(CreateDevice(nullptr, DriverType::Reference, 0, atLeast10, 3, &device, nullptr, nullptr)));
    // The failed calls must leave the pointer null, so there is nothing to release before it is
    // used again.
    EXPECT_EQ(nullptr, device);
    const uint32_t all[] = {FeatureLevel::Level11_0, FeatureLevel::Level10_0, FeatureLevel::Level9_3};
    uint32_t level = 0;
    // The first two entries are beyond the hardware and the third matches, so level comes back as
    // 9.3. With a null context argument the caller owns the device reference only.
    ASSERT_EQ(Results::Ok, CreateDevice(nullptr, DriverType::Hardware, 0, all, 3, &device, &level, nullptr));
    EXPECT_EQ(FeatureLevel::Level9_3, level);
    EXPECT_EQ(0u, device->Release());

    // An adapter that cannot make a device fails on its own; an adapter needs driver type Unknown.
    system = DefaultSystemDescription();
    system.adapters.front().canCreateDevice = false;
    SetSystemDescription(system);
    Factory* factory = nullptr;
    ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    Adapter* adapter = nullptr;
    ASSERT_EQ(Results::Ok, factory->EnumAdapters(0, &adapter));
    // The null level list rules out a level mismatch, so canCreateDevice is the one setting that
    // differs from the default system.
    EXPECT_TRUE(Failed(CreateDevice(adapter, DriverType::Unknown, 0, nullptr, 0, &device, nullptr, nullptr)));
    // This adapter fails with Unknown too, so a plain Failed check would not show that the driver
    // type is what gets refused; the exact code does.
    EXPECT_EQ(Results::InvalidArg,
              CreateDevice(adapter, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, nullptr));
    adapter->Release();
    factory->Release();
}

TEST_F(FactoryTest, MissingRuntimeFailsFactoryAndDevice) {
    SystemDescription system = DefaultSystemDescription();
    system.runtimeAvailable = false;
    SetSystemDescription(system);
    Factory* factory = nullptr;
    EXPECT_EQ(Results::RuntimeMissing, CreateFactory(&factory));
    Device* device = nullptr;
    // CreateDevice is called without a factory, so it has to report the missing runtime by itself.
    EXPECT_EQ(Results::RuntimeMissing,
              CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &device, nullptr, nullptr));
}

// Adds a factory to the device and context of GpuTest. The base SetUp must run first, since Make
// needs its device, and the base TearDown must run last, since it expects every reference to the
// device to be gone. Tests therefore release their chains, buffers and views themselves.
class SwapChainTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    }
    void TearDown() override {
        SafeRelease(factory);
        // A host installed by a test is a local of that test body and no longer exists here.
        // Clearing the pointer keeps the base teardown and later tests from reaching it.
        SetGraphicsHost(nullptr);
        GpuTest::TearDown();
    }
    // The result code is dropped, so a refused description shows up as a null return. The caller
    // owns the chain. A width and height of 0 leave the size to the graphics host.
    SwapChain* Make(WindowHandle window, uint32_t width, uint32_t height) {
        SwapChainDesc desc;
        desc.bufferDesc.width = width;
        desc.bufferDesc.height = height;
        // The chain keeps reporting this sRGB format in its own description, while the texture
        // from GetBuffer reports plain RGBA8. Tests below check both sides.
        desc.bufferDesc.format = Format::R8G8B8A8UnormSrgb;
        desc.bufferCount = 2;
        desc.outputWindow = window;
        SwapChain* chain = nullptr;
        factory->CreateSwapChain(device, &desc, &chain);
        return chain;
    }
    Factory* factory = nullptr;
};

TEST_F(SwapChainTest, EachWindowHasItsOwnOffscreenBackBuffer) {
    // The addresses of two locals serve as window handles: they only have to be distinct and not
    // null.
    int windowA = 0, windowB = 0;
    SwapChain* a = Make(&windowA, 40, 30);
    SwapChain* b = Make(&windowB, 20, 10);
    Texture2D* bufferA = nullptr;
    Texture2D* bufferB = nullptr;
    ASSERT_EQ(Results::Ok, a->GetBuffer(0, &bufferA));
    ASSERT_EQ(Results::Ok, b->GetBuffer(0, &bufferB));
    Texture2DDesc desc;
    bufferA->GetDesc(&desc);
    EXPECT_EQ(40u, desc.width);
    EXPECT_EQ(30u, desc.height);
    EXPECT_EQ(Format::R8G8B8A8Unorm, desc.format);  // back buffers are plain RGBA8
    RenderTargetView* view = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateRenderTargetView(bufferA, nullptr, &view));
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(view, green);
    EXPECT_EQ(Results::Ok, a->Present(0, 0));
    EXPECT_EQ(1u, a->PresentCount());
    EXPECT_EQ(0u, b->PresentCount());
    // Byte 1 is the green channel of the first pixel, and 1.0 is stored as 255. Reading after
    // Present also shows that presenting leaves the buffer's contents in place.
    EXPECT_EQ(255, ReadBack(bufferA)[1]);
    view->Release();
    bufferB->Release();
    bufferA->Release();
    b->Release();
    a->Release();
}

// Each ordinary Present takes the next injected result, and none of the three raises the count.
// The test present then succeeds but is not counted either, so the first real success brings the
// count from 0 to 1.
TEST_F(SwapChainTest, InjectedPresentResultsComeBackInOrderAndTestPresentsShowNothing) {
    int window = 0;
    SwapChain* chain = Make(&window, 8, 8);
    TestSwitches::InjectPresentResult(Results::PresentOccluded);
    TestSwitches::InjectPresentResult(Results::DeviceReset);
    TestSwitches::InjectPresentResult(Results::DeviceRemoved);
    EXPECT_EQ(Results::PresentOccluded, chain->Present(0, 0));
    EXPECT_EQ(Results::DeviceReset, chain->Present(0, 0));
    EXPECT_EQ(Results::DeviceRemoved, chain->Present(0, 0));
    EXPECT_EQ(Results::Ok, chain->Present(0, PresentFlag::Test));
    EXPECT_EQ(0u, chain->PresentCount());
    EXPECT_EQ(Results::Ok, chain->Present(0, 0));
    EXPECT_EQ(1u, chain->PresentCount());
    chain->Release();
}

TEST_F(SwapChainTest, ResizeRefusedWhileBackBufferIsHeld) {
    int window = 0;
    SwapChain* chain = Make(&window, 8, 8);
    Texture2D* buffer = nullptr;
    ASSERT_EQ(Results::Ok, chain->GetBuffer(0, &buffer));
    // The reference in buffer is what blocks the resize; the same kind of call succeeds once it is
    // released.
    EXPECT_EQ(Results::InvalidCall, chain->ResizeBuffers(2, 16, 16, Format::Unknown, 0));
    buffer->Release();
    // Format::Unknown keeps the current format, which is why the description below still says
    // sRGB. Width and height differ so that a mix-up of the two would show.
    ASSERT_EQ(Results::Ok, chain->ResizeBuffers(2, 16, 12, Format::Unknown, 0));
    ASSERT_EQ(Results::Ok, chain->GetBuffer(0, &buffer));
    Texture2DDesc desc;
    buffer->GetDesc(&desc);
    EXPECT_EQ(16u, desc.width);
    EXPECT_EQ(12u, desc.height);
    SwapChainDesc chainDesc;
    chain->GetDesc(&chainDesc);
    EXPECT_EQ(&window, chainDesc.outputWindow);
    EXPECT_EQ(Format::R8G8B8A8UnormSrgb, chainDesc.bufferDesc.format);
    buffer->Release();
    chain->Release();
}

TEST_F(SwapChainTest, RefusesSwapChainWithoutWindow) {
    SwapChain* chain = Make(nullptr, 8, 8);
    // Make returned null, so there is no chain to release.
    EXPECT_EQ(nullptr, chain);
}

// A window system stand-in: the tests keep running on the headless context.
class RecordingHost : public GraphicsHost {
public:
    bool MakeCurrent() override { return true; }
    // Knows a single window. For another one it returns false and leaves the outputs untouched,
    // and the swap chain falls back to its own default size.
    bool ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) override {
        if (window != known) {
            return false;
        }
        *width = 300;
        *height = 200;
        return true;
    }
    // Counts every attempt, including those it turns down. Returning false tells the swap chain
    // not to follow up with EndPresent.
    bool BeginPresent(WindowHandle window) override {
        presentedTo = window;
        ++begins;
        return showable;
    }
    void EndPresent(WindowHandle) override { ++ends; }

    WindowHandle known = nullptr;
    WindowHandle presentedTo = nullptr;
    // Starts as false so that the first present takes the refused path.
    bool showable = false;
    int begins = 0, ends = 0;
};

TEST_F(SwapChainTest, WindowSystemSizesBackBufferAndReceivesPresents) {
    int window = 0, unknown = 0;
    RecordingHost host;
    host.known = &window;
    // Installed before the chains are made so that it can answer for their 0 by 0 size.
    SetGraphicsHost(&host);
    SwapChain* sized = Make(&window, 0, 0);
    SwapChain* unsized = Make(&unknown, 0, 0);
    ASSERT_NE(nullptr, sized);
    ASSERT_NE(nullptr, unsized);
    SwapChainDesc desc;
    sized->GetDesc(&desc);
    EXPECT_EQ(300u, desc.bufferDesc.width);
    EXPECT_EQ(200u, desc.bufferDesc.height);
    unsized->GetDesc(&desc);
    // The host does not know this window, so 640 by 480 comes from the swap chain itself.
    EXPECT_EQ(640u, desc.bufferDesc.width);
    EXPECT_EQ(480u, desc.bufferDesc.height);

    // A refused present still returns Ok: begins rises to 1 and ends stays at 0.
    EXPECT_EQ(Results::Ok, sized->Present(0, 0));
    EXPECT_EQ(&window, host.presentedTo);
    EXPECT_EQ(1, host.begins);
    EXPECT_EQ(0, host.ends);  // a window that cannot be shown is not swapped
    host.showable = true;
    EXPECT_EQ(Results::Ok, sized->Present(0, 0));
    EXPECT_EQ(1, host.ends);
    EXPECT_EQ(Results::Ok, sized->Present(0, PresentFlag::Test));
    // The two ordinary presents account for both begins; the test present never asked the host.
    EXPECT_EQ(2, host.begins);  // test presents show nothing
    unsized->Release();
    sized->Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
