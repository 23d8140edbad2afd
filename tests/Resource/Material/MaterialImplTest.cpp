/*
 * Checks how the values of a material become GPU device states, and that those states have the
 * right effect on drawn pixels. Most tests set property values on a PropertyMaterial, call an
 * update method of its MaterialImpl, and read back the stored description or the made state
 * object. The drawing tests go on to a small helper that clears a target, applies the states,
 * draws a full-target quad and returns the centre texel. Live object counts of the device show
 * whether a rebuild replaces states or piles them up. The last test runs without a device.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>

#include "MaterialGpuFixture.h"
#include "Resource/ConfigFile.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "platform/gpu/StateObjects.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Resource;
using BasicType::InternString;
using Gpu::BlendFactor;

namespace {

// Passes the position through unchanged, so vertex coordinates are already clip space and a quad
// from -1 to 1 covers the whole target.
const char* kImplVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

// Returns the constant as it stands, alpha included, so the blend tests know the exact source
// colour that enters the blend equation.
const char* kImplPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint; }
)";

// Hands the tint to the program through the link set, the same route by which a material hands
// over its constants in a real draw.
struct TintLink : Renderer::ShaderComponentLink {
    explicit TintLink(Math3D::Color c) : colour(c) {}
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        program.SetColor(InternString("Tint"), colour);
    }
    Math3D::Color colour;
};

class MaterialImplTest : public MaterialTest::MaterialGpuTest {
protected:
    // The render flag lives in the one shared configuration, so it outlasts a test that sets it.
    // Without this reset, blending would stay off in the tests that run afterwards.
    void TearDown() override {
        ConfigFile::Instance().GetConfig().renderPBR.value = false;
        MaterialTest::MaterialGpuTest::TearDown();
    }

    // Clears a 16x16 target, binds the material's states and draws a clockwise
    // quad over the whole target in the tint; answers the centre texel.
    std::array<uint8_t, 4> Draw(PropertyMaterial& material, Math3D::Color tint, const float clear[4]) {
        // The target is made once per test and reused by later calls, so a second draw differs
        // from the first just by the clear colour, the tint and the states.
        if (!target)
            MakeTarget(16, clear);
        context->ClearRenderTargetView(targetView, clear);
        WriteShader("Tint", kImplVertex, kImplPixel);
        ResourceShaderProgram handle;
        handle.Load(InternString("Tint"), InternString("Tint"));
        Renderer::ShaderProgram* program = handle.GetProgram();
        EXPECT_NE(nullptr, program);
        if (!program)
            return {};
        Renderer::VertexBuffer buffer;
        buffer.SetProgram(program);
        Renderer::VertexBufferImpl& impl = *buffer.GetImpl();
        impl.Allocate(6);
        // Two triangles share the diagonal from bottom left to top right. The first goes bottom
        // left, top left, top right, which is clockwise on screen because y points up in clip
        // space; the second keeps the same winding, so culling treats both alike.
        const float quad[6][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
        for (int v = 0; v < 6; ++v)
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), quad[v], sizeof quad[v]);
        impl.Upload(6);
        // Binds the states as they were last built; nothing is rebuilt here. A test that changes a
        // value which needs a new state must call the matching update before it draws.
        material.GetImpl()->Apply();
        EXPECT_TRUE(program->GetImpl()->Bind());
        TintLink link(tint);
        Renderer::ShaderComponentLinkSet links;
        links.Add(&link);
        links.Apply(*program, 0);
        buffer.Draw(6, Renderer::PrimitiveTriangleList);
        // In a 16x16 target the pixel at 8, 8 has its centre at 8.5, 8.5. The diagonal of the quad
        // runs where x + y is 16, and 8.5 + 8.5 is 17, so this pixel is inside a triangle but just
        // off the shared edge. The wireframe test depends on that.
        return Texel(8, 8);
    }
};

const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

TEST_F(MaterialImplTest, FilterTableOfMagnificationByMinification) {
    using F = Gpu::Filter;
    // Rows are the magnification values 0 to 6 and columns the minification values 0 and 1. The
    // other two minification values ignore magnification and are checked apart from the table.
    const F expected[7][2] = {
        {F::MinMagLinearMipPoint, F::MinPointMagLinearMipPoint},
        {F::MinLinearMagMipPoint, F::MinMagMipPoint},
        {F::MinMagMipLinear, F::MinPointMagMipLinear},
        {F::MinMagLinearMipPoint, F::MinPointMagLinearMipPoint},
        {F::MinLinearMagPointMipLinear, F::MinMagPointMipLinear},
        {F::MinLinearMagMipPoint, F::MinMagMipPoint},
        {F::MinMagMipLinear, F::MinMagMipLinear},
    };
    PropertyMaterial material;
    // Runs one past the last table row, to show that magnification 7 is handled like 6.
    for (int mag = 0; mag <= 7; ++mag) {
        for (int min = 0; min <= 3; ++min) {
            SCOPED_TRACE(testing::Message() << "mag " << mag << " min " << min);
            material.magFilter.value = mag;
            material.minFilter.value = min;
            material.GetImpl()->UpdateSamplerState();
            const Gpu::SamplerDesc& desc = material.GetImpl()->samplers.desc;
            // Minification 2 wins over the magnification value: the filter is anisotropic with 16
            // samples in all eight rounds. Elsewhere the sample limit must go back to 1, and since
            // one material serves the whole loop, a limit left over from the round before would
            // show up.
            if (min == 2) {
                EXPECT_EQ(F::Anisotropic, desc.filter);
                EXPECT_EQ(16u, desc.maxAnisotropy);
            } else if (min == 3) {
                EXPECT_EQ(F::MinMagMipLinear, desc.filter);
                EXPECT_EQ(1u, desc.maxAnisotropy);
            } else {
                // For example, magnification 4 with minification 1 reads row 4, column 1 and
                // expects MinMagPointMipLinear, while magnification 7 is clamped to row 6 and
                // expects MinMagMipLinear.
                EXPECT_EQ(expected[mag < 6 ? mag : 6][min], desc.filter);
                EXPECT_EQ(1u, desc.maxAnisotropy);
            }
        }
    }
}

// Builds the samplers twice and counts device objects, then inspects the samplers in the slots
// through their own descriptions and not just the description kept by the material.
TEST_F(MaterialImplTest, SamplersShareOneDescriptionAndAreNotLeakedOnRebuild) {
    PropertyMaterial material;
    material.addressing.value = 2;
    // Counted after the material exists, so the difference later on comes from the samplers alone.
    const size_t before = device->LiveObjectCount();
    material.GetImpl()->UpdateSamplerState();
    // The second call must not add an object. If it made a new sampler without letting go of the
    // first, the count would be two above the start.
    material.GetImpl()->UpdateSamplerState();
    EXPECT_EQ(before + 1, device->LiveObjectCount()) << "the sixteen slots share one sampler";
    const Gpu::SamplerDesc& desc = material.GetImpl()->samplers.desc;
    EXPECT_EQ(2.0f, desc.mipLodBias);
    EXPECT_EQ(FLT_MAX, desc.maxLod);
    EXPECT_EQ(Gpu::Comparison::Always, desc.comparisonFunc);
    for (Gpu::SamplerState* sampler : material.GetImpl()->samplers.samplers) {
        ASSERT_NE(nullptr, sampler);
        Gpu::SamplerDesc made;
        sampler->GetDesc(&made);
        EXPECT_EQ(Gpu::TextureAddress::Clamp, made.addressU);
        EXPECT_EQ(Gpu::TextureAddress::Clamp, made.addressV);
        EXPECT_EQ(Gpu::TextureAddress::Clamp, made.addressW);
        EXPECT_EQ(Gpu::Filter::MinMagMipLinear, made.filter);
    }
    // Value 2, clamping, was covered above. Value 3 has no mode of its own and falls back to
    // wrapping, the same as 0.
    const std::pair<int, Gpu::TextureAddress> addressing[] = {
        {0, Gpu::TextureAddress::Wrap}, {1, Gpu::TextureAddress::Mirror}, {3, Gpu::TextureAddress::Wrap}};
    for (const auto& [value, address] : addressing) {
        material.addressing.value = value;
        material.GetImpl()->UpdateSamplerState();
        EXPECT_EQ(address, material.GetImpl()->samplers.desc.addressV) << value;
    }
}

// Runs a table of blend modes and opacities through one material and compares the description,
// then checks that the device made a state from it.
TEST_F(MaterialImplTest, BlendTableWithOpacityAndTheColourModesInTheAlphaChannel) {
    // Mode 0 is opaque at opacity 1 and 0.99, but at 0.5 it blends with the constant blend factor.
    // Modes 2 and 3 use colour factors for the colour channels and the matching alpha factors for
    // the alpha channel, since Direct3D does not accept colour factors there. The unknown mode 9
    // at opacity 0.5 gives the same result as mode 0 at 0.5.
    const struct {
        int mode;
        float opacity;
        bool enabled;
        BlendFactor source, destination, sourceAlpha, destinationAlpha;
    } cases[] = {
        {0, 1.0f, false, BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero},
        {0, 0.99f, false, BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero},
        {0, 0.5f, true, BlendFactor::BlendFactor, BlendFactor::InvBlendFactor, BlendFactor::BlendFactor,
         BlendFactor::InvBlendFactor},
        {1, 1.0f, true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha},
        {2, 1.0f, true, BlendFactor::SrcColor, BlendFactor::InvSrcColor, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha},
        {3, 1.0f, true, BlendFactor::SrcColor, BlendFactor::DestColor, BlendFactor::SrcAlpha,
         BlendFactor::DestAlpha},
        {4, 1.0f, true, BlendFactor::SrcAlpha, BlendFactor::DestColor, BlendFactor::SrcAlpha,
         BlendFactor::DestAlpha},
        {5, 1.0f, true, BlendFactor::SrcAlpha, BlendFactor::One, BlendFactor::SrcAlpha, BlendFactor::One},
        {9, 0.5f, true, BlendFactor::BlendFactor, BlendFactor::InvBlendFactor, BlendFactor::BlendFactor,
         BlendFactor::InvBlendFactor},
    };
    PropertyMaterial material;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " opacity " << c.opacity);
        material.alphaBlending.value = c.mode;
        material.opacity.value = c.opacity;
        material.GetImpl()->UpdateBlendState();
        const Gpu::BlendDesc& desc = material.GetImpl()->blend.desc;
        const Gpu::RenderTargetBlendDesc& rt = desc.renderTarget[0];
        EXPECT_FALSE(desc.alphaToCoverageEnable);
        EXPECT_FALSE(desc.independentBlendEnable);
        EXPECT_EQ(c.enabled, rt.blendEnable);
        EXPECT_EQ(Gpu::BlendOp::Add, rt.blendOp);
        EXPECT_EQ(Gpu::BlendOp::Add, rt.blendOpAlpha);
        // 15 is binary 1111, one bit for each of red, green, blue and alpha, so blending on or off
        // never masks a channel.
        EXPECT_EQ(15, rt.renderTargetWriteMask);
        // With blending off the factors have no effect on the output, so they are not compared;
        // the One and Zero entries in the opaque rows are there to fill the table.
        if (c.enabled) {
            EXPECT_EQ(c.source, rt.srcBlend);
            EXPECT_EQ(c.destination, rt.destBlend);
            EXPECT_EQ(c.sourceAlpha, rt.srcBlendAlpha);
            EXPECT_EQ(c.destinationAlpha, rt.destBlendAlpha);
        }
        EXPECT_NE(nullptr, material.GetImpl()->blend.state) << "the device accepts every mode";
    }
}

TEST_F(MaterialImplTest, OpacityBlendsWithTheBlendFactorBelowPointNinetyNine) {
    PropertyMaterial material;
    material.opacity.value = 0.5f;
    // Builds the full set of states, which the first draw needs. Later changes in the test rebuild
    // just the state they touch.
    material.GetImpl()->RestoreDeviceObjects();
    std::array<uint8_t, 4> texel = Draw(material, Math3D::Color(1, 0, 0, 1), kBlue);
    // Red is 1 * 0.5 + 0 * 0.5 and blue is 0 * 0.5 + 1 * 0.5. Both are 127.5 of 255, so one step
    // of tolerance allows for either rounding.
    EXPECT_NEAR(128, texel[0], 1);
    EXPECT_EQ(0, texel[1]);
    EXPECT_NEAR(128, texel[2], 1);

    // Exactly at the limit. Opacity 0.99 must count as opaque, so no trace of the blue clear
    // colour may remain.
    material.opacity.value = 0.99f;
    material.GetImpl()->UpdateBlendState();
    texel = Draw(material, Math3D::Color(1, 0, 0, 1), kBlue);
    EXPECT_EQ(255, texel[0]);
    EXPECT_EQ(0, texel[2]) << "0.99 draws opaque";
}

TEST_F(MaterialImplTest, ColourTransparentAndColourLightBlend) {
    PropertyMaterial material;
    material.alphaBlending.value = 2;  // ColorTransparent
    material.GetImpl()->RestoreDeviceObjects();
    // Works out as source * source + destination * (1 - source). Red is 1 * 1 + 0 * 0 = 1 and blue
    // is 0 * 0 + 1 * (1 - 0) = 1. Alpha uses the alpha factors: 0.5 * 0.5 + 1 * 0.5 = 0.75, which
    // is about 191 of 255.
    std::array<uint8_t, 4> texel = Draw(material, Math3D::Color(1, 0, 0, 0.5f), kBlue);
    EXPECT_EQ(255, texel[0]);
    EXPECT_EQ(0, texel[1]);
    EXPECT_EQ(255, texel[2]) << "the destination shows through where the source colour is dark";
    EXPECT_NEAR(191, texel[3], 1) << "alpha blends with SRC_ALPHA / INV_SRC_ALPHA";

    material.alphaBlending.value = 3;  // ColorLight
    material.GetImpl()->UpdateBlendState();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Red is 0.5 * 0.5 + 0.5 * 0.5 = 0.5, about 128. Green and blue have a source of 0, which
    // leaves 0.5 * 0.5 = 0.25, about 64. The wider tolerance covers the rounding of the grey when
    // it is stored by the clear and read again by the blend.
    texel = Draw(material, Math3D::Color(0.5f, 0.0f, 0.0f, 0.5f), grey);
    // src * src + dst * dst
    EXPECT_NEAR(128, texel[0], 2);
    EXPECT_NEAR(64, texel[1], 2);
    EXPECT_NEAR(64, texel[2], 2);
}

// Opacity 0.25 is used so that mode 0 would blend too if the flag were ignored; otherwise that
// round would pass without proving anything.
TEST_F(MaterialImplTest, RenderPBRTurnsBlendingOff) {
    ConfigFile::Instance().GetConfig().renderPBR.value = true;
    PropertyMaterial material;
    for (int mode = 0; mode <= 5; ++mode) {
        material.alphaBlending.value = mode;
        material.opacity.value = 0.25f;
        material.GetImpl()->UpdateBlendState();
        EXPECT_FALSE(material.GetImpl()->blend.desc.renderTarget[0].blendEnable) << mode;
    }
}

TEST_F(MaterialImplTest, DepthStencilFromDepthFuncAndWriteMask) {
    PropertyMaterial material;
    // Values 1 to 7 follow the order of the comparison functions, and 5, Greater, is covered by
    // the release test below. Anything outside, here 0, 8 and -3, falls back to Always.
    const std::pair<int, Gpu::Comparison> cases[] = {
        {0, Gpu::Comparison::Always},       {1, Gpu::Comparison::Never},  {2, Gpu::Comparison::Less},
        {7, Gpu::Comparison::GreaterEqual}, {8, Gpu::Comparison::Always}, {-3, Gpu::Comparison::Always},
    };
    for (const auto& [value, comparison] : cases) {
        material.depthFunc.value = value;
        material.GetImpl()->UpdateDepthStencilState();
        const Gpu::DepthStencilDesc& desc = material.GetImpl()->depthStencil.desc;
        EXPECT_EQ(comparison, desc.depthFunc) << value;
        EXPECT_TRUE(desc.depthEnable);
        EXPECT_FALSE(desc.stencilEnable);
        EXPECT_EQ(0, desc.stencilReadMask);
        EXPECT_EQ(0, desc.stencilWriteMask);
        ASSERT_NE(nullptr, material.GetImpl()->depthStencil.state);
    }
    // The loop never touched the write mask, so this is the default of a new material: depth
    // writes are on until the value is set to 0.
    EXPECT_EQ(Gpu::DepthWriteMask::All, material.GetImpl()->depthStencil.desc.depthWriteMask);
    material.depthWriteMask.value = 0;
    material.GetImpl()->UpdateDepthStencilState();
    EXPECT_EQ(Gpu::DepthWriteMask::Zero, material.GetImpl()->depthStencil.desc.depthWriteMask);

    // An implementation without a material has two distinct stages. Its description starts out as
    // LessEqual with no state made, and the first update replaces that with Always because there
    // is no value to read.
    MaterialImpl fresh(nullptr);
    EXPECT_EQ(Gpu::Comparison::LessEqual, fresh.depthStencil.desc.depthFunc) << "before the first build";
    EXPECT_EQ(nullptr, fresh.depthStencil.state);
    fresh.UpdateDepthStencilState();
    EXPECT_EQ(Gpu::Comparison::Always, fresh.depthStencil.desc.depthFunc) << "without a material";
}

TEST_F(MaterialImplTest, CullModeMappingAndFrontFacesClockwise) {
    // The value 5 stands for anything above the known range and is treated like 2.
    const std::pair<int, Gpu::CullMode> cases[] = {{0, Gpu::CullMode::None},
                                                   {1, Gpu::CullMode::Back},
                                                   {2, Gpu::CullMode::Front},
                                                   {5, Gpu::CullMode::Front}};
    PropertyMaterial material;
    for (const auto& [value, cull] : cases) {
        material.cullBackFace.value = value;
        material.GetImpl()->UpdateRasterizerState();
        // One update builds both rasterizer states. They agree on culling and differ in fill mode,
        // which lets Apply switch between them without a rebuild.
        const MaterialImpl& impl = *material.GetImpl();
        EXPECT_EQ(cull, impl.solid.desc.cullMode) << value;
        EXPECT_EQ(cull, impl.wireFrame.desc.cullMode) << value;
        EXPECT_EQ(Gpu::FillMode::Solid, impl.solid.desc.fillMode);
        EXPECT_EQ(Gpu::FillMode::Wireframe, impl.wireFrame.desc.fillMode);
        EXPECT_FALSE(impl.solid.desc.frontCounterClockwise);
        EXPECT_TRUE(impl.solid.desc.depthClipEnable);
        EXPECT_TRUE(impl.solid.desc.multisampleEnable);
        EXPECT_FALSE(impl.solid.desc.antialiasedLineEnable);
    }
    // With no material to ask, the update culls nothing, so both sides of a face stay visible.
    MaterialImpl none(nullptr);
    none.UpdateRasterizerState();
    EXPECT_EQ(Gpu::CullMode::None, none.solid.desc.cullMode);

    // The clockwise quad is a front face: "CounterClockWise" culls it, "ClockWise" keeps it.
    material.cullBackFace.value = 2;
    // The loop above built the rasterizer states alone; the draw also needs the blend, depth and
    // sampler states.
    material.GetImpl()->RestoreDeviceObjects();
    // Red tells the two outcomes apart: the blue clear colour has 0 and the white quad has 255.
    EXPECT_EQ(0, Draw(material, Math3D::Color(1, 1, 1, 1), kBlue)[0]);
    material.cullBackFace.value = 1;
    material.GetImpl()->UpdateRasterizerState();
    EXPECT_EQ(255, Draw(material, Math3D::Color(1, 1, 1, 1), kBlue)[0]);
}

// The flag is read when the states are applied, not when they are built, so it needs no update
// call.
TEST_F(MaterialImplTest, WireFrameTakesEffectAtTheNextApply) {
    PropertyMaterial material;
    material.GetImpl()->RestoreDeviceObjects();
    EXPECT_EQ(255, Draw(material, Math3D::Color(1, 1, 1, 1), kBlue)[0]);
    material.wireFrame.value = true;  // no rebuild
    // The centre texel lies beside the diagonal edge and keeps the clear colour, whose red is 0.
    EXPECT_EQ(0, Draw(material, Math3D::Color(1, 1, 1, 1), kBlue)[0]) << "only the edges are drawn";
}

// Asked again with nothing changed, the samplers are kept; every change of what they are made
// from is seen in the made samplers, one shared object all along.
TEST_F(MaterialImplTest, SamplersAskedAgainFollowEveryChangeOfTheirValues) {
    PropertyMaterial material;
    MaterialImpl& impl = *material.GetImpl();
    const size_t before = device->LiveObjectCount();
    impl.UpdateSamplerState();
    // The steps run in order on one material and their changes add up: after the clamped step the
    // address mode stays Clamp until the mirrored step, and the filter stays Anisotropic once set.
    const struct {
        const char* step;
        std::function<void()> change;
        Gpu::TextureAddress address;
        Gpu::Filter filter;
    } steps[] = {
        {"nothing changed", [] {}, Gpu::TextureAddress::Wrap, Gpu::Filter::MinMagMipLinear},
        {"clamped", [&] { material.addressing.value = 2; }, Gpu::TextureAddress::Clamp,
         Gpu::Filter::MinMagMipLinear},
        {"asked again", [] {}, Gpu::TextureAddress::Clamp, Gpu::Filter::MinMagMipLinear},
        {"anisotropic", [&] { material.minFilter.value = 2; }, Gpu::TextureAddress::Clamp,
         Gpu::Filter::Anisotropic},
        {"released", [&] { impl.ReleaseDeviceObjects(); }, Gpu::TextureAddress::Clamp,
         Gpu::Filter::Anisotropic},
        {"mirrored", [&] { material.addressing.value = 1; }, Gpu::TextureAddress::Mirror,
         Gpu::Filter::Anisotropic},
    };
    for (const auto& step : steps) {
        step.change();
        impl.UpdateSamplerState();
        for (Gpu::SamplerState* sampler : impl.samplers.samplers) {
            ASSERT_NE(nullptr, sampler) << step.step;
            Gpu::SamplerDesc made;
            sampler->GetDesc(&made);
            EXPECT_EQ(step.address, made.addressU) << step.step;
            EXPECT_EQ(step.filter, made.filter) << step.step;
        }
        // One sampler above the start after every step, including the one that released it first.
        // A higher count would mean that a replaced sampler was still alive.
        EXPECT_EQ(before + 1, device->LiveObjectCount()) << step.step;
    }
}

TEST_F(MaterialImplTest, ReleaseAndRestoreRebuildFromTheCurrentValues) {
    PropertyMaterial material;
    const size_t before = device->LiveObjectCount();
    material.GetImpl()->RestoreDeviceObjects();
    // One shared sampler, two rasterizer states for solid and wireframe, one blend state and one
    // depth-stencil state: five objects in all.
    EXPECT_EQ(before + 1 + 2 + 1 + 1, device->LiveObjectCount());
    EXPECT_TRUE(material.GetImpl()->ReleaseDeviceObjects());
    EXPECT_EQ(before, device->LiveObjectCount());
    const MaterialImpl& impl = *material.GetImpl();
    EXPECT_EQ(nullptr, impl.solid.state);
    EXPECT_EQ(nullptr, impl.wireFrame.state);
    EXPECT_EQ(nullptr, impl.blend.state);
    EXPECT_EQ(nullptr, impl.depthStencil.state);
    // Slot 15 is the last of the sixteen, so the release has to clear the whole array and not just
    // the first entry.
    EXPECT_EQ(nullptr, impl.samplers.samplers[15]);

    // Changed while no state exists. The restore must read the values afresh and not reuse the
    // descriptions from before the release.
    material.cullBackFace.value = 0;
    material.depthFunc.value = 5;
    material.GetImpl()->RestoreDeviceObjects();
    ASSERT_NE(nullptr, impl.solid.state);
    // Asks the made state object itself, which shows that the new value reached the device and not
    // just the stored description.
    EXPECT_EQ(Gpu::CullMode::None, impl.solid.state->Desc().cullMode);
    EXPECT_EQ(Gpu::Comparison::Greater, impl.depthStencil.state->Desc().depthFunc);
    EXPECT_EQ(before + 1 + 2 + 1 + 1, device->LiveObjectCount());
}

TEST_F(MaterialImplTest, ChangeCallbacksRebuildTheirState) {
    PropertyMaterial material;
    material.GetImpl()->RestoreDeviceObjects();
    material.cullBackFace.FromString("CounterClockWise");
    // The test calls no update method after the first restore. The change handlers connected to
    // the properties have to do the rebuild, each for the state its property belongs to.
    material.cullBackFace.changed.Invoke(&material.cullBackFace);
    EXPECT_EQ(Gpu::CullMode::Front, material.GetImpl()->solid.state->Desc().cullMode);
    material.opacity.value = 0.5f;
    material.opacity.changed.Invoke(&material.opacity);
    EXPECT_TRUE(material.GetImpl()->blend.desc.renderTarget[0].blendEnable);
    material.minFilter.value = 2;
    material.minFilter.changed.Invoke(&material.minFilter);
    EXPECT_EQ(Gpu::Filter::Anisotropic, material.GetImpl()->samplers.desc.filter);
    material.depthWriteMask.value = 0;
    material.depthWriteMask.changed.Invoke(&material.depthWriteMask);
    EXPECT_EQ(Gpu::DepthWriteMask::Zero, material.GetImpl()->depthStencil.state->Desc().depthWriteMask);
}

// Uses no fixture, so no device is created for it.
TEST(MaterialImplNoDeviceTest, NothingIsCreatedAndApplyDoesNothing) {
    // Clears whatever device and context an earlier test may have installed, so the result does
    // not depend on the order of the tests.
    Renderer::GpuAccess::Install(nullptr, nullptr);
    PropertyMaterial material;
    material.OnLoaded();
    MaterialImpl& impl = *material.GetImpl();
    impl.RestoreDeviceObjects();
    EXPECT_EQ(nullptr, impl.solid.state);
    EXPECT_EQ(nullptr, impl.wireFrame.state);
    EXPECT_EQ(nullptr, impl.blend.state);
    EXPECT_EQ(nullptr, impl.depthStencil.state);
    for (Gpu::SamplerState* sampler : impl.samplers.samplers)
        EXPECT_EQ(nullptr, sampler);
    impl.Apply();  // no context: nothing to bind, no crash
}
