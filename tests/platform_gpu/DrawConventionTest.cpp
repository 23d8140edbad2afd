// Conventions the renderer depends on: origin, viewport mapping, depth, winding,
// the default states of null state objects, topologies and the read/write hazard.
#include <cstring>

#include "GpuFixture.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

// Pins down drawing conventions by rendering small scenes into a 64 x 64 target and reading the
// texels back. SetUp leaves that target cleared and bound, with the fixture's solid program, a
// full viewport and white as the colour, so a test changes just the state it is about. Depth,
// winding and plain writes are judged against the defaults that null states give, while the
// sampling and multi-target tests bring shaders of their own. Tests that bind other targets return
// to this one before releasing theirs, and the fixture releases it before its base class tears
// down.
class DrawConventionTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        target = MakeTarget(64, 64);
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        context->OMSetRenderTargets(1, &target.view, nullptr);
        Bind(solid);
        SetViewport(0, 0, 64, 64);
        SetColour(1, 1, 1, 1);
    }
    void TearDown() override {
        target.Release();
        GpuTest::TearDown();
    }
    // Counts texels whose red channel is lit.
    static int Lit(const std::vector<uint8_t>& image) {
        int n = 0;
        for (size_t i = 0; i < image.size(); i += 4) {
            n += image[i] > 127;
        }
        return n;
    }
    // Red into the first target, green into the second, blue into the third.
    Program MakeThreeTargetProgram() {
        // The three outputs of one draw differ in colour, so a mix-up of slots shows at once. The
        // program also serves with two targets bound, where the third output goes nowhere. The
        // caller releases it.
        return MakeProgram(R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) { VS_OUTPUT o; o.Pos = float4(input.Position, 1.0); return o; }
)",
                           R"(
struct PS_OUTPUT { float4 Colour : SV_Target0; float4 Normal : SV_Target1; float4 Position : SV_Target2; };
PS_OUTPUT PS(float4 pos : SV_POSITION) {
    PS_OUTPUT o;
    o.Colour = float4(1, 0, 0, 1);
    o.Normal = float4(0, 1, 0, 1);
    o.Position = float4(0, 0, 1, 1);
    return o;
}
)",
                           {{"POSITION", 0, Format::R32G32B32Float, 0, 0}});
    }
    Target target;
};

// Three 32 x 32 viewports, each checked over all 4096 texels. With the origin at the top left, the
// one at 0,32 must light rows 32 to 63; a flipped origin would light rows 0 to 31 instead.
TEST_F(DrawConventionTest, ViewportMapsUnchangedWithRowZeroAtTheTop) {
    struct Case {
        float x, y;
    };
    for (const Case& c : {Case{0, 0}, Case{32, 0}, Case{0, 32}}) {
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        SetViewport(c.x, c.y, 32, 32);
        context->RSSetState(nullptr);
        // No culling concerns: draw the quad with both windings.
        RasterizerDesc desc;
        // With culling off the winding of the quad plays no part.
        desc.cullMode = CullMode::None;
        RasterizerState* noCull = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateRasterizerState(&desc, &noCull));
        context->RSSetState(noCull);
        DrawTriangles(FullViewportQuad());
        noCull->Release();
        std::vector<uint8_t> image = ReadBack(target.texture);
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                // The far edges are exclusive: the viewport at 32,0 covers columns 32 to 63 and
                // rows 0 to 31.
                const bool inside = x >= c.x && x < c.x + 32 && y >= c.y && y < c.y + 32;
                ASSERT_EQ(inside, Texel(image, 64, x, y)[0] == 255)
                    << "viewport " << c.x << "," << c.y << " texel " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawConventionTest, ClipSpaceTopIsMemoryRowZero) {
    // A triangle covering only the upper half of clip space (y > 0).
    DrawTriangles({-1, 0, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, 1, 1, 0.5f, 1, 0, 0.5f, -1, 0, 0.5f});
    std::vector<uint8_t> image = ReadBack(target.texture);
    // The centre of row 2 lies at clip y 0.92, inside the quad; row 60 lies at about -0.89, below
    // it.
    EXPECT_EQ(255, Texel(image, 64, 10, 2)[0]);
    EXPECT_EQ(0, Texel(image, 64, 10, 60)[0]);
}

