/*
 * Tests the full-screen quad pass of RendererFrameBase, which draws one or more source frame
 * buffers into a target through a shader program. Most tests follow one path: build the program,
 * fill a source, begin the target, draw, end the target, and read its texels or the bound state.
 * They pin down the quad's layout, the corners it keeps between draws, the order in which
 * constants are applied, and the filter chosen for scaled and unscaled passes. The quad and its
 * program live in the frames object, so settings from one draw carry over to the next within a
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FrameTestSupport.h"
#include "ShaderTestSupport.h"
#include "Resource/ConfigFile.h"
#include "foundation/Vector2.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/View.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/RendererFrameBase.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using FrameTest::Texel;

namespace {

// Top left red, top right green, bottom left blue, bottom right white.
Texel QuadrantColour(int x, int y, int size) {
    // Row 0 is the top, as in texture memory. With size 2, the texel (0, 1) is not right but is
    // bottom, which gives blue.
    const bool right = x >= size / 2;
    const bool bottom = y >= size / 2;
    if (!bottom)
        return right ? Texel{0, 1, 0, 1} : Texel{1, 0, 0, 1};
    return right ? Texel{1, 1, 1, 1} : Texel{0, 0, 1, 1};
}

// Compares floats exactly, which only suits texels that come through a pass without being blended
// with a neighbour.
bool Same(const Texel& a, const Texel& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Keeps a 2 by 2 source, a 16 by 16 target and the pass under test, with helpers to fill the one
// and check the other.
class RenderFrameProgramBufferTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        // Points the loader at the engine's own frame shaders, where DefaultFrame and FrameColor
        // are found. A test that writes its own shader has to switch the folder again.
        ShaderSource::SetShaderFolder("enginedata/hls11");
        source = std::make_unique<RenderFrameBuffer>();
        target = std::make_unique<RenderFrameBuffer>();
        frames = std::make_unique<RendererFrameBase>();
    }
    // The three objects go in the reverse order of their creation, all of them before the base
    // fixture takes the device down.
    void TearDown() override {
        frames.reset();
        target.reset();
        source.reset();
        GpuShaderTest::TearDown();
    }

    // A 2x2 source holding the four colours, sampled with clamped addressing
    // so that the corners of any picture of it show the pure colours.
    void FillSource() {
        Gpu::SamplerDesc clamped;
        clamped.addressU = clamped.addressV = clamped.addressW = Gpu::TextureAddress::Clamp;
        source->SetSamplerDescription(clamped);
        // Begin and End draw nothing here; they make the colour texture that CopyResource writes
        // into further down.
        ASSERT_TRUE(source->Begin(kSource, kSource, 0));
        source->End();
        std::vector<Texel> texels;
        for (int y = 0; y < kSource; ++y)
            for (int x = 0; x < kSource; ++x)
                texels.push_back(QuadrantColour(x, y, kSource));
        Gpu::Texture2DDesc desc;
        desc.width = desc.height = kSource;
        desc.format = Gpu::Format::R32G32B32A32Float;
        // An immutable texture takes its contents at creation and never again, so the texels must
        // be ready by now. The row pitch is the byte length of one row, here two texels.
        desc.usage = Gpu::Usage::Immutable;
        desc.bindFlags = Gpu::Bind::ShaderResource;
        Gpu::SubresourceData data;
        data.data = texels.data();
        data.rowPitch = kSource * sizeof(Texel);
        Gpu::Texture2D* picture = nullptr;
        ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &picture));
        // CopyResource needs equal sizes and formats, which holds because the buffer's colour
        // target is also a four-channel 32-bit float texture.
        context->CopyResource(source->GetImpl()->colourTexture, picture);
        picture->Release();
    }
    // Begins the target cleared to black with a whole-target viewport.
    void BeginTarget() {
        ASSERT_TRUE(target->Begin(kTarget, kTarget, 0));
        Gpu::Viewport viewport{0, 0, float(kTarget), float(kTarget), 0, 1};
        context->RSSetViewports(1, &viewport);
        // Alpha is cleared to 0 while every source texel has alpha 1, so alpha alone tells covered
        // texels from untouched ones.
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target->GetImpl()->colourRenderTarget, black);
        context->ClearDepthStencilView(target->GetImpl()->depthStencilView, Gpu::ClearFlag::Depth, 1.0f, 0);
    }
    std::vector<Texel> ReadTarget() {
        return FrameTest::ReadFloatTexels(device, context, target->GetImpl()->colourTexture);
    }
    // Corners (0.5, 0.5)-(1, 1) are the upper-right quarter of each axis: the
    // 4x4 texels at the top right of the 16x16 target. They hold the whole
    // source (its four colours at their four corners); the rest stays black.
    void ExpectUpperRightQuarter(const std::vector<Texel>& texels) {
        ASSERT_EQ(texels.size(), size_t(kTarget * kTarget));
        // Clip x 0.5 lands at (0.5 + 1) / 2 * 16 = 12, so columns 12 to 15 are inside. Rows count
        // downwards, so clip y 0.5 to 1 becomes rows 0 to 3.
        const int first = kTarget * 3 / 4;
        for (int y = 0; y < kTarget; ++y)
            for (int x = 0; x < kTarget; ++x) {
                const Texel& got = texels[size_t(y * kTarget + x)];
                const bool inside = x >= first && y < kTarget / 4;
                EXPECT_EQ(got.a, inside ? 1.0f : 0.0f) << "texel " << x << "," << y;
            }
        // The corner texels are at indices 12, 15, 60 and 63. The centre of column 12 samples at u
        // 0.125, which is 0.25 texels into the source and short of the first texel's centre at
        // 0.5, so clamping returns a pure colour.
        const int last = kTarget - 1;
        const int bottom = kTarget / 4 - 1;
        EXPECT_TRUE(Same(texels[size_t(first)], QuadrantColour(0, 0, 2))) << "top left of the source";
        EXPECT_TRUE(Same(texels[size_t(last)], QuadrantColour(1, 0, 2))) << "top right";
        EXPECT_TRUE(Same(texels[size_t(bottom * kTarget + first)], QuadrantColour(0, 1, 2))) << "bottom left";
        EXPECT_TRUE(Same(texels[size_t(bottom * kTarget + last)], QuadrantColour(1, 1, 2))) << "bottom right";
    }

    static constexpr int kSource = 2;
    static constexpr int kTarget = 16;
    std::unique_ptr<RenderFrameBuffer> source;
    std::unique_ptr<RenderFrameBuffer> target;
    std::unique_ptr<RendererFrameBase> frames;
};

// The order bottom left, top left, bottom right, top right makes two triangles that share the
// middle two vertices. V runs against y: the bottom corners have v 1, because texture rows start
// at the top.
TEST_F(RenderFrameProgramBufferTest, BuildLaysTheQuadOutAsATriangleStrip) {
    EXPECT_TRUE(frames->BuildProgram("DefaultFrame", "FrameColor"));
    ASSERT_NE(frames->program.GetProgram(), nullptr);
    VertexBufferImpl* quad = frames->program.quad.GetImpl();
    ASSERT_EQ(quad->vertexCount, 4);
    const float positions[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v) {
        const float* p = quad->AttributeAddress(v, InternString("Position"));
        const float* uv = quad->AttributeAddress(v, InternString("UV"));
        ASSERT_TRUE(p && uv);
        EXPECT_EQ(p[0], positions[v][0]);
        EXPECT_EQ(p[1], positions[v][1]);
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(uv[0], uvs[v][0]);
        EXPECT_EQ(uv[1], uvs[v][1]);
    }
}

TEST_F(RenderFrameProgramBufferTest, QuadWithCornersCoversTheUpperRightQuarterAndTheNextDrawKeepsThem) {
    ASSERT_TRUE(frames->BuildProgram("DefaultFrame", "FrameColor"));
    FillSource();
    BeginTarget();
    const Math3D::Vector2 lowerLeft(0.5f, 0.5f);
    const Math3D::Vector2 upperRight(1.0f, 1.0f);
    EXPECT_TRUE(frames->program.DrawQuad(source.get(), &lowerLeft, &upperRight));
    // End comes before the read, so the target is no longer bound for drawing when its texels are
    // fetched.
    target->End();
    ExpectUpperRightQuarter(ReadTarget());

    // BeginTarget clears the earlier picture, so what is read next comes from the second draw
    // alone. That draw names no corners, and the quad must stay where the first one put it.
    BeginTarget();
    EXPECT_TRUE(frames->program.DrawQuad(source.get()));
    target->End();
    ExpectUpperRightQuarter(ReadTarget());
}

TEST_F(RenderFrameProgramBufferTest, AProgramThatFailedToLoadDrawsNothing) {
    ShaderTest::LogCapture log;
    // BuildProgram answers true even though the pixel shader is missing, so its result says
    // nothing about success; GetProgram returning null does.
    EXPECT_TRUE(frames->BuildProgram("DefaultFrame", "NoSuchPixelShader"));
    EXPECT_EQ(frames->program.GetProgram(), nullptr);
    FillSource();
    BeginTarget();
    // DrawQuad also answers true without a program, which leaves the context's draw counter as the
    // only sign that nothing was drawn.
    const uint64_t draws = context->DrawCount();
    EXPECT_TRUE(frames->program.DrawQuad(source.get()));
    EXPECT_EQ(context->DrawCount(), draws);
    target->End();
}

// Records the order in which providers ran.
struct OrderLink : ShaderComponentLink {
    OrderLink(std::vector<int>& log, int id) : log(log), id(id) {}
    void ApplyShaderConstants(ShaderProgram&) override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

// Logs its id and then calls the base method, so the buffer still feeds its sampler while its turn
// is recorded. The log is held by reference and must outlive the spy.
struct SourceSpy : RenderFrameBuffer {
    SourceSpy(std::vector<int>& log, int id) : log(log), id(id) {}
    void ApplyShaderConstants(ShaderProgram& program) override {
        log.push_back(id);
        RenderFrameBuffer::ApplyShaderConstants(program);
    }
    std::vector<int>& log;
    int id;
};

TEST_F(RenderFrameProgramBufferTest, ParentLinksRunBeforeTheInputsInOrder) {
    ASSERT_TRUE(frames->BuildProgram("DefaultFrame", "FrameColor"));
    std::vector<int> order;
    OrderLink outer(order, 1);
    OrderLink inner(order, 2);
    ShaderComponentLinkSet outerSet;
    outerSet.Add(&outer);
    // Naming outerSet as the parent chains the two sets. The outermost provider runs first, so an
    // inner one can replace what it set.
    ShaderComponentLinkSet parent(&outerSet);
    parent.Add(&inner);
    SourceSpy first(order, 3);
    // This input never gets a Begin and so has no targets, yet its constants are still applied in
    // turn.
    SourceSpy second(order, 4);
    ASSERT_TRUE(first.Begin(4, 4, 0));
    first.End();
    RenderFrameBuffer* inputs[2] = {&first, &second};
    BeginTarget();
    EXPECT_TRUE(frames->program.DrawQuadArray(inputs, 2, nullptr, nullptr, &parent));
    target->End();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // The count covers only the set's own link, not the outer set's, and it shows that the two
    // inputs were not left behind in it.
    EXPECT_EQ(parent.GetCount(), 1) << "the parent set is left as it was";
}

}  // namespace

namespace {

const char* kFourInputsVertex = R"(
struct VS_INPUT { float3 Position : POSITION; float2 UV : TEXCOORD0; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.UV = input.UV;
    return output;
}
)";

// Five samplers serve four inputs because kind 0 feeds both colour and depth. The shadow sampler
// sits in t4 here but in t5 in the slot test of the other file, so the match goes by sampler name
// and not by register.
const char* kFourInputsPixel = R"(
Texture2D TextureFrameColor : register(t0);
Texture2D TextureFrameDepth : register(t1);
Texture2D TextureFrameNormal : register(t2);
Texture2D TextureFramePosition : register(t3);
Texture2D TextureFrameShadow : register(t4);
SamplerState SamplerFrame : register(s0);
float4 PS(float4 pos : SV_POSITION, float2 uv : TEXCOORD0) : SV_Target
{
    return TextureFrameColor.Sample(SamplerFrame, uv) + TextureFrameDepth.Sample(SamplerFrame, uv)
         + TextureFrameNormal.Sample(SamplerFrame, uv) + TextureFramePosition.Sample(SamplerFrame, uv)
         + TextureFrameShadow.Sample(SamplerFrame, uv);
}
)";

TEST_F(RenderFrameProgramBufferTest, AnArrayOfFourInputsFillsEverySamplerInOneDraw) {
    WriteShader("FourInputs", kFourInputsVertex, kFourInputsPixel);
    // SetUp chose the engine's shader folder, so the fixture's own folder has to be set again
    // before BuildProgram looks for FourInputs.
    ShaderSource::SetShaderFolder(folder.c_str());
    ASSERT_TRUE(frames->BuildProgram("FourInputs", "FourInputs"));
    ShaderProgram* program = frames->program.GetProgram();
    ASSERT_NE(program, nullptr);
    ShaderObjectPixel* pixel = program->GetImpl()->GetPixelObject();

    RenderFrameBuffer inputs[4];
    RenderFrameBuffer* sources[4];
    for (int i = 0; i < 4; ++i) {
        // Giving each input its own kind, 0 to 3, keeps them from writing to the same sampler
        // within the one draw.
        inputs[i].slotKind = i;
        ASSERT_TRUE(inputs[i].Begin(4, 4, 0));
        inputs[i].End();
        sources[i] = &inputs[i];
    }
    Resource::PropertyConfig& config = Resource::ConfigFile::Instance().GetConfig();
    const bool savedPbr = config.renderPBR.value;
    // Kind 3 goes to the shadow sampler only with PBR on. With it off, the view would be meant for
    // a bloom sampler, which this shader does not have.
    config.renderPBR.value = true;
    BeginTarget();
    const uint64_t draws = context->DrawCount();
    EXPECT_TRUE(frames->program.DrawQuadArray(sources, 4));
    target->End();
    config.renderPBR.value = savedPbr;
    // One more draw for four inputs shows that they are gathered into a single pass and not drawn
    // one after another.
    EXPECT_EQ(context->DrawCount(), draws + 1);
    EXPECT_EQ(pixel->textureSlots[0], inputs[0].GetColourView());
    EXPECT_EQ(pixel->textureSlots[1], inputs[0].GetDepthView());
    EXPECT_EQ(pixel->textureSlots[2], inputs[1].GetColourView());
    EXPECT_EQ(pixel->textureSlots[3], inputs[2].GetColourView());
    EXPECT_EQ(pixel->textureSlots[4], inputs[3].GetColourView());
    // The inputs are locals that end with this test, so their views are taken out of the program's
    // slots first.
    pixel->ClearTextureSlots();
}

}  // namespace

namespace {

// A texel pattern whose every neighbour differs, so any blending of neighbours shows.
Texel UnscaledPassTexel(int x, int y) {
    // The divisors bring the remainders into the range 0 to 1. For example (0, 0) gives (0, 0, 0,
    // 1) and (1, 0) gives (0.7, 1, 0.3125, 1), while green alone already forms a checkerboard.
    return Texel{float((x * 7 + y * 3) % 11) / 10.0f, float((x + y) % 2),
                 float((x * 5 + y * 13) % 17) / 16.0f, 1.0f};
}

// PSGetSamplers hands out a reference, which is released once the description is copied. An empty
// slot reports the point filter, a value no test here expects, so a missing sampler fails the
// comparison.
Gpu::Filter BoundFilterOfSlotZero(Gpu::DeviceContext* context) {
    Gpu::SamplerState* sampler = nullptr;
    context->PSGetSamplers(0, 1, &sampler);
    if (!sampler)
        return Gpu::Filter::MinMagMipPoint;
    Gpu::SamplerDesc desc;
    sampler->GetDesc(&desc);
    sampler->Release();
    return desc.filter;
}

}  // namespace

// A pass onto a target of the source's own size reads each texel at its centre: it must give the
// texels back unchanged, whatever sampler it binds. Scaled passes keep the anisotropic samplers.
TEST_F(RenderFrameProgramBufferTest, AnUnscaledPassCopiesEveryTexelAndOnlyScaledPassesFilterAnisotropically) {
    ASSERT_TRUE(frames->BuildProgram("DefaultFrame", "FrameColor"));
    constexpr int kSize = 16;
    // FillSource would make a 2 by 2 source, so this test builds its own at the target's size.
    ASSERT_TRUE(source->Begin(kSize, kSize, 0));
    source->End();
    std::vector<Texel> texels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texels.push_back(UnscaledPassTexel(x, y));
    Gpu::Texture2DDesc desc;
    desc.width = desc.height = kSize;
    desc.format = Gpu::Format::R32G32B32A32Float;
    desc.usage = Gpu::Usage::Immutable;
    desc.bindFlags = Gpu::Bind::ShaderResource;
    Gpu::SubresourceData data;
    data.data = texels.data();
    data.rowPitch = kSize * sizeof(Texel);
    Gpu::Texture2D* picture = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &picture));
    context->CopyResource(source->GetImpl()->colourTexture, picture);
    picture->Release();

    BeginTarget();  // kTarget x kTarget, the source's size
    ASSERT_EQ(kSize, kTarget);
    EXPECT_TRUE(frames->program.DrawQuad(source.get()));
    EXPECT_EQ(Gpu::Filter::MinMagMipLinear, BoundFilterOfSlotZero(context));
    target->End();
    const std::vector<Texel> copied = ReadTarget();
    ASSERT_EQ(copied.size(), texels.size());
    // Target texel x samples at (x + 0.5) / 16, exactly the centre of source texel x. Linear
    // filtering then gives that texel its full weight, so exact equality is a fair demand.
    for (size_t i = 0; i < texels.size(); ++i)
        EXPECT_TRUE(Same(copied[i], texels[i])) << "texel " << i % kSize << "," << i / kSize;

    // Half the size, or the quad on a part of the viewport: scaled, anisotropic.
    ASSERT_TRUE(target->Begin(kSize / 2, kSize / 2, 0));
    Gpu::Viewport half{0, 0, float(kSize / 2), float(kSize / 2), 0, 1};
    context->RSSetViewports(1, &half);
    EXPECT_TRUE(frames->program.DrawQuad(source.get()));
    EXPECT_EQ(Gpu::Filter::Anisotropic, BoundFilterOfSlotZero(context));
    target->End();
    BeginTarget();
    // These corners span half of each clip axis, which is 8 by 8 texels of the 16 by 16 target.
    // Source and target are equal in size, yet the picture is halved, so comparing the two sizes
    // alone would choose the wrong filter. The corners also stay with the quad, so an unscaled
    // draw could not simply follow this one.
    const Math3D::Vector2 lowerLeft(0.0f, 0.0f);
    const Math3D::Vector2 upperRight(1.0f, 1.0f);
    EXPECT_TRUE(frames->program.DrawQuad(source.get(), &lowerLeft, &upperRight));
    EXPECT_EQ(Gpu::Filter::Anisotropic, BoundFilterOfSlotZero(context));
    target->End();
}
