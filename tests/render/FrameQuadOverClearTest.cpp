// A frame quad drawn over a cleared target: the shortened form (depth and stencil set to what the
// quad leaves, no colour clear, no depth test) must leave colour, depth and stencil exactly as the
// clear of all three followed by the quad does, wherever it applies and wherever it must not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FrameTestSupport.h"
#include "PostEffectTestSupport.h"
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "platform/gpu/StateObjects.h"
#include "render/RenderFrameProgramBuffer.h"

namespace FrameQuadOverClearTest {

using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
namespace Tv = Tovra;

// Inputs and target share this size, so a whole quad maps one input texel to one pixel.
constexpr int kSide = 16;

// One situation that is drawn in both forms. The two results must agree in each case; covers
// merely adds the stricter check that depth and stencil are zero.
struct OverClearCase {
    const char* name;
    bool missingProgram;
    int inputs;  // 0, 1 (DrawQuad) or 2 (DrawQuadArray)
    // Corners of an earlier draw, which a draw without corners keeps.
    float earlier[4];
    // When false, null corner pointers are passed, the corners below are ignored and those of the
    // earlier draw stay in force.
    bool passCorners;
    float corners[4];
    Tv::Gpu::Viewport viewport;
    bool blendingInput;   // the last input's blend state mixes with what the target holds
    bool scissoredInput;  // the last input's rasterizer keeps to the left half
    bool covers;          // the quad writes every pixel: depth and stencil end at 0 everywhere
};

// In order: left, top, width, height, nearest and farthest depth.
const Tv::Gpu::Viewport kWholeView{0, 0, kSide, kSide, 0, 1};

// The first three cases fill the target; each later one breaks a single condition for that. The
// corners 0,0 to 1,1 reach just the upper right 8 x 8 pixels, and the viewport shifted by 4 leaves
// columns 0 to 3 untouched. With viewport depths from 0.25 each pixel is still written, but the
// quad's depth of 0 lands at 0.25, so covers is false there too.
const OverClearCase kOverClearCases[] = {
    {"whole_quad", false, 1, {-1, -1, 1, 1}, true, {-1, -1, 1, 1}, kWholeView, false, false, true},
    {"corners_kept_from_a_whole_draw", false, 1, {-1, -1, 1, 1}, false, {}, kWholeView, false, false, true},
    {"two_inputs", false, 2, {-1, -1, 1, 1}, true, {-1, -1, 1, 1}, kWholeView, false, false, true},
    {"upper_right_corners", false, 1, {-1, -1, 1, 1}, true, {0, 0, 1, 1}, kWholeView, false, false, false},
    {"corners_kept_from_a_narrow_draw",
     false,
     1,
     {0.5f, 0.5f, 1, 1},
     false,
     {},
     kWholeView,
     false,
     false,
     false},
    {"left_half_viewport",
     false,
     1,
     {-1, -1, 1, 1},
     true,
     {-1, -1, 1, 1},
     {0, 0, 8, kSide, 0, 1},
     false,
     false,
     false},
    {"shifted_viewport",
     false,
     1,
     {-1, -1, 1, 1},
     true,
     {-1, -1, 1, 1},
     {4, 0, kSide, kSide, 0, 1},
     false,
     false,
     false},
    {"viewport_depths_from_a_quarter",
     false,
     1,
     {-1, -1, 1, 1},
     true,
     {-1, -1, 1, 1},
     {0, 0, kSide, kSide, 0.25f, 1},
     false,
     false,
     false},
    {"program_that_cannot_draw",
     true,
     1,
     {-1, -1, 1, 1},
     true,
     {-1, -1, 1, 1},
     kWholeView,
     false,
     false,
     false},
    {"no_inputs", false, 0, {-1, -1, 1, 1}, true, {-1, -1, 1, 1}, kWholeView, false, false, false},
    {"blending_input", false, 1, {-1, -1, 1, 1}, true, {-1, -1, 1, 1}, kWholeView, true, false, false},
    {"scissored_input", false, 1, {-1, -1, 1, 1}, true, {-1, -1, 1, 1}, kWholeView, false, true, false},
};

// Run draws a case from the same starting state in either form and returns the target's contents,
// so that the test can compare the two texel by texel.
class FrameQuadOverClearGpuTest : public PostEffectGpuTest {
protected:
    struct Result {
        std::vector<Texel> colour;
        std::vector<uint8_t> depthStencil;  // 24-bit depth, stencil in the top byte
    };