// The same three corners are drawn in both orders. The triangle covers half the target, about 2048
// texels, so a limit of 1000 tells drawn from culled without depending on edge rules.
TEST_F(DrawConventionTest, NullRasterizerDrawsClockwiseAndCullsCounterClockwise) {
    // Clockwise on screen (y up in clip space): top-left, top-right, bottom-left.
    DrawTriangles({-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f});
    EXPECT_GT(Lit(ReadBack(target.texture)), 1000);
    const float black[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(target.view, black);
    DrawTriangles({-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f});
    EXPECT_EQ(0, Lit(ReadBack(target.texture)));
}

// Same triangles as in the null-state test, with the results swapped. No clear is needed between
// the draws, because the first must leave the target black.
TEST_F(DrawConventionTest, FrontCounterClockwiseTurnsTheWindingAround) {
    RasterizerDesc desc;
    desc.frontCounterClockwise = true;
    RasterizerState* state = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateRasterizerState(&desc, &state));
    context->RSSetState(state);
    DrawTriangles({-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f});
    EXPECT_EQ(0, Lit(ReadBack(target.texture)));
    DrawTriangles({-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f});
    EXPECT_GT(Lit(ReadBack(target.texture)), 1000);
    state->Release();
}

TEST_F(DrawConventionTest, NearerQuadWinsUnderDefaultDepthState) {
    DepthTarget depth = MakeDepthTarget(64, 64);
    context->OMSetRenderTargets(1, &target.view, depth.view);
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth, 1.0f, 0);
    // Every third float from index 2 is a z value, so this moves the whole quad to one depth.
    auto quadAt = [](float z) {
        std::vector<float> q = FullViewportQuad();
        for (size_t i = 2; i < q.size(); i += 3) {
            q[i] = z;
        }
        return q;
    };
    // Near first, then far: the far one must not overwrite (LESS, writes on).
    SetColour(1, 0, 0, 1);
    DrawTriangles(quadAt(0.25f));
    SetColour(0, 1, 0, 1);
    DrawTriangles(quadAt(0.75f));
    std::vector<uint8_t> image = ReadBack(target.texture);
    // Red without green: the quad at 0.75 failed against the stored 0.25.
    EXPECT_EQ(255, Texel(image, 64, 31, 31)[0]);
    EXPECT_EQ(0, Texel(image, 64, 31, 31)[1]);
    // Equal depth fails LESS as well.
    SetColour(0, 0, 1, 1);
    DrawTriangles(quadAt(0.25f));
    image = ReadBack(target.texture);
    // If equal depth passed, blue would be 255 here.
    EXPECT_EQ(0, Texel(image, 64, 31, 31)[2]);
    // The depth view is unbound before its target is released.
    context->OMSetRenderTargets(1, &target.view, nullptr);
    depth.Release();
}

// First a plain write, then a blend with a constant factor over what the first draw left in the
// target.
TEST_F(DrawConventionTest, NullBlendWritesSourceUnchangedAndBlendStatesBlend) {
    SetColour(0.5f, 0.25f, 1.0f, 0.5f);
    DrawTriangles(FullViewportQuad());
    std::vector<uint8_t> image = ReadBack(target.texture);
    // 0.5 gives 128. Had the source alpha of 0.5 been applied over black, red would be about 64.
    EXPECT_NEAR(128, Texel(image, 64, 5, 5)[0], 1);
    EXPECT_NEAR(128, Texel(image, 64, 5, 5)[3], 1);

    BlendDesc desc;
    desc.renderTarget[0].blendEnable = true;
    desc.renderTarget[0].srcBlend = BlendFactor::BlendFactor;
    desc.renderTarget[0].destBlend = BlendFactor::InvBlendFactor;
    desc.renderTarget[0].srcBlendAlpha = BlendFactor::BlendFactor;
    desc.renderTarget[0].destBlendAlpha = BlendFactor::InvBlendFactor;
    BlendState* state = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&desc, &state));
    const float factor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    context->OMSetBlendState(state, factor, 0xFFFFFFFFu);
    SetColour(0, 0, 0, 0);
    DrawTriangles(FullViewportQuad());
    image = ReadBack(target.texture);
    // 0 x 0.5 from the source plus 128 x 0.5 from the target leaves 64.
    EXPECT_NEAR(64, Texel(image, 64, 5, 5)[0], 1);
    state->Release();
}

