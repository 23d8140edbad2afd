// What the headset mode needs of the GPU layer: sRGB chains stored typeless and drawn through plain
// views, float depth, the frame latency, two-buffer swap chains, adapter ids and failure switches.
#include <cstring>

#include "GpuFixture.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/TextureBlit.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

using HeadsetSupportTest = GpuTest;

namespace {
// The caller owns the one reference returned. A failed creation is only recorded here and does not
// stop the test, so callers check the result with ASSERT_NE before using it.
Texture2D* MakeHeadsetTexture(Device* device, uint32_t size, Format format, uint32_t bind) {
    Texture2DDesc desc;
    desc.width = size;
    desc.height = size;
    desc.format = format;
    desc.bindFlags = bind;
    Texture2D* texture = nullptr;
    EXPECT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &texture));
    return texture;
}
}  // namespace

TEST_F(HeadsetSupportTest, TypelessRgbaTakesPlainAndSrgbViewsOnlyWithADescription) {
    Texture2D* texture =
        MakeHeadsetTexture(device, 8, Format::R8G8B8A8Typeless, Bind::RenderTarget | Bind::ShaderResource);
    ASSERT_NE(texture, nullptr);
    RenderTargetView* view = nullptr;
    // Without a description the view would have to take the texture's own format, and a typeless
    // format does not say how its bits are read, so the call has to be refused.
    EXPECT_EQ(Results::InvalidArg, device->CreateRenderTargetView(texture, nullptr, &view));
    struct Case {
        Format format;
        Result expected;
    };
    // The first two formats belong to the typeless texture's own family. The typeless format is no
    // view format even when named outright, and R32Float is refused although its texels are also
    // 32 bits wide.
    const Case cases[] = {{Format::R8G8B8A8Unorm, Results::Ok},
                          {Format::R8G8B8A8UnormSrgb, Results::Ok},
                          {Format::R8G8B8A8Typeless, Results::InvalidArg},
                          {Format::R32Float, Results::InvalidArg}};
    for (const Case& c : cases) {
        RenderTargetViewDesc desc;
        desc.format = c.format;
        desc.dimension = ViewDimension::Texture2D;
        RenderTargetView* made = nullptr;
        EXPECT_EQ(c.expected, device->CreateRenderTargetView(texture, &desc, &made))
            << static_cast<int>(c.format);
        SafeRelease(made);
    }
    // Drawn through the plain view, the bytes read back unchanged.
    RenderTargetViewDesc plain;
    plain.format = Format::R8G8B8A8Unorm;
    plain.dimension = ViewDimension::Texture2D;
    ASSERT_EQ(Results::Ok, device->CreateRenderTargetView(texture, &plain, &view));
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    context->ClearRenderTargetView(view, colour);
    Texture2DDesc stagingDesc;
    texture->GetDesc(&stagingDesc);
    // Size and the other fields come from the texture so that CopyResource finds matching
    // resources. The format becomes the plain member of the same family, and the bind flags are
    // cleared because a staging texture is only copied to and mapped.
    stagingDesc.format = Format::R8G8B8A8Unorm;
    stagingDesc.usage = Usage::Staging;
    stagingDesc.bindFlags = 0;
    stagingDesc.cpuAccessFlags = CpuAccess::Read;
    Texture2D* staging = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&stagingDesc, nullptr, &staging));
    context->CopyResource(staging, texture);
    MappedSubresource mapped;
    ASSERT_EQ(Results::Ok, context->Map(staging, 0, MapType::Read, 0, &mapped));
    const uint8_t* texel = static_cast<const uint8_t*>(mapped.data);
    // The clear values scale to 63.75, 127.5 and 191.25, and the tolerance of 1 covers either
    // rounding. Had the write been sRGB encoded, 0.25 would have come out near 137 instead of 64.
    EXPECT_NEAR(64, texel[0], 1);
    EXPECT_NEAR(128, texel[1], 1);
    EXPECT_NEAR(191, texel[2], 1);
    context->Unmap(staging, 0);
    staging->Release();
    view->Release();
    texture->Release();
}

