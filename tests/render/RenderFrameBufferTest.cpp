/*
 * Exercises RenderFrameBuffer on a GPU device: when its colour and depth targets are made, reused,
 * replaced or refused, what End binds again, how its states survive a remake, and which shader
 * samplers it feeds. Drawing goes between Begin and End, and the tests look at the result through
 * GetImpl(), the device context and texels read back. One fixture builds on the shader test base
 * and its off-screen target, the other sets up a device with a window whose back buffer must
 * return after End. In both, the buffer is destroyed before the device is torn down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "FrameTestSupport.h"
#include "ShaderTestSupport.h"
#include "Resource/ConfigFile.h"
#include "Resource/ResourceShaderHandles.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/DXUTSwapChain.h"
#include "render/RenderBufferDX.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderWindow.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

// Declares every sampler a frame buffer can feed, in registers t0 to t8.
const char* kSlotsPixel = R"(
Texture2D TextureFrameColor : register(t0);
Texture2D TextureFrameDepth : register(t1);
Texture2D TextureFrameNormal : register(t2);
Texture2D TextureFramePosition : register(t3);
Texture2D TextureFrameBloom : register(t4);
Texture2D TextureFrameShadow : register(t5);
Texture2D TextureFrameHalf : register(t6);
Texture2D TextureFrame4th : register(t7);
Texture2D TextureFrame8th : register(t8);
SamplerState SamplerFrame : register(s0);
float4 PS(float4 pos : SV_POSITION, float2 uv : TEXCOORD0) : SV_Target
{
    return TextureFrameColor.Sample(SamplerFrame, uv) + TextureFrameDepth.Sample(SamplerFrame, uv)
         + TextureFrameNormal.Sample(SamplerFrame, uv) + TextureFramePosition.Sample(SamplerFrame, uv)
         + TextureFrameBloom.Sample(SamplerFrame, uv) + TextureFrameShadow.Sample(SamplerFrame, uv)
         + TextureFrameHalf.Sample(SamplerFrame, uv) + TextureFrame4th.Sample(SamplerFrame, uv)
         + TextureFrame8th.Sample(SamplerFrame, uv);
}
)";

// Positions pass through unchanged as clip coordinates, so the tests can give triangle corners
// directly in the -1 to 1 range of the screen and need no matrices.
const char* kQuadVertex = R"(
struct VS_INPUT { float3 Position : POSITION; float2 UV : TEXCOORD0; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.UV = input.UV;
    return output;
}
)";

// Holds the buffer as a member rather than a local, so that it is also destroyed in the right
// order when an ASSERT leaves a test early.
class RenderFrameBufferTest : public ShaderTest::GpuShaderTest {
protected:
    // The buffer gives up its GPU objects first, while the base fixture's device is still there to
    // take them back.
    void TearDown() override {
        buffer.reset();
        GpuShaderTest::TearDown();
    }
    std::unique_ptr<RenderFrameBuffer> buffer;
};

// Reuse is proved in two ways: the colour texture keeps its address, and the device's count of
// live objects does not move.
TEST_F(RenderFrameBufferTest, BeginTwiceWithTheSameSizeCreatesTargetsOnce) {
    buffer = std::make_unique<RenderFrameBuffer>();
    EXPECT_EQ(buffer->kind, Context::KindBufferOrTarget);
    EXPECT_EQ(buffer->slotKind, -1);
    ASSERT_TRUE(buffer->Begin(64, 32, 0));
    RenderFrameBufferDXImpl* impl = buffer->GetImpl();
    Gpu::Texture2D* colour = impl->colourTexture;
    ASSERT_NE(colour, nullptr);
    // Counted between Begin and End, as in both later comparisons, so anything the buffer holds
    // only while it is bound is included each time.
    const size_t live = device->LiveObjectCount();
    ASSERT_TRUE(buffer->End());

    ASSERT_TRUE(buffer->Begin(64, 32, 0));
    EXPECT_EQ(impl->colourTexture, colour);
    EXPECT_EQ(device->LiveObjectCount(), live);
    buffer->End();

    Gpu::Texture2DDesc colourDesc;
    colour->GetDesc(&colourDesc);
    EXPECT_EQ(colourDesc.format, Gpu::Format::R32G32B32A32Float);
    EXPECT_EQ(colourDesc.width, 64u);
    EXPECT_EQ(colourDesc.height, 32u);
    EXPECT_EQ(colourDesc.bindFlags, Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource);
    // The typeless format is what lets one depth texture carry both a depth-stencil view and a
    // shader resource view; a plain depth format could not be sampled.
    Gpu::Texture2DDesc depthDesc;
    impl->depthTexture->GetDesc(&depthDesc);
    EXPECT_EQ(depthDesc.format, Gpu::Format::R24G8Typeless);
    EXPECT_EQ(depthDesc.bindFlags, Gpu::Bind::DepthStencil | Gpu::Bind::ShaderResource);
    EXPECT_NE(buffer->GetColourView(), nullptr);
    EXPECT_NE(buffer->GetDepthView(), nullptr);
    // No sampler description was set by the test, so these values are the ones the buffer comes
    // with.
    EXPECT_EQ(impl->samplers.desc.filter, Gpu::Filter::Anisotropic);
    EXPECT_EQ(impl->samplers.desc.maxAnisotropy, 16u);
    EXPECT_FLOAT_EQ(impl->samplers.desc.mipLodBias, 2.0f) << "the rest of the description stays";

    // Only the width changes, from 64 to 32, which must be enough to remake the targets. An equal
    // live count shows that the old set was released and not merely forgotten.
    ASSERT_TRUE(buffer->Begin(32, 32, 0));
    EXPECT_EQ(buffer->width, 32);
    EXPECT_EQ(device->LiveObjectCount(), live) << "a new size replaces the targets";
    buffer->End();
}

// MakeTarget comes before Begin because the target bound at that moment is the one End has to
// bring back.
TEST_F(RenderFrameBufferTest, DrawsIntoItsColourAndEndRestoresThePreviousTarget) {
    MakeTarget(8);
    buffer = std::make_unique<RenderFrameBuffer>();
    ASSERT_TRUE(buffer->Begin(4, 4, 0));
    // OMGetRenderTargets adds a reference to each view it hands out, so every query here is
    // followed by SafeRelease. A missed release would keep the view alive after its owner let go.
    Gpu::RenderTargetView* bound = nullptr;
    Gpu::DepthStencilView* depth = nullptr;
    context->OMGetRenderTargets(1, &bound, &depth);
    EXPECT_EQ(bound, buffer->GetImpl()->colourRenderTarget);
    EXPECT_EQ(depth, buffer->GetImpl()->depthStencilView);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(depth);
    const float green[4] = {0.0f, 0.5f, 0.0f, 1.0f};
    context->ClearRenderTargetView(buffer->GetImpl()->colourRenderTarget, green);
    ASSERT_TRUE(buffer->End());

    context->OMGetRenderTargets(1, &bound, &depth);
    EXPECT_EQ(bound, targetView);
    EXPECT_EQ(depth, nullptr) << "no depth target was bound before";
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(depth);
    // The target is 4 by 4, giving 16 texels in row order. Index 5 is x 1, y 1 (1 * 4 + 1), and
    // 0.5 is exact in a float target.
    const auto texels = FrameTest::ReadFloatTexels(device, context, buffer->GetImpl()->colourTexture);
    ASSERT_EQ(texels.size(), 16u);
    EXPECT_FLOAT_EQ(texels[5].g, 0.5f);

    // An End without a Begin changes nothing.
    EXPECT_TRUE(buffer->End());
    // Passing null for the depth view asks for the colour view alone, so there is only one
    // reference to give back.
    context->OMGetRenderTargets(1, &bound, nullptr);
    EXPECT_EQ(bound, targetView);
    Gpu::SafeRelease(bound);
}

// Covers two ways to fail, an unsupported sample count and an unusable format. Neither may disturb
// the target bound before or spoil a later Begin.
TEST_F(RenderFrameBufferTest, BeginAnswersFalseWhenTheTargetsCannotBeMade) {
    MakeTarget(8);
    buffer = std::make_unique<RenderFrameBuffer>();
    // The layer offers 1 and 4 samples only.
    EXPECT_FALSE(buffer->Begin(16, 16, 3));
    // A failed Begin must not leave a half-made set behind, since a later call could take it for a
    // usable one.
    EXPECT_EQ(buffer->GetImpl()->colourRenderTarget, nullptr);
    Gpu::RenderTargetView* bound = nullptr;
    context->OMGetRenderTargets(1, &bound, nullptr);
    EXPECT_EQ(bound, targetView) << "nothing is bound in place of the current target";
    Gpu::SafeRelease(bound);
    // End after a failed Begin has nothing to restore and still answers true, so a caller may pair
    // the two calls without checking.
    EXPECT_TRUE(buffer->End());
    // If the failed attempt had been remembered as the current size, this call would take the
    // reuse path and wrongly answer true.
    EXPECT_FALSE(buffer->Begin(16, 16, 3)) << "the same size is tried again";

    Gpu::Texture2DDesc unusable;
    unusable.width = 16;
    unusable.height = 16;
    unusable.format = Gpu::Format::D24UnormS8Uint;  // no colour target can be made from a depth format
    unusable.bindFlags = Gpu::Bind::RenderTarget;
    EXPECT_FALSE(buffer->BeginWithDescription(16, 16, unusable));

    // The size is again 16 by 16, as in the failures above, so only the sample count and the
    // format differ. A failure must not block the same size for good.
    ASSERT_TRUE(buffer->Begin(16, 16, 0)) << "a later good size works";
    buffer->End();
}

// Walks through the life of the device objects: states at construction, targets at the first
// Begin, everything gone after release, and everything back after restore.
TEST_F(RenderFrameBufferTest, RestoreRemakesTheTargetsAndTheStatesWithThem) {
    buffer = std::make_unique<RenderFrameBuffer>();
    RenderFrameBufferDXImpl* impl = buffer->GetImpl();
    EXPECT_NE(impl->solidRasterizer.state, nullptr) << "made at construction";
    EXPECT_NE(impl->blend.state, nullptr);
    EXPECT_TRUE(buffer->RestoreDeviceObjects());
    EXPECT_EQ(impl->colourTexture, nullptr) << "a buffer never begun creates nothing";

    ASSERT_TRUE(buffer->Begin(8, 8, 0));
    buffer->End();
    EXPECT_NE(impl->solidRasterizer.state, nullptr) << "made again with the targets";
    EXPECT_NE(impl->wireframeRasterizer.state, nullptr);
    EXPECT_NE(impl->blend.state, nullptr);
    EXPECT_EQ(impl->depthStencil.state, nullptr) << "the depth-stencil object is never made";

    // Release drops both targets and states. From here until RestoreDeviceObjects, Begin must
    // answer false even for the unchanged size of 8 by 8.
    EXPECT_TRUE(buffer->ReleaseDeviceObjects());
    EXPECT_EQ(impl->colourTexture, nullptr);
    EXPECT_EQ(impl->solidRasterizer.state, nullptr);
    EXPECT_FALSE(buffer->Begin(8, 8, 0)) << "released targets are not drawn into";
    // Restore takes no size, so the buffer has to remake its targets from what it kept of the
    // earlier Begin.
    EXPECT_TRUE(buffer->RestoreDeviceObjects());
    EXPECT_NE(impl->colourTexture, nullptr);
    EXPECT_NE(impl->solidRasterizer.state, nullptr);
    EXPECT_NE(impl->blend.state, nullptr);
    // Looks at a high slot to show that restoring fills the sampler array well beyond its first
    // entry.
    EXPECT_NE(impl->samplers.samplers[15], nullptr);
}

TEST_F(RenderFrameBufferTest, ItsStatesDrawBackFacingTrianglesAfterTheTargetsWereRemade) {
    // The buffer's rasterizer culls nothing; the pipeline's default culls
    // counter-clockwise triangles, so a lost rasterizer shows as a black target.
    WriteShader("Quad", kQuadVertex,
                "float4 PS(float4 pos : SV_POSITION, float2 uv : TEXCOORD0) : SV_Target "
                "{ return float4(1, 1, 1, 1); }");
    // WriteShader has to run before Load, which looks the program up by the name just written.
    Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Quad"), InternString("Quad")));
    ShaderProgram* program = handle.GetProgram();
    VertexBuffer quad;
    quad.SetProgram(program);
    // Allocate comes before the corner writes because AttributeAddress points into the vertex
    // storage. UV is left unwritten, as this pixel shader never reads it.
    quad.GetImpl()->Allocate(3);
    // One oversized triangle covers the whole target: its long edge runs from (3, -1) to (-1, 3)
    // and passes exactly through the top right corner (1, 1).
    const float corners[3][3] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};  // counter-clockwise on screen
    for (int v = 0; v < 3; ++v)
        std::memcpy(quad.GetImpl()->AttributeAddress(v, InternString("Position")), corners[v],
                    sizeof corners[v]);

    buffer = std::make_unique<RenderFrameBuffer>();
    ASSERT_TRUE(buffer->Begin(4, 4, 0));
    buffer->End();
    ASSERT_TRUE(buffer->Begin(8, 8, 0));  // new size: targets released and made again
    Gpu::Viewport viewport{0, 0, 8, 8, 0, 1};
    context->RSSetViewports(1, &viewport);
    const float black[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(buffer->GetImpl()->colourRenderTarget, black);
    // Depth 1 is the far end of the range, so the triangle at depth 0 passes the default less
    // comparison. Leftover depth could otherwise reject it and look like a lost rasterizer.
    context->ClearDepthStencilView(buffer->GetImpl()->depthStencilView, Gpu::ClearFlag::Depth, 1.0f, 0);
    program->GetImpl()->Bind();
    program->GetImpl()->CommitConstants();
    // Must come before the draw, so that the buffer's no-cull rasterizer is in force when the
    // counter-clockwise triangle arrives.
    buffer->ApplyStates();
    quad.GetImpl()->Draw(3, PrimitiveTriangleList);
    buffer->End();
    const auto texels = FrameTest::ReadFloatTexels(device, context, buffer->GetImpl()->colourTexture);
    // 8 by 8 gives 64 texels, and index 9 is x 1, y 1. It is white if the triangle was drawn and
    // black if it was culled.
    ASSERT_EQ(texels.size(), 64u);
    EXPECT_FLOAT_EQ(texels[9].r, 1.0f);
}

// Checks the whole mapping from slotKind to samplers by reading the pixel shader's slots after
// ApplyShaderConstants; nothing is drawn.
TEST_F(RenderFrameBufferTest, SlotKindsFeedTheirSamplers) {
    WriteShader("Slots", kQuadVertex, kSlotsPixel);
    Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Slots"), InternString("Slots")));
    ShaderProgram* program = handle.GetProgram();
    ShaderObjectPixel* pixel = program->GetImpl()->GetPixelObject();
    buffer = std::make_unique<RenderFrameBuffer>();
    ASSERT_TRUE(buffer->Begin(4, 4, 0));
    buffer->End();
    Gpu::ShaderResourceView* colour = buffer->GetColourView();
    Gpu::ShaderResourceView* depth = buffer->GetDepthView();

    // One row of the table: a slotKind, the PBR setting, and one character per register for the
    // view that should end up there.
    struct Case {
        int kind;
        bool pbr;
        // The view expected in t0..t8 ('c' colour, 'd' depth, '-' nothing).
        const char* slots;
    };
    // Kind 0 is the only one to fill two slots: "cd-------" means colour in t0 and depth in t1.
    // Kind 3 depends on the setting, going to the bloom sampler in t4 without PBR and to the
    // shadow sampler in t5 with it. Kind 7 feeds depth alone, while 8 and -2 match no sampler and
    // leave all nine slots empty.
    const Case cases[] = {
        {-1, false, "c--------"}, {0, false, "cd-------"}, {1, false, "--c------"}, {2, false, "---c-----"},
        {3, false, "----c----"},  {3, true, "-----c---"},  {4, false, "------c--"}, {5, false, "-------c-"},
        {6, false, "--------c"},  {7, false, "-c-------"}, {8, false, "---------"}, {-2, false, "---------"},
    };
    Resource::PropertyConfig& config = Resource::ConfigFile::Instance().GetConfig();
    // The configuration is one shared instance, so the old value is kept and put back after the
    // loop; otherwise later tests would run with the last row's setting.
    const bool savedPbr = config.renderPBR.value;
    for (const Case& c : cases) {
        // Without this, views set by the previous row would stay in their slots and make the '-'
        // entries fail.
        pixel->ClearTextureSlots();
        buffer->slotKind = c.kind;
        config.renderPBR.value = c.pbr;  // the value alone, without reloading the shader set
        buffer->ApplyShaderConstants(*program);
        for (int slot = 0; slot < 9; ++slot) {
            Gpu::ShaderResourceView* expected = c.slots[slot] == 'c'   ? colour
                                                : c.slots[slot] == 'd' ? depth
                                                                       : nullptr;
            EXPECT_EQ(pixel->textureSlots[slot], expected)
                << "kind " << c.kind << " pbr " << c.pbr << " t" << slot;
        }
    }
    config.renderPBR.value = savedPbr;
    // A slot keeps the view it was given alive, so the buffer's views are taken out before
    // teardown.
    pixel->ClearTextureSlots();
}

TEST_F(RenderFrameBufferTest, ADeletedBufferInATextureSlotIsNotReadByTheNextDraw) {
    // The slot is set once and never again, as the camera's shadow map is
    // set only while one is ready; the buffer that made it goes first.
    MakeTarget(8);
    WriteShader("Slots", kQuadVertex, kSlotsPixel);
    Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Slots"), InternString("Slots")));
    ShaderProgram* program = handle.GetProgram();
    ShaderObjectPixel* pixel = program->GetImpl()->GetPixelObject();
    // ApplyStates is not called in this test, so the draw uses the default rasterizer, and the
    // corners have to be listed clockwise.
    VertexBuffer quad;
    quad.SetProgram(program);
    quad.GetImpl()->Allocate(3);
    const float corners[3][3] = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};  // clockwise: not culled
    for (int v = 0; v < 3; ++v)
        std::memcpy(quad.GetImpl()->AttributeAddress(v, InternString("Position")), corners[v],
                    sizeof corners[v]);

    buffer = std::make_unique<RenderFrameBuffer>();
    ASSERT_TRUE(buffer->Begin(4, 4, 0));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    context->ClearRenderTargetView(buffer->GetImpl()->colourRenderTarget, green);
    buffer->End();
    Gpu::Viewport viewport{0, 0, 8, 8, 0, 1};
    context->RSSetViewports(1, &viewport);
    // From here the slot must hold its own reference to the view, because the buffer that made it
    // is destroyed next.
    ASSERT_TRUE(program->SetTexture(InternString("TextureFrameShadow"), buffer->GetColourView()));
    const size_t withBuffer = device->LiveObjectCount();
    buffer.reset();
    EXPECT_LT(device->LiveObjectCount(), withBuffer) << "the buffer's own objects went";

    // The slot is bound twice without being set again, so a reference used up by the first draw
    // would show in the second.
    for (int frame = 0; frame < 2; ++frame) {
        program->GetImpl()->Bind();
        program->GetImpl()->CommitConstants();
        pixel->BindTextures();
        quad.GetImpl()->Draw(3, PrimitiveTriangleList);
    }
    const std::vector<uint8_t> image = ReadBack();
    // Index 1 is the green channel. The shader adds nine samples, but empty slots read as zero, so
    // only the shadow sampler contributes. The source is one flat colour, so the unwritten UV
    // values do not matter.
    EXPECT_GT(Pixel(image, 4, 4)[1], 200) << "the slot still shows what it was given";

    // Replacing the view gives the old one back; nothing of the buffer stays.
    const size_t before = device->LiveObjectCount();
    // Emptying the slot is not enough by itself: the device context still refers to the view until
    // BindTextures binds nothing in its place. Only then can the live count fall.
    ASSERT_TRUE(program->SetTexture(InternString("TextureFrameShadow"), nullptr));
    pixel->BindTextures();
    EXPECT_LT(device->LiveObjectCount(), before);
}

// A missing file and a null name both answer false and leave usesTargetTexture unset, so a failed
// call does not switch the buffer over to a texture.
TEST_F(RenderFrameBufferTest, SetTargetTextureKeepsTheTextureOrAnswersFalseForAMissingOne) {
    buffer = std::make_unique<RenderFrameBuffer>();
    ShaderTest::LogCapture log;
    EXPECT_FALSE(buffer->SetTargetTexture("textures/no-such-picture.png"));
    EXPECT_FALSE(buffer->SetTargetTexture(nullptr));
    EXPECT_FALSE(buffer->GetImpl()->usesTargetTexture);

    // A name beginning with "*" is a blank texture the texture pool makes.
    ASSERT_TRUE(buffer->SetTargetTexture("*Target"));
    EXPECT_NE(buffer->GetImpl()->targetTexture.GetTexture(), nullptr);
    EXPECT_TRUE(buffer->GetImpl()->usesTargetTexture);
    EXPECT_EQ(buffer->GetImpl()->samplers.desc.filter, Gpu::Filter::Anisotropic);
    EXPECT_NE(buffer->GetImpl()->samplers.samplers[0], nullptr) << "the samplers are made at once";
}

// With the desktop device and a window: End gives the window its back buffer back.
class RenderFrameBufferWindowTest : public ::testing::Test {
protected:
    // Contexts left by an earlier test are destroyed before new ones are created, and the device
    // has to exist before the window is added to it.
    void SetUp() override {
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        Context::Context::Create();
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        ASSERT_TRUE(device->CreateDevice());
        // An invented handle value. The tests pass the same handle to Find to reach the window's
        // swap chain record.
        window.SetHandle(reinterpret_cast<void*>(uintptr_t(0x4000)));
        device->AddWindowSized(&window, 64, 48);
    }
    // Goes from user to owner: the buffer, then the remaining device objects, then the device, and
    // last the contexts the device pointer came from.
    void TearDown() override {
        buffer.reset();
        Context::Context::ReleaseDeviceObjects(0);
        if (device)
            device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }
    // Not owned here: the pointer is fetched from Context, and DestroyAll follows its last use.
    RenderDeviceDX* device = nullptr;
    RenderWindow window;
    std::unique_ptr<RenderFrameBuffer> buffer;
};

// Unlike the off-screen test, a depth view is bound before Begin, so both halves of the saved pair
// must come back.
TEST_F(RenderFrameBufferWindowTest, EndRestoresTheWindowBackBufferAndItsDepth) {
    ASSERT_TRUE(device->BindWindowTarget(&window));
    // The record holds the window's own colour and depth views, which serve as the expected values
    // after End.
    DXUTSwapChain* record = device->GetState()->GetSwapChains().Find(window.GetHandle());
    ASSERT_NE(record, nullptr);
    Gpu::DeviceContext* context = device->GetImmediateContext();

    buffer = std::make_unique<RenderFrameBuffer>();
    ASSERT_TRUE(buffer->Begin(32, 32, 0));
    Gpu::RenderTargetView* bound = nullptr;
    Gpu::DepthStencilView* depth = nullptr;
    context->OMGetRenderTargets(1, &bound, &depth);
    EXPECT_EQ(bound, buffer->GetImpl()->colourRenderTarget);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(depth);
    ASSERT_TRUE(buffer->End());

    context->OMGetRenderTargets(1, &bound, &depth);
    EXPECT_EQ(bound, record->renderTargetView);
    EXPECT_EQ(depth, record->depthView);
    Gpu::SafeRelease(bound);
    Gpu::SafeRelease(depth);
    EXPECT_EQ(buffer->GetImpl()->savedRenderTarget, nullptr) << "the saved pair is given back";
}

TEST_F(RenderFrameBufferWindowTest, BeginColourBindsNoDepthAndEndRestoresTheWindowsDepth) {
    ASSERT_TRUE(device->BindWindowTarget(&window));
    DXUTSwapChain* record = device->GetState()->GetSwapChains().Find(window.GetHandle());
    ASSERT_NE(record, nullptr);
    Gpu::DeviceContext* context = device->GetImmediateContext();
    buffer = std::make_unique<RenderFrameBuffer>();
    // Begin and BeginColour on one buffer in turn: the same targets, with and without depth.
    for (const bool colourOnly : {true, false, true}) {
        // The size stays at 32 by 32 while the mode goes from colour only to full and back, so
        // both switches happen on targets that already exist.
        ASSERT_TRUE(colourOnly ? buffer->BeginColour(32, 32) : buffer->Begin(32, 32, 0)) << colourOnly;
        Gpu::RenderTargetView* bound = nullptr;
        Gpu::DepthStencilView* depth = nullptr;
        context->OMGetRenderTargets(1, &bound, &depth);
        EXPECT_EQ(bound, buffer->GetImpl()->colourRenderTarget) << colourOnly;
        EXPECT_EQ(depth, colourOnly ? nullptr : buffer->GetImpl()->depthStencilView) << colourOnly;
        EXPECT_NE(buffer->GetImpl()->depthStencilView, nullptr) << "the depth target is still made";
        Gpu::SafeRelease(bound);
        Gpu::SafeRelease(depth);
        ASSERT_TRUE(buffer->End());
        context->OMGetRenderTargets(1, &bound, &depth);
        EXPECT_EQ(bound, record->renderTargetView) << colourOnly;
        // BeginColour binds no depth of its own, yet it must still save the window's depth view,
        // or End would have nothing to bind here.
        EXPECT_EQ(depth, record->depthView) << colourOnly;
        Gpu::SafeRelease(bound);
        Gpu::SafeRelease(depth);
    }
}

// RenderBufferDX answers the same calls as a frame buffer. No window target is bound in this test,
// and each call still answers true, with only width and height taken from Begin.
TEST_F(RenderFrameBufferWindowTest, BackBufferTargetOnlyRecordsItsSize) {
    RenderBufferDX backBuffer;
    EXPECT_EQ(backBuffer.kind, Context::KindBufferOrTarget);
    EXPECT_TRUE(backBuffer.Begin(1280, 716, 4));
    EXPECT_EQ(backBuffer.width, 1280);
    EXPECT_EQ(backBuffer.height, 716);
    EXPECT_TRUE(backBuffer.End());
    EXPECT_TRUE(backBuffer.ReleaseDeviceObjects());
    EXPECT_TRUE(backBuffer.RestoreDeviceObjects());
}

}  // namespace