TEST_F(DrawConventionTest, DrawsEveryTopologyTheEngineUses) {
    struct Case {
        PrimitiveTopology topology;
        std::vector<float> xyz;
        int minLit, maxLit;
    };
    // 64 texels span 2 clip units, so a texel is 1/32 wide and its centre lies 1/64 in from its
    // edge.
    const float h = 1.0f / 64;  // half a texel in clip units
    // Bounds are loose where rasterisers may differ. Two of the points sit on texel centres and
    // must light, the other two sit on texel corners, so 2 to 4. A line along the top row covers
    // about 64 texels, give or take its ends. The single triangle fills half the target, about
    // 2048. The strip's two triangles fill all 4096 exactly.
    const std::vector<Case> cases = {
        {PrimitiveTopology::PointList,
         {-1 + h, 1 - h, 0.5f, 1 - h, -1 + h, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f},
         2,
         4},
        {PrimitiveTopology::LineList, {-1, 1 - h, 0.5f, 1, 1 - h, 0.5f}, 60, 64},
        {PrimitiveTopology::LineStrip, {-1, 1 - h, 0.5f, 1, 1 - h, 0.5f, 1, 1 - 9 * h, 0.5f}, 62, 70},
        {PrimitiveTopology::TriangleList, {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f}, 1900, 2200},
        {PrimitiveTopology::TriangleStrip, {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, -1, 0.5f}, 4096, 4096},
    };
    // Culling is off so that winding cannot hide a primitive.
    RasterizerDesc desc;
    desc.cullMode = CullMode::None;
    RasterizerState* noCull = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateRasterizerState(&desc, &noCull));
    context->RSSetState(noCull);
    for (const Case& c : cases) {
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        DrawTriangles(c.xyz, c.topology);
        const int lit = Lit(ReadBack(target.texture));
        EXPECT_GE(lit, c.minLit) << static_cast<int>(c.topology);
        EXPECT_LE(lit, c.maxLit) << static_cast<int>(c.topology);
    }
    noCull->Release();
}

// Draws one quad of two clockwise triangles, 0 1 2 and 2 1 3, from 16-bit and then from 32-bit
// indices. Both must light every texel.
TEST_F(DrawConventionTest, DrawIndexedTakesSixteenAndThirtyTwoBitIndices) {
    Buffer* vb = MakeVertexBuffer({-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, -1, 0.5f});
    const uint32_t stride = 12, offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(PrimitiveTopology::TriangleList);
    const uint16_t small[6] = {0, 1, 2, 2, 1, 3};
    const uint32_t large[6] = {0, 1, 2, 2, 1, 3};
    for (int wide = 0; wide < 2; ++wide) {
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        BufferDesc desc;
        // 12 bytes for the 16-bit indices, 24 for the 32-bit ones; the memcpy below relies on this
        // size.
        desc.byteWidth = wide ? sizeof large : sizeof small;
        desc.usage = Usage::Dynamic;
        desc.bindFlags = Bind::IndexBuffer;
        desc.cpuAccessFlags = CpuAccess::Write;
        Buffer* ib = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateBuffer(&desc, nullptr, &ib));
        MappedSubresource mapped;
        ASSERT_EQ(Results::Ok, context->Map(ib, 0, MapType::WriteDiscard, 0, &mapped));
        std::memcpy(mapped.data, wide ? static_cast<const void*>(large) : small, desc.byteWidth);
        context->Unmap(ib, 0);
        // The format has to match the data: the 32-bit list read as 16-bit values would begin 0 0
        // 1, 0 2 0, two triangles without area.
        context->IASetIndexBuffer(ib, wide ? Format::R32Uint : Format::R16Uint, 0);
        context->DrawIndexed(6, 0, 0);
        EXPECT_EQ(64 * 64, Lit(ReadBack(target.texture))) << (wide ? 32 : 16);
        // Unbinds the index buffer before it is released; the next round makes another.
        context->IASetIndexBuffer(nullptr, Format::R16Uint, 0);
        ib->Release();
    }
    vb->Release();
}

