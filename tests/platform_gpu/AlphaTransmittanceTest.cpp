// The context's alpha-transmittance mode: the target's alpha keeps how much of what lies behind each
// pixel still shows (starting at 1), whatever alpha the shader writes; the colour blends as the
// bound state says. Off, the alpha is blended as the state says.
#include <cstring>

#include "GpuFixture.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

class AlphaTransmittanceTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        target = MakeTarget(8, 8, Format::R32G32B32A32Float);
        context->OMSetRenderTargets(1, &target.view, nullptr);
        Bind(solid);
        SetViewport(0, 0, 8, 8);
    }
    void TearDown() override {
        SafeRelease(state);
        target.Release();
        GpuTest::TearDown();
    }
    // Clears to black showing everything behind, draws the shader colour once with the blend
    // (none when blendEnable is off) and reads texel (3, 3).
    std::vector<float> DrawOnce(const RenderTargetBlendDesc& blend, float factor, bool transmittance) {
        const float clear[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(target.view, clear);
        BlendDesc desc;
        desc.renderTarget[0] = blend;
        SafeRelease(state);
        EXPECT_EQ(Results::Ok, device->CreateBlendState(&desc, &state));
        const float factors[4] = {factor, factor, factor, factor};
        context->OMSetBlendState(state, factors, 0xFFFFFFFFu);
        context->OMSetAlphaTransmittance(transmittance);
        DrawTriangles(FullViewportQuad());
        context->OMSetAlphaTransmittance(false);
        const std::vector<float> texels = ReadBackFloats(target.texture);
        const size_t at = (3 * 8 + 3) * 4;
        return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
    }
    static RenderTargetBlendDesc Blended(BlendFactor source, BlendFactor destination) {
        RenderTargetBlendDesc blend;
        blend.blendEnable = true;
        blend.srcBlend = blend.srcBlendAlpha = source;
        blend.destBlend = blend.destBlendAlpha = destination;
        return blend;
    }
    Target target;
    BlendState* state = nullptr;
};

TEST_F(AlphaTransmittanceTest, TheAlphaKeepsWhatShowsThroughAndTheColourBlendsAsTheStateSays) {
    RenderTargetBlendDesc unblended;
    RenderTargetBlendDesc noColour = unblended;
    noColour.renderTargetWriteMask = ColorWrite::Alpha;
    const struct {
        const char* name;
        RenderTargetBlendDesc blend;
        float factor;
        float red, alpha;  // the texel after the draw of red 0.8, alpha 0.25
        float alphaWithoutMode;
    } cases[] = {
        {"unblended: covers whatever the shader's alpha", unblended, 1, 0.8f, 0, 0.25f},
        {"opacity 0.35", Blended(BlendFactor::BlendFactor, BlendFactor::InvBlendFactor), 0.35f, 0.28f, 0.65f,
         0.65f + 0.25f * 0.35f},
        {"the shader's alpha", Blended(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha), 1, 0.2f, 0.75f,
         0.25f * 0.25f + 0.75f},
        {"added light", Blended(BlendFactor::SrcAlpha, BlendFactor::One), 1, 0.2f, 1, 0.25f * 0.25f + 1},
        {"no colour written", noColour, 1, 0, 1, 0.25f},
    };
    SetColour(0.8f, 0, 0, 0.25f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> kept = DrawOnce(c.blend, c.factor, true);
        EXPECT_NEAR(c.red, kept[0], 1e-4f);
        EXPECT_NEAR(c.alpha, kept[3], 1e-4f);
        const std::vector<float> plain = DrawOnce(c.blend, c.factor, false);
        EXPECT_NEAR(c.red, plain[0], 1e-4f);
        EXPECT_NEAR(c.alphaWithoutMode, plain[3], 1e-4f);
    }
}

// Two draws multiply what shows through; ClearState turns the mode off.
TEST_F(AlphaTransmittanceTest, DrawsMultiplyWhatShowsThroughUntilTheModeIsOff) {
    const float clear[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, clear);
    BlendDesc desc;
    desc.renderTarget[0] = Blended(BlendFactor::BlendFactor, BlendFactor::InvBlendFactor);
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&desc, &state));
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    context->OMSetBlendState(state, half, 0xFFFFFFFFu);
    context->OMSetAlphaTransmittance(true);
    SetColour(1, 0, 0, 1);
    DrawTriangles(FullViewportQuad());
    DrawTriangles(FullViewportQuad());
    std::vector<float> texels = ReadBackFloats(target.texture);
    EXPECT_NEAR(0.75f, texels[0], 1e-4f);
    EXPECT_NEAR(0.25f, texels[3], 1e-4f);

    context->ClearState();
    context->OMSetRenderTargets(1, &target.view, nullptr);
    Bind(solid);
    SetViewport(0, 0, 8, 8);
    SetColour(0, 0, 0, 0.4f);
    DrawTriangles(FullViewportQuad());
    texels = ReadBackFloats(target.texture);
    EXPECT_NEAR(0.4f, texels[3], 1e-4f) << "after ClearState the shader's alpha is written";
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
