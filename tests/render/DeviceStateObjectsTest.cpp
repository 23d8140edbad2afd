/*
 * Tests the wrappers of sampler, blend, rasterizer and depth-stencil states: their default
 * descriptions, and the device objects that Create makes from them. A description is edited first
 * and takes effect at the next Create. Ownership is checked through the device's count of live
 * objects, taken before and after. One test also draws a quad to show what the default blend does
 * to real pixels.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "platform/gpu/StateObjects.h"
#include "render/CBlendState.h"
#include "render/CDepthStencilState.h"
#include "render/CRasterizerState.h"
#include "render/CSamplerState.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

class DeviceStateObjectsTest : public ShaderTest::GpuShaderTest {};

const char* kStateVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

const char* kStatePixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint; }
)";

// Supplies the pixel shader's Tint once the link set is applied to the program, which has to
// happen before the draw.
struct StateTintLink : ShaderComponentLink {
    explicit StateTintLink(Math3D::Color c) : colour(c) {}
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetColor(InternString("Tint"), colour);
    }
    Math3D::Color colour;
};

}  // namespace

TEST_F(DeviceStateObjectsTest, DefaultSamplerDescription) {
    CSamplerState sampler;
    EXPECT_EQ(Gpu::Filter::MinMagMipLinear, sampler.desc.filter);
    EXPECT_EQ(Gpu::TextureAddress::Wrap, sampler.desc.addressU);
    EXPECT_EQ(Gpu::TextureAddress::Wrap, sampler.desc.addressV);
    EXPECT_EQ(Gpu::TextureAddress::Wrap, sampler.desc.addressW);
    // Not the neutral 0: a positive bias of 2 moves sampling two mip levels towards the smaller
    // ones.
    EXPECT_EQ(2.0f, sampler.desc.mipLodBias);
    EXPECT_EQ(1u, sampler.desc.maxAnisotropy);
    EXPECT_EQ(Gpu::Comparison::Always, sampler.desc.comparisonFunc);
    for (float channel : sampler.desc.borderColor)
        EXPECT_EQ(0.0f, channel);
    EXPECT_EQ(0.0f, sampler.desc.minLod);
    // The largest float leaves the mip range without an upper limit.
    EXPECT_EQ(FLT_MAX, sampler.desc.maxLod);
    for (Gpu::SamplerState* slot : sampler.samplers)
        EXPECT_EQ(nullptr, slot);
}

TEST_F(DeviceStateObjectsTest, SamplerCreatedTwiceLeavesOneSharedLiveObject) {
    // The fixture may already own device objects, so later counts are compared with this one and
    // not with zero.
    const size_t before = device->LiveObjectCount();
    {
        CSamplerState sampler;
        sampler.desc.filter = Gpu::Filter::MinMagMipPoint;
        ASSERT_TRUE(sampler.Create(device));
        EXPECT_EQ(before + 1, device->LiveObjectCount()) << "sixteen slots of one description share it";
        // The count is of objects, not references, so a reference lost by this second Create would
        // not show in the next check. It would show after the scope, where the object would
        // outlive the sampler.
        ASSERT_TRUE(sampler.Create(device));
        EXPECT_EQ(before + 1, device->LiveObjectCount());
        for (Gpu::SamplerState* slot : sampler.samplers) {
            ASSERT_NE(nullptr, slot);
            EXPECT_EQ(sampler.samplers[0], slot);
            // Ask the made object itself: the edited filter must have reached it, and the
            // untouched bias must still be the default.
            Gpu::SamplerDesc made;
            slot->GetDesc(&made);
            EXPECT_EQ(Gpu::Filter::MinMagMipPoint, made.filter);
            EXPECT_EQ(2.0f, made.mipLodBias);
        }
    }
    EXPECT_EQ(before, device->LiveObjectCount()) << "destruction releases all sixteen references";
}

TEST_F(DeviceStateObjectsTest, WithoutADeviceNothingIsCreatedAndOldObjectsGo) {
    const size_t before = device->LiveObjectCount();
    CSamplerState sampler;
    ASSERT_TRUE(sampler.Create(device));
    // A failing Create still has to let go of what the earlier one made, and not leave the old
    // objects in place.
    EXPECT_FALSE(sampler.Create(nullptr));
    for (Gpu::SamplerState* slot : sampler.samplers)
        EXPECT_EQ(nullptr, slot);
    // The sampler is still in scope, so its destructor cannot be what brought the count back.
    EXPECT_EQ(before, device->LiveObjectCount());

    CBlendState blend;
    CRasterizerState rasterizer;
    CDepthStencilState depth;
    EXPECT_FALSE(blend.Create(nullptr));
    EXPECT_FALSE(rasterizer.Create(nullptr));
    EXPECT_FALSE(depth.Create(nullptr));
    EXPECT_EQ(nullptr, blend.state);
    EXPECT_EQ(nullptr, rasterizer.state);
    EXPECT_EQ(nullptr, depth.state);
}

TEST_F(DeviceStateObjectsTest, DefaultBlendDescriptionOnlyFillsTheFirstTarget) {
    CBlendState blend;
    EXPECT_FALSE(blend.desc.alphaToCoverageEnable);
    EXPECT_FALSE(blend.desc.independentBlendEnable);
    const Gpu::RenderTargetBlendDesc& first = blend.desc.renderTarget[0];
    EXPECT_FALSE(first.blendEnable);
    EXPECT_EQ(Gpu::BlendFactor::One, first.srcBlend);
    EXPECT_EQ(Gpu::BlendFactor::Zero, first.destBlend);
    EXPECT_EQ(Gpu::BlendOp::Add, first.blendOp);
    EXPECT_EQ(Gpu::BlendFactor::One, first.srcBlendAlpha);
    EXPECT_EQ(Gpu::BlendFactor::Zero, first.destBlendAlpha);
    EXPECT_EQ(Gpu::BlendOp::Add, first.blendOpAlpha);
    // 15 is 1 + 2 + 4 + 8, the write bits of all four colour channels.
    EXPECT_EQ(15, first.renderTargetWriteMask);
    // The remaining seven slots stay zeroed. With independent blending off, the first slot's
    // settings serve for all targets, as in Direct3D 11.
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(0u, static_cast<uint32_t>(blend.desc.renderTarget[i].srcBlend));
        EXPECT_EQ(0, blend.desc.renderTarget[i].renderTargetWriteMask);
    }
}

TEST_F(DeviceStateObjectsTest, DefaultBlendWritesTheSourceColourUnchanged) {
    WriteShader("Tint", kStateVertex, kStatePixel);
    MakeTarget();
    // Opaque blue makes mixing visible: blending by the tint's alpha of 0.25 would keep 0.75 of
    // the blue, about 191 of 255, where the test expects 0.
    const float clear[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    context->ClearRenderTargetView(targetView, clear);
    Resource::ResourceShaderProgram handle;
    handle.Load(InternString("Tint"), InternString("Tint"));
    ShaderProgram* program = handle.GetProgram();
    ASSERT_NE(nullptr, program);

    CBlendState blend;
    ASSERT_TRUE(blend.Create(device));
    const float factor[4] = {1, 1, 1, 1};
    context->OMSetBlendState(blend.state, factor, 0xFFFFFFFFu);

    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    impl.Allocate(6);
    // Two clockwise triangles that together fill clip space, so the pixel read below is certainly
    // covered.
    const float quad[6][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
    for (int v = 0; v < 6; ++v)
        std::memcpy(impl.AttributeAddress(v, InternString("Position")), quad[v], sizeof quad[v]);
    impl.Upload(6);
    ASSERT_TRUE(program->GetImpl()->Bind());
    StateTintLink tint(Math3D::Color(1.0f, 0.5f, 0.0f, 0.25f));
    ShaderComponentLinkSet links;
    links.Add(&tint);
    links.Apply(*program, 0);
    buffer.Draw(6, PrimitiveTriangleList);

    const std::vector<uint8_t> image = ReadBack();
    // The tint in bytes: 1.0 gives 255, 0.5 gives 127.5 and 0.25 gives 63.75, so the two fractions
    // are allowed one step of rounding.
    const uint8_t* p = Pixel(image, 16, 16);
    EXPECT_EQ(255, p[0]);
    EXPECT_NEAR(128, p[1], 1);
    EXPECT_EQ(0, p[2]) << "the blue of the target is replaced, not blended";
    EXPECT_NEAR(64, p[3], 1);
    // Put the default blend state back before blend is destroyed at the end of the test.
    context->OMSetBlendState(nullptr, factor, 0xFFFFFFFFu);
}

TEST_F(DeviceStateObjectsTest, RasterizerAndDepthStencilAreMadeFromTheirDescriptions) {
    const size_t before = device->LiveObjectCount();
    {
        CRasterizerState rasterizer;
        rasterizer.desc.fillMode = Gpu::FillMode::Wireframe;
        rasterizer.desc.cullMode = Gpu::CullMode::None;
        ASSERT_TRUE(rasterizer.Create(device));
        // The second Create replaces the first state; the count below allows one rasterizer and
        // one depth-stencil object, not three.
        ASSERT_TRUE(rasterizer.Create(device));
        ASSERT_NE(nullptr, rasterizer.state);
        EXPECT_EQ(Gpu::FillMode::Wireframe, rasterizer.state->Desc().fillMode);

        CDepthStencilState depth;
        depth.desc.depthFunc = Gpu::Comparison::Greater;
        ASSERT_TRUE(depth.Create(device));
        EXPECT_EQ(Gpu::Comparison::Greater, depth.state->Desc().depthFunc);
        EXPECT_EQ(before + 2, device->LiveObjectCount());
    }
    EXPECT_EQ(before, device->LiveObjectCount());
}