// An empty slot reads zeros whichever sampler is bound (the layer samples it through its own
// point sampler), except where a non-zero border colour shows beyond the edges.
TEST_F(DrawConventionTest, EmptySlotReadsZerosWithAnySamplerAndTheBorderColourBeyondTheEdges) {
    // UV runs from -1 to 2 across the target in both directions, so the texture's own area takes
    // the middle third and the rest lies beyond the edges.
    const char* vertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT o;
    o.Pos = float4(input.Position, 1.0);
    o.UV = input.Position.xy * float2(1.5, -1.5) + 0.5;
    return o;
}
)";
    const char* pixel = R"(
Texture2D TextureDiffuse : register(t0);
SamplerState Sampler : register(s0);
struct PS_INPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
float4 PS(PS_INPUT input) : SV_Target { return TextureDiffuse.Sample(Sampler, input.UV); }
)";
    Program sample = MakeProgram(vertex, pixel, {{"POSITION", 0, Format::R32G32B32Float, 0, 0}});
    struct Case {
        const char* name;
        Filter filter;
        TextureAddress address;
        float border[4];
        bool borderShows;
    };
    const Case cases[] = {
        {"anisotropic wrap", Filter::Anisotropic, TextureAddress::Wrap, {1, 0, 0, 1}, false},
        {"linear clamp", Filter::MinMagMipLinear, TextureAddress::Clamp, {0, 0, 0, 0}, false},
        {"linear black border", Filter::MinMagMipLinear, TextureAddress::Border, {0, 0, 0, 0}, false},
        {"point red border", Filter::MinMagMipPoint, TextureAddress::Border, {1, 0, 0, 1}, true},
        {"linear red border", Filter::MinMagMipLinear, TextureAddress::Border, {1, 0, 0, 1}, true},
    };
    Bind(sample);
    // A null view in slot 0 is the empty slot that the shader samples.
    ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);
    for (const Case& c : cases) {
        SamplerDesc desc;
        desc.filter = c.filter;
        desc.maxAnisotropy = c.filter == Filter::Anisotropic ? 16 : 1;
        desc.addressU = desc.addressV = desc.addressW = c.address;
        std::memcpy(desc.borderColor, c.border, sizeof c.border);
        SamplerState* sampler = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateSamplerState(&desc, &sampler)) << c.name;
        context->PSSetSamplers(0, 1, &sampler);
        const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        // Grey matches none of the corner values expected below, so a draw that did nothing would
        // fail the checks.
        context->ClearRenderTargetView(target.view, grey);
        DrawTriangles(FullViewportQuad());
        const std::vector<uint8_t> image = ReadBack(target.texture);
        // The centre reads inside the texture, where a linear filter still takes in some of a
        // border colour; the corner (UV about -1) reads beyond the edge.
        const uint8_t* centre = Texel(image, 64, 32, 32);
        // True for the linear red border alone; a point filter at the centre takes one inner texel
        // and not the border.
        const bool blends = c.borderShows && c.filter != Filter::MinMagMipPoint;
        if (blends) {
            EXPECT_GT(centre[0], 0) << c.name << ": the bound sampler, not a point one";
        }
        // The red border adds to red only, so the check starts at channel 1 when it blends in.
        for (int channel = blends ? 1 : 0; channel < 3; ++channel)
            EXPECT_EQ(0, centre[channel]) << c.name << " centre, channel " << channel;
        if (!blends) {
            // Alpha is 0 too: an empty slot reads as transparent, not as opaque black. A blended
            // border brings alpha of its own, so that case is left out.
            EXPECT_EQ(0, centre[3]) << c.name << " centre alpha";
        }
        const uint8_t* corner = Texel(image, 64, 1, 1);
        EXPECT_EQ(c.borderShows ? 255 : 0, corner[0]) << c.name << " corner";
        EXPECT_EQ(0, corner[1]) << c.name << " corner";
        // The sampler is taken out of the slot before it is released.
        context->PSSetSamplers(0, 1, nullptr);
        sampler->Release();
    }
    sample.Release();
}