    // One draw of the case into a target holding stale colour, depth and stencil; the shortened
    // form or the clear followed by the quad.
    Result Run(const OverClearCase& c, bool overClear) {
        namespace R = Tv::Renderer;
        Tv::Gpu::DeviceContext* context = device->GetImmediateContext();
        // A new program for each run: the corners it keeps can come from nowhere but the earlier
        // draw below.
        R::RenderFrameProgramBuffer program;
        program.BuildProgram("DefaultFrame", c.missingProgram ? "NoSuchPixelShader" : "FrameColor");
        R::RenderFrameBuffer* sources[2] = {};
        for (int i = 0; i < c.inputs; ++i)
            sources[i] = MakeInput(kSide, kSide, [i](int x, int y) {
                // Red and green tell where a texel came from, blue tells the two inputs apart, and
                // the alpha of 0.5 gives the blending case something to mix with.
                return Texel{float(x) / kSide, float(y) / kSide, i ? 0.25f : 0.75f, 0.5f};
            });
        // Null without inputs. The blending and scissor branches dereference it, so a case that
        // sets either flag needs at least one input.
        R::RenderFrameBuffer* last = c.inputs ? sources[c.inputs - 1] : nullptr;
        if (c.blendingInput) {
            Tv::Gpu::RenderTargetBlendDesc& blend = last->GetImpl()->blend.desc.renderTarget[0];
            blend.blendEnable = true;
            blend.srcBlend = Tv::Gpu::BlendFactor::SrcAlpha;
            blend.destBlend = Tv::Gpu::BlendFactor::InvSrcAlpha;
            // Editing the description does not change the state object already made, so it is
            // created anew.
            EXPECT_TRUE(last->GetImpl()->blend.Create(device->GetDevice()));
        }
        if (c.scissoredInput) {
            last->GetImpl()->solidRasterizer.desc.scissorEnable = true;
            EXPECT_TRUE(last->GetImpl()->solidRasterizer.Create(device->GetDevice()));
        }

        EXPECT_TRUE(target.Begin(kSide, kSide, 0));
        context->RSSetViewports(1, &kWholeView);
        const Tv::Math3D::Vector2 earlierLow(c.earlier[0], c.earlier[1]);
        const Tv::Math3D::Vector2 earlierHigh(c.earlier[2], c.earlier[3]);
        // Drawn for the corners it leaves in the program; the stale clears that follow wipe its
        // pixels.
        if (last)
            program.DrawQuad(last, &earlierLow, &earlierHigh);
        // Stale values differ from the clear's colour, depth 1 and stencil 0, and from the quad's
        // depth 0, so whatever a form fails to write shows up. In the blending case, blue 0.75 at
        // alpha 0.5 over the cleared 0.8 gives 0.775, but over the stale 0.6 it gives 0.675.
        const float stale[4] = {0.9f, 0.1f, 0.6f, 0.3f};
        context->ClearRenderTargetView(target.GetImpl()->colourRenderTarget, stale);
        context->ClearDepthStencilView(target.GetImpl()->depthStencilView,
                                       Tv::Gpu::ClearFlag::Depth | Tv::Gpu::ClearFlag::Stencil, 0.3f, 5);
        // Set after the earlier draw, which needed the whole view.
        context->RSSetViewports(1, &c.viewport);
        const Tv::Gpu::Rect leftHalf{0, 0, kSide / 2, kSide};
        // Set for all cases, but it cuts nothing off unless the rasterizer in use has
        // scissorEnable on.
        context->RSSetScissorRects(1, &leftHalf);

        const Tv::Math3D::Color back(0.2f, 0.4f, 0.8f, 1.0f);
        const Tv::Math3D::Vector2 low(c.corners[0], c.corners[1]);
        const Tv::Math3D::Vector2 high(c.corners[2], c.corners[3]);
        const Tv::Math3D::Vector2* lowerLeft = c.passCorners ? &low : nullptr;
        const Tv::Math3D::Vector2* upperRight = c.passCorners ? &high : nullptr;
        if (overClear) {
            if (c.inputs == 2)
                program.DrawQuadArrayOverClear(back, sources, 2, lowerLeft, upperRight);
            else
                program.DrawQuadOverClear(back, sources[0], lowerLeft, upperRight);
        } else {
            // The reference: clear all three, then draw the quad over them.
            device->ClearAll(back, 1.0f, 0);
            if (c.inputs == 2)
                program.DrawQuadArray(sources, 2, lowerLeft, upperRight);
            else
                program.DrawQuad(sources[0], lowerLeft, upperRight);
        }
        target.End();
        Result result;
        result.colour = ReadBuffer(&target);
        result.depthStencil =
            FrameTest::ReadTextureBytes(device->GetDevice(), context, target.GetImpl()->depthTexture, 4);
        return result;
    }

    // Reused by both runs and by all cases, which is why Run fills it with stale values first.
    Tv::Renderer::RenderFrameBuffer target;
};

TEST_F(FrameQuadOverClearGpuTest, LeavesColourDepthAndStencilAsTheClearAndTheQuadDo) {
    for (const OverClearCase& c : kOverClearCases) {
        SCOPED_TRACE(c.name);
        const Result cleared = Run(c, false);
        const Result over = Run(c, true);
        // ReadTextureBytes returns nothing when its copy fails; without these size checks the loop
        // would compare no texels and pass.
        ASSERT_EQ(size_t(kSide * kSide), cleared.colour.size());
        ASSERT_EQ(size_t(kSide * kSide * 4), cleared.depthStencil.size());
        ASSERT_EQ(cleared.colour.size(), over.colour.size());
        ASSERT_EQ(cleared.depthStencil.size(), over.depthStencil.size());
        int colours = 0, depths = 0;
        for (size_t i = 0; i < cleared.colour.size(); ++i) {
            const Texel& a = cleared.colour[i];
            const Texel& b = over.colour[i];
            // Exact comparison on purpose, adding one per differing texel however many channels
            // differ.
            colours += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            uint32_t da, db;
            std::memcpy(&da, &cleared.depthStencil[i * 4], 4);
            std::memcpy(&db, &over.depthStencil[i * 4], 4);
            depths += da != db;
            // Equal results could still both be wrong, so a covering quad is also held to a packed
            // word of 0: depth 0 and stencil 0.
            if (c.covers) {
                EXPECT_EQ(0u, da) << "depth and stencil of texel " << i << " as the quad leaves them";
            }
        }
        EXPECT_EQ(0, colours) << "texels of another colour";
        EXPECT_EQ(0, depths) << "texels of another depth or stencil";
    }
}

}  // namespace FrameQuadOverClearTest