TEST_F(HeadsetSupportTest, FloatDepthTargetClearsAndTests) {
    Texture2D* depth = MakeHeadsetTexture(device, 16, Format::D32Float, Bind::DepthStencil);
    ASSERT_NE(depth, nullptr);
    DepthStencilView* view = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateDepthStencilView(depth, nullptr, &view));
    depth->Release();  // the view keeps it
    Target colour = MakeTarget(16, 16);
    context->OMSetRenderTargets(1, &colour.view, view);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(colour.view, black);
    // A near depth of 0 keeps the triangle at depth 0.5 out.
    context->ClearDepthStencilView(view, ClearFlag::Depth | ClearFlag::Stencil, 0.0f, 0);
    SetViewport(0, 0, 16, 16);
    SetColour(1, 1, 1, 1);
    Bind(solid);
    // The corners reach 3, twice the viewport's extent from -1, so this one triangle covers the
    // whole viewport: its long edge just passes through (1, 1).
    DrawTriangles({-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
    std::vector<uint8_t> image = ReadBack(colour.texture);
    // The draw colour is white, so a red byte of 0 at the first texel means that the cleared black
    // is still there.
    EXPECT_EQ(0, image[0]);
    // Only depth is cleared again. The colour target still holds black from the refused draw, so
    // anything above 0 in the next read-back comes from the second triangle, whose 0.5 now lies in
    // front of 1.0.
    context->ClearDepthStencilView(view, ClearFlag::Depth, 1.0f, 0);
    DrawTriangles({-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
    image = ReadBack(colour.texture);
    EXPECT_GT(image[0] + image[1] + image[2], 0);
    // The targets are unbound before their views are released, so the context is not left set up
    // with them.
    context->OMSetRenderTargets(0, nullptr, nullptr);
    view->Release();
    colour.Release();
}

TEST_F(HeadsetSupportTest, FrameLatencyIsKeptAndTheInterfaceQueryCanBeFailed) {
    DxgiDevice* dxgi = nullptr;
    ASSERT_EQ(Results::Ok, device->QueryDxgiDevice(&dxgi));
    EXPECT_EQ(Results::Ok, dxgi->SetMaximumFrameLatency(1));
    uint32_t frames = 0;
    dxgi->GetMaximumFrameLatency(&frames);
    EXPECT_EQ(1u, frames);
    // DXGI allows at most 16 frames, so 17 is the first value out of range. The refused call must
    // also leave the earlier 1 in place, which the check on the device below shows.
    EXPECT_EQ(Results::InvalidArg, dxgi->SetMaximumFrameLatency(17));
    dxgi->Release();
    // Read after the interface was released: the setting belongs to the device, not to the
    // interface object it was made through.
    EXPECT_EQ(1u, device->MaximumFrameLatency());

    TestSwitches::SetFailure(TestSwitches::Failure::DxgiDeviceQuery, true);
    // The pointer still holds the released interface. Clearing it lets the null check below show
    // that the failed query handed nothing out.
    dxgi = nullptr;
    EXPECT_EQ(Results::NoInterface, device->QueryDxgiDevice(&dxgi));
    EXPECT_EQ(dxgi, nullptr);
    ResetSystemDescription();
    EXPECT_EQ(Results::Ok, device->QueryDxgiDevice(&dxgi));
    dxgi->Release();
}

TEST_F(HeadsetSupportTest, AdaptersCarryTheirIdsAndSwapChainsTakeTwoBuffers) {
    Factory* factory = nullptr;
    ASSERT_EQ(Results::Ok, CreateFactory(&factory));
    Adapter* adapter = nullptr;
    ASSERT_EQ(Results::Ok, factory->EnumAdapters(0, &adapter));
    AdapterDesc desc;
    adapter->GetDesc(&desc);
    EXPECT_EQ(CurrentSystemDescription().adapters[0].luid, desc.adapterLuid);
    // Rules out that the ids above agree only because both were left at 0.
    EXPECT_NE(0u, desc.adapterLuid);
    adapter->Release();

    SwapChainDesc chainDesc;
    chainDesc.bufferDesc.width = 32;
    chainDesc.bufferDesc.height = 16;
    chainDesc.bufferDesc.format = Format::R8G8B8A8Unorm;
    chainDesc.bufferCount = 2;
    chainDesc.outputWindow = reinterpret_cast<WindowHandle>(0x5a);
    SwapChain* chain = nullptr;
    ASSERT_EQ(Results::Ok, factory->CreateSwapChain(device, &chainDesc, &chain));
    SwapChainDesc read;
    chain->GetDesc(&read);
    EXPECT_EQ(2u, read.bufferCount);
    EXPECT_EQ(32u, read.bufferDesc.width);
    chain->Release();

    // The switches fail what the headset mode's window device makes, until reset.
    TestSwitches::SetFailure(TestSwitches::Failure::SwapChain, true);
    chain = nullptr;
    EXPECT_TRUE(Failed(factory->CreateSwapChain(device, &chainDesc, &chain)));
    EXPECT_EQ(chain, nullptr);
    // Made before the view failure is switched on, because MakeTarget creates a render target view
    // itself.
    Target target = MakeTarget(4, 4);
    TestSwitches::SetFailure(TestSwitches::Failure::RenderTargetView, true);
    RenderTargetView* view = nullptr;
    EXPECT_TRUE(Failed(device->CreateRenderTargetView(target.texture, nullptr, &view)));
    // One reset clears both switches, and the same view creation that just failed has to succeed
    // again.
    ResetSystemDescription();
    EXPECT_EQ(Results::Ok, device->CreateRenderTargetView(target.texture, nullptr, &view));
    SafeRelease(view);
    target.Release();
    factory->Release();
}

TEST_F(HeadsetSupportTest, BlitStretchesTheSourceOverTheRectangle) {
    Target left = MakeTarget(4, 4);
    Target right = MakeTarget(4, 4);
    Target mirror = MakeTarget(16, 8);
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    context->ClearRenderTargetView(left.view, red);
    context->ClearRenderTargetView(right.view, blue);
    context->ClearRenderTargetView(mirror.view, grey);
    EXPECT_EQ(Results::Ok, BlitTexture(mirror.texture, Rect{0, 0, 8, 8}, left.texture));
    // The rectangle gives left, top, right and bottom, so this covers columns 8 to 15. Each 4x4
    // source is doubled in both directions to fill its 8x8 half.
    EXPECT_EQ(Results::Ok, BlitTexture(mirror.texture, Rect{8, 0, 16, 8}, right.texture));
    EXPECT_EQ(Results::InvalidArg, BlitTexture(mirror.texture, Rect{0, 0, 8, 8}, nullptr));
    const std::vector<uint8_t> image = ReadBack(mirror.texture);
    // The first and last rows at the outermost columns are the mirror's four corners. The index
    // takes rows as tightly packed at 64 bytes: row 7, column 15 starts at byte 508 of 512. Grey
    // left in a corner would fail the 255 checks, so the stretch has to reach the edges.
    for (int y : {0, 7}) {
        const uint8_t* first = &image[(y * 16 + 0) * 4];
        const uint8_t* last = &image[(y * 16 + 15) * 4];
        EXPECT_EQ(255, first[0]);
        EXPECT_EQ(0, first[2]);
        EXPECT_EQ(0, last[0]);
        EXPECT_EQ(255, last[2]);
    }
    left.Release();
    right.Release();
    mirror.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