// Each addressing mode picks its own texel of a 2 x 1 red | green texture for a coordinate
// outside [0, 1]: red covers u in [0, 0.5), green [0.5, 1).
TEST_F(DrawConventionTest, AddressingModesPickTheirTexelOutsideTheTexture) {
    // The whole target samples the one coordinate held in the constant block.
    Program sample = MakeProgram(R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) { VS_OUTPUT o; o.Pos = float4(input.Position, 1.0); return o; }
)",
                                 R"(
cbuffer SHADER_EXTERN { float4 Colour; };
Texture2D TextureDiffuse : register(t0);
SamplerState Sampler : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target { return TextureDiffuse.Sample(Sampler, Colour.xy); }
)",
                                 {{"POSITION", 0, Format::R32G32B32Float, 0, 0}});
    // Bytes in memory run R, G, B, A, so the lowest byte of each word is red.
    const uint32_t texels[2] = {0xFF0000FFu, 0xFF00FF00u};  // red, green
    ShaderTexture redGreen = MakeShaderTexture(2, 1, texels);
    ASSERT_NE(nullptr, redGreen.view);

    struct Case {
        const char* name;
        TextureAddress address;
        float u;
        bool green;
    };
    // Mirror reflects 1.25 to 0.75; MirrorOnce reflects -0.75 to 0.75 and clamps beyond 1.
    const Case cases[] = {
        {"wrap 1.25", TextureAddress::Wrap, 1.25f, false},
        {"mirror 1.25", TextureAddress::Mirror, 1.25f, true},
        {"mirror 2.25", TextureAddress::Mirror, 2.25f, false},
        {"clamp -0.75", TextureAddress::Clamp, -0.75f, false},
        {"wrap -0.75", TextureAddress::Wrap, -0.75f, false},
        {"mirror once -0.75", TextureAddress::MirrorOnce, -0.75f, true},
        {"mirror once 2.25", TextureAddress::MirrorOnce, 2.25f, true},
    };
    Bind(sample);
    context->PSSetShaderResources(0, 1, &redGreen.view);
    // The remaining cases: wrap takes 1.25 and -0.75 to 0.25, red; mirror brings 2.25 back to
    // 0.25, red; clamp takes -0.75 to 0, red; mirror once holds 2.25 at 1, green.
    for (const Case& c : cases) {
        SamplerDesc samplerDesc;
        // Point filtering returns one texel, so each result is pure red or pure green.
        samplerDesc.filter = Filter::MinMagMipPoint;
        samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = c.address;
        SamplerState* sampler = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateSamplerState(&samplerDesc, &sampler)) << c.name;
        context->PSSetSamplers(0, 1, &sampler);
        // Colour carries the coordinate here: x is u, and 0.5 is the middle of the single row.
        SetColour(c.u, 0.5f, 0.0f, 0.0f);
        const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        context->ClearRenderTargetView(target.view, grey);
        DrawTriangles(FullViewportQuad());
        const std::vector<uint8_t> image = ReadBack(target.texture);
        const uint8_t* pixel = Texel(image, 64, 32, 32);
        EXPECT_EQ(c.green ? 0 : 255, pixel[0]) << c.name;
        EXPECT_EQ(c.green ? 255 : 0, pixel[1]) << c.name;
        context->PSSetSamplers(0, 1, nullptr);
        sampler->Release();
    }
    ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);
    redGreen.Release();
    sample.Release();
}

// A texture must not be read and written in one draw. The target binding wins: it empties the
// shader slot, and a later attempt to bind the same texture for reading is dropped.
TEST_F(DrawConventionTest, TextureBoundAsTargetReadsAsNullInTheNextDraw) {
    const char* sampleVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT o;
    o.Pos = float4(input.Position, 1.0);
    o.UV = input.Position.xy * float2(0.5, -0.5) + 0.5;
    return o;
}
)";
    // The added alpha makes the output differ from a plain zero read: an empty slot gives 0, 0, 0,
    // 1.
    const char* samplePixel = R"(
Texture2D TextureFrameColor : register(t0);
SamplerState Sampler : register(s0);
struct PS_INPUT { float4 Pos : SV_POSITION; float2 UV : TEXCOORD0; };
float4 PS(PS_INPUT input) : SV_Target { return TextureFrameColor.Sample(Sampler, input.UV) + float4(0, 0, 0, 1); }
)";
    Program sample = MakeProgram(sampleVertex, samplePixel, {{"POSITION", 0, Format::R32G32B32Float, 0, 0}});
    Target source = MakeTarget(64, 64);
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(source.view, red);
    Bind(sample);
    // Reading the source into the target works.
    context->PSSetShaderResources(0, 1, &source.shaderView);
    DrawTriangles(FullViewportQuad());
    // Control: while the source is only read, its red arrives in the target.
    EXPECT_EQ(255, Texel(ReadBack(target.texture), 64, 20, 20)[0]);
    // Binding the source as the target drops it from the shader slot.
    context->OMSetRenderTargets(1, &source.view, nullptr);
    ShaderResourceView* bound = nullptr;
    context->PSGetShaderResources(0, 1, &bound);
    EXPECT_EQ(nullptr, bound);
    DrawTriangles(FullViewportQuad());
    std::vector<uint8_t> image = ReadBack(source.texture);
    // Red went from the cleared 255 to 0, so the draw landed and sampled zeros rather than the
    // texture's old contents. Alpha comes from the 1 added in the shader.
    EXPECT_EQ(0, Texel(image, 64, 20, 20)[0]);
    EXPECT_EQ(255, Texel(image, 64, 20, 20)[3]);
    // And a texture that is the target cannot be bound for reading.
    context->PSSetShaderResources(0, 1, &source.shaderView);
    context->PSGetShaderResources(0, 1, &bound);
    EXPECT_EQ(nullptr, bound);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    source.Release();
    sample.Release();
}

// Bound targets are cleared where they are bound: a clear of one target leaves the others and
// the depth bound beside it alone, ignores its write mask, and the next draw still lands in all.
TEST_F(DrawConventionTest, ClearOfOneBoundTargetLeavesTheOthersAndTheNextDrawLandsInAll) {
    Program mrt = MakeThreeTargetProgram();
    Target second = MakeTarget(64, 64);
    Target loose = MakeTarget(64, 64);
    DepthTarget depth = MakeDepthTarget(64, 64);
    RenderTargetView* views[2] = {target.view, second.view};
    context->OMSetRenderTargets(2, views, depth.view);
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth, 1.0f, 0);
    BlendDesc blendDesc;
    // Without independent blending slot 0's mask would apply to every slot; here the second target
    // alone is shut.
    blendDesc.independentBlendEnable = true;
    blendDesc.renderTarget[1].renderTargetWriteMask = 0;
    BlendState* blend = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&blendDesc, &blend));
    context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    Bind(mrt);
    std::vector<float> near = FullViewportQuad();
    for (size_t i = 2; i < near.size(); i += 3) {
        near[i] = 0.25f;
    }
    DrawTriangles(near);  // red into the first; the second's mask is shut
    const float white[4] = {1, 1, 1, 1};
    context->ClearRenderTargetView(second.view, white);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    // An unbound target is cleared in the midst of the bound ones and must not disturb them.
    context->ClearRenderTargetView(loose.view, grey);
    std::vector<uint8_t> first = ReadBack(target.texture);
    EXPECT_EQ(255, Texel(first, 64, 20, 20)[0]);
    // Green stays 0: the white clear of the second target did not spill into the first.
    EXPECT_EQ(0, Texel(first, 64, 20, 20)[1]);
    EXPECT_EQ(255, Texel(ReadBack(second.texture), 64, 20, 20)[1]);
    EXPECT_EQ(255, Texel(ReadBack(second.texture), 64, 20, 20)[0]);
    EXPECT_EQ(128, Texel(ReadBack(loose.texture), 64, 20, 20)[0]);
    // The depth the first draw wrote stays: a farther quad fails; after a depth clear it passes.
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    std::vector<float> far = FullViewportQuad();
    for (size_t i = 2; i < far.size(); i += 3) {
        far[i] = 0.75f;
    }
    // 0.75 is tested against the 0.25 left by the first quad, so nothing is written to either
    // target and the second stays white.
    DrawTriangles(far);
    EXPECT_EQ(0, Texel(ReadBack(target.texture), 64, 20, 20)[0]);
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth, 1.0f, 0);
    DrawTriangles(far);
    EXPECT_EQ(255, Texel(ReadBack(target.texture), 64, 20, 20)[0]);
    std::vector<uint8_t> secondImage = ReadBack(second.texture);
    // White gave way to the shader's second output, 0, 255, 0, so the draw reached this target
    // once its mask was open.
    EXPECT_EQ(0, Texel(secondImage, 64, 20, 20)[0]);
    EXPECT_EQ(255, Texel(secondImage, 64, 20, 20)[1]);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    blend->Release();
    depth.Release();
    loose.Release();
    second.Release();
    mrt.Release();
}

// Targets of other sizes bound together share a smaller area; a clear still fills its whole view.
TEST_F(DrawConventionTest, ClearOfABoundTargetFillsItBesideASmallerOne) {
    Target small = MakeTarget(32, 32);
    DepthTarget smallDepth = MakeDepthTarget(32, 32);
    const float white[4] = {1, 1, 1, 1};
    // Round 0 binds the smaller colour target beside the large one, round 1 the smaller depth
    // target. Either way the area they share is 32 x 32.
    for (int withDepth = 0; withDepth < 2; ++withDepth) {
        const float black[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(target.view, black);
        RenderTargetView* views[2] = {target.view, withDepth ? nullptr : small.view};
        context->OMSetRenderTargets(withDepth ? 1 : 2, views, withDepth ? smallDepth.view : nullptr);
        DrawTriangles(FullViewportQuad());  // the framebuffer is in use when the clear comes
        context->ClearRenderTargetView(target.view, white);
        std::vector<uint8_t> image = ReadBack(target.texture);
        // Texel 60,60 lies outside the shared area, so a clear confined to that area would leave
        // it black.
        EXPECT_EQ(255, Texel(image, 64, 60, 60)[0]) << withDepth;
        EXPECT_EQ(255, Texel(image, 64, 10, 10)[0]) << withDepth;
    }
    // A depth target beside a smaller colour target, as a shadow map's may be.
    DepthTarget depth = MakeDepthTarget(64, 64);
    context->OMSetRenderTargets(1, &small.view, depth.view);
    SetViewport(0, 0, 32, 32);
    DrawTriangles(FullViewportQuad());
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth | ClearFlag::Stencil, 0.25f, 0);
    const std::vector<uint8_t> bytes = ReadBack(depth.texture);
    ASSERT_EQ(64u * 64u * 4u, bytes.size());
    uint32_t texel;
    // Byte offset of texel 60,60 in rows of 64 four-byte texels: 15600, again outside the smaller
    // target.
    std::memcpy(&texel, &bytes[(60 * 64 + 60) * 4], 4);
    // Only the low 24 bits are depth; the stencil bits above them are masked off.
    EXPECT_NEAR(0.25 * 0xFFFFFF, double(texel & 0xFFFFFF), 2.0);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    depth.Release();
    smallDepth.Release();
    small.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra

namespace Tovra {
namespace Gpu {
namespace Testing {

// The third target holds floats while the first two are read as bytes, so one draw also writes
// targets of differing formats.
TEST_F(DrawConventionTest, PixelShaderWritesEachTargetOfSeveral) {
    Program mrt = MakeThreeTargetProgram();
    Target second = MakeTarget(64, 64);
    Target third = MakeTarget(64, 64, Format::R32G32B32A32Float);
    RenderTargetView* views[3] = {target.view, second.view, third.view};
    context->OMSetRenderTargets(3, views, nullptr);
    Bind(mrt);
    DrawTriangles(FullViewportQuad());
    EXPECT_EQ(255, Texel(ReadBack(target.texture), 64, 10, 10)[0]);
    EXPECT_EQ(255, Texel(ReadBack(second.texture), 64, 10, 10)[1]);
    std::vector<float> floats = ReadBackFloats(third.texture);
    // Texel 10,10 starts at float 2600; blue is at 2602 and must be exactly 1, while red at 2600
    // stays 0 because the outputs keep to their own slots.
    EXPECT_EQ(1.0f, floats[(10 * 64 + 10) * 4 + 2]);
    EXPECT_EQ(0.0f, floats[(10 * 64 + 10) * 4 + 0]);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    third.Release();
    second.Release();
    mrt.Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
