// The blur effect on the GPU: its passes, the constants its shaders receive and what it does to
// known pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PostEffectTestSupport.h"
#include "render/Blur.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace BlurTest {

using PostEffectTest::PixelConstant;
using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Renderer::Blur;

// Each test opens its window and fills the camera member before it calls BlurInto, because the
// helper builds the render parameter from that member.
class BlurGpuTest : public PostEffectGpuTest {
protected:
    // Applies the blur to input into its output buffer and reads the result back.
    std::vector<Texel> BlurInto(Blur* blur, Tovra::Renderer::RenderFrameBuffer* input) {
        // The camera is read at each call, so a test that points the member at another camera, as
        // the window-size test does, draws its next blur through that one.
        const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
        BeginFrame();
        // True sends the result to the effect's own output buffer, which the next line reads.
        // EXPECT is used because gtest's fatal ASSERT macros only compile in functions that return
        // void.
        EXPECT_TRUE(blur->Apply(&parameter, input, true));
        return ReadBuffer(blur->GetOutputFrameBuffer());
    }
    Tovra::Scene::Camera* camera = nullptr;
};

TEST_F(BlurGpuTest, SampleCountAboveThirtyIsStoredBackAsThirtyAndReachesTheShadersSo) {
    OpenWindow(32, 16);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    // 40 lies above the cap. The first check below reads this same property again, so the capped
    // count must be written back and not just used for the draw.
    blur->property.sampleCount.value = 40;
    BlurInto(blur, MakeInput(32, 16, [](int, int) { return Texel{0.5f, 0.5f, 0.5f, 1}; }));
    EXPECT_EQ(30, blur->property.sampleCount.value);
    EXPECT_FLOAT_EQ(30.0f, PixelConstant(*blur->horizontalProgram, "SampleCount").x);
    EXPECT_FLOAT_EQ(30.0f, PixelConstant(*blur->verticalProgram, "SampleCount").x);
    // Index 29 is the last of the thirty taps, so this also shows that the weight array arrives
    // over its full length and not just its first entries.
    EXPECT_FLOAT_EQ(blur->sampleWeights[29].x,
                    PixelConstant(*blur->horizontalProgram, "SampleWeights", 29).x);
    // Tap i sits i + 0.5 texels out, divided by the width of 32: for the last tap that is 29.5 /
    // 32 = 0.921875.
    EXPECT_FLOAT_EQ(29.5f / 32.0f, PixelConstant(*blur->horizontalProgram, "HorizontalOffsets", 29).x);
}

TEST_F(BlurGpuTest, BlurIterationRunsItsQuarterSizePairsCountedAsAFloat) {
    OpenWindow(32, 16);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 16, [](int, int) { return Texel{1, 1, 1, 1}; });
    struct Case {
        float iteration;
        int pairs;
    };
    // A pair runs for each whole step that starts below the iteration value, so fractions round
    // up: 0.5 gives one pair, 1.5 and 2.0 both give two. Zero and negative values give none, and
    // infinity must stop at the fixed maximum instead of looping for ever.
    const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.5f, 1},
                          {1.5f, 2}, {2.0f, 2},  {INFINITY, Blur::kMaxQuarterPassPairs}};
    for (const Case& c : cases) {
        blur->property.blurIteration.value = c.iteration;
        // DrawCount keeps running from case to case, so only the difference counts. BeginFrame and
        // ReadBuffer fall inside the measured span too, so the totals hold only as long as those
        // two draw nothing.
        const uint64_t before = device->GetImmediateContext()->DrawCount();
        BlurInto(blur, input);
        const uint64_t draws = device->GetImmediateContext()->DrawCount() - before;
        // Two half-size passes, two a quarter-size pair, one into the output buffer.
        EXPECT_EQ(uint64_t(3 + 2 * c.pairs), draws) << c.iteration;
        // The half-size pictures keep their size; the quarter-size pairs draw into their own.
        EXPECT_EQ(16, blur->verticalBuffer->width) << c.iteration;
        // Without a pair no pass has to give the quarter-size buffer its size, so its width is
        // checked only when one ran: 32 / 4 = 8.
        if (c.pairs > 0) {
            EXPECT_EQ(8, blur->verticalQuarterBuffer->width) << c.iteration;
        }
    }
}

// Every picture of the passes is made once and kept from frame to frame while the window keeps its
// size; a new size makes each again, and the blur then draws what a new effect draws at that size.
TEST_F(BlurGpuTest, ItsPicturesAreKeptBetweenFramesAndMadeAgainForANewWindowSize) {
    OpenWindow(32, 16);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    // The picture varies from texel to texel, so that a pass at a wrong size would show in the
    // result. At (2, 1), for example, (10 + 3) % 7 = 6 gives red 1 and green 0, and 2 % 4 is not
    // below 2, so blue is 0.
    auto stripes = [](int x, int y) {
        const float v = float((x * 5 + y * 3) % 7) / 6.0f;
        return Texel{v, 1.0f - v, (x % 4) < 2 ? 1.0f : 0.0f, 1};
    };
    // The addresses are taken once, before the first frame. The test therefore relies on the
    // effect keeping these four buffer objects, and only the textures inside them may be replaced.
    const Tovra::Renderer::RenderFrameBuffer* const pictures[4] = {
        blur->horizontalBuffer.get(), blur->verticalBuffer.get(), blur->horizontalQuarterBuffer.get(),
        blur->verticalQuarterBuffer.get()};
    auto uids = [&]() {
        std::vector<uint64_t> ids;
        for (const Tovra::Renderer::RenderFrameBuffer* picture : pictures) {
            // Textures are compared by Uid and not by address, since a new texture could be
            // allocated where a released one used to be.
            const Tovra::Gpu::Texture2D* texture = picture->GetImpl()->colourTexture;
            // Zero stands for a buffer without a texture. The check after the first frame rejects
            // it, so a picture that was never made cannot pass as one that was kept.
            ids.push_back(texture ? texture->Uid() : 0);
        }
        return ids;
    };
    // 1.5 runs two quarter-size pairs, so the quarter buffers get textures as well; with 0 their
    // ids could still be zero after the first frame.
    blur->property.blurIteration.value = 1.5f;
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 16, stripes);
    const std::vector<Texel> first = BlurInto(blur, input);
    const std::vector<uint64_t> made = uids();
    for (uint64_t id : made)
        ASSERT_NE(0u, id);
    const std::vector<Texel> second = BlurInto(blur, input);
    EXPECT_EQ(made, uids()) << "a picture was made again for a frame of the same size";
    ASSERT_EQ(first.size(), second.size());
    // The comparison is exact: the same input through the same kept pictures must give the same
    // bits, and anything left over from the first frame would show here.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE(first[i].r == second[i].r && first[i].g == second[i].g && first[i].b == second[i].b) << i;

    ASSERT_TRUE(device->ResizeWindow(window.get(), 64, 32));
    ASSERT_EQ(64, window->screen.width);
    // The input is made again as well, so that source and window agree at 64 x 32. The half-size
    // and quarter-size widths checked below then become 32 and 16.
    input = MakeInput(64, 32, stripes);
    const std::vector<Texel> resized = BlurInto(blur, input);
    const std::vector<uint64_t> remade = uids();
    for (size_t i = 0; i < remade.size(); ++i)
        EXPECT_NE(made[i], remade[i]) << "picture " << i << " kept across a new window size";
    EXPECT_EQ(32, blur->verticalBuffer->width);
    EXPECT_EQ(16, blur->verticalQuarterBuffer->width);

    Tovra::Scene::Camera* other = AddCamera();
    Blur* fresh = AddEffect<Blur>(other);
    fresh->property.blurIteration.value = 1.5f;
    // BlurInto takes its parameter from the member, so it has to name the new effect's camera
    // before that effect is applied.
    camera = other;
    const std::vector<Texel> expected = BlurInto(fresh, input);
    ASSERT_EQ(64u * 32u, resized.size());
    ASSERT_EQ(expected.size(), resized.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(expected[i].r, resized[i].r) << i;
        ASSERT_EQ(expected[i].g, resized[i].g) << i;
        ASSERT_EQ(expected[i].b, resized[i].b) << i;
    }
}

TEST_F(BlurGpuTest, APassCoversItsWholeTargetAndOnlyAProgramThatCannotDrawLeavesTheBackColour) {
    OpenWindow(32, 16);
    camera = AddCamera();
    // Magenta does not occur in the input, so a texel of this colour can only come from the clear.
    camera->property.backColor.value = Tovra::Math3D::Color(1, 0, 1, 1);
    Blur* blur = AddEffect<Blur>(camera);
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 16, [](int, int) {
        return Texel{0.25f, 0.5f, 0.75f, 1};
    });
    BlurInto(blur, input);  // the effect's frame: window, camera and programs
    // This program names a pixel shader that does not exist, so CanDraw is false and a pass with
    // it can leave nothing but the cleared target.
    Tovra::Renderer::RenderFrameProgramBuffer missing;
    missing.BuildProgram("DefaultFrame", "NoSuchPixelShader");
    ASSERT_FALSE(missing.CanDraw());
    ASSERT_TRUE(blur->mainProgram->CanDraw());

    // The passes skip the clear where the quad writes every texel; a stale or cleared texel shows.
    const Texel copied{0.25f, 0.5f, 0.75f, 1};
    const Texel back{1, 0, 1, 1};
    struct Case {
        Tovra::Renderer::RenderFrameProgramBuffer* program;
        int width, height;
        Texel expected;
    };
    // The order matters, because the cases share one target. The second case finds the copied
    // picture there, so only a real clear can turn it magenta; the third must cover that magenta
    // completely; the fourth changes the size to 8 x 4, and the fifth clears at the new size.
    const Case cases[] = {{blur->mainProgram.get(), 16, 8, copied},
                          {&missing, 16, 8, back},
                          {blur->mainProgram.get(), 16, 8, copied},
                          {blur->mainProgram.get(), 8, 4, copied},
                          {&missing, 8, 4, back}};
    Tovra::Renderer::RenderFrameBuffer target;
    for (const Case& c : cases) {
        BeginFrame();
        blur->DrawPass(input, &target, c.width, c.height, *c.program, nullptr);
        const std::vector<Texel> texels = ReadBuffer(&target);
        ASSERT_EQ(size_t(c.width * c.height), texels.size());
        for (size_t i = 0; i < texels.size(); ++i) {
            const Texel& t = texels[i];
            ASSERT_NEAR(c.expected.r, t.r, 1e-3) << i << " of " << c.width << " x " << c.height;
            ASSERT_NEAR(c.expected.g, t.g, 1e-3) << i;
            ASSERT_NEAR(c.expected.b, t.b, 1e-3) << i;
            ASSERT_NEAR(c.expected.a, t.a, 1e-3) << i;
        }
    }
}

TEST_F(BlurGpuTest, NoBlurAmountPassesThePictureUnblurred) {
    OpenWindow(64, 32);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    auto halves = [](int x, int) { return x < 32 ? Texel{1, 0, 0, 1} : Texel{0, 0, 1, 1}; };
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(64, 32, halves);
    // An amount of zero is the limit case of the blur: the weights must still be finite and leave
    // the picture as it was, apart from the scaling.
    blur->property.blurAmount.value = 0.0f;
    const std::vector<Texel> sharp = BlurInto(blur, input);
    ASSERT_EQ(64u * 32u, sharp.size());
    KeepPicture("blur_amount0", sharp, 64);
    // This check comes before rampWidth is used because a NaN would slip through there: both of
    // its comparisons are false for NaN, so the texel would count as pure.
    for (const Texel& t : sharp)
        ASSERT_FALSE(std::isnan(t.r) || std::isnan(t.b)) << "not a number in the picture";
    // Only the half-size step (with the buffers' anisotropic sampling) softens the edge: six texels
    // from it the colours are pure.
    EXPECT_NEAR(1.0f, sharp[16 * 64 + 26].r, 1e-3);
    // The index is row * 64 + column, here row 16 of 32. Columns 26 and 38 both lie six away from
    // column 32, where the colour changes.
    EXPECT_NEAR(0.0f, sharp[16 * 64 + 26].b, 1e-3);
    EXPECT_NEAR(1.0f, sharp[16 * 64 + 38].b, 1e-3);

    blur->property.blurAmount.value = 5.0f;
    const std::vector<Texel> blurred = BlurInto(blur, input);
    KeepPicture("blur_amount5", blurred, 64);
    // Counts the texels of row 16 that are neither clearly red nor clearly blue, which is the
    // width of the transition. Although the argument is called row, it is the whole picture.
    auto rampWidth = [](const std::vector<Texel>& row) {
        int mixed = 0;
        for (int x = 0; x < 64; ++x)
            mixed += row[16 * 64 + size_t(x)].r > 0.02f && row[16 * 64 + size_t(x)].r < 0.98f;
        return mixed;
    };
    EXPECT_LT(blurred[16 * 64 + 26].r, 0.98f) << "the default blur reaches six texels from the edge";
    // The default-like amount of 5 must widen the transition by more than six texels over the
    // unblurred picture, so that softening by the half-size step alone cannot satisfy the check.
    EXPECT_GT(rampWidth(blurred), rampWidth(sharp) + 6);
}

TEST_F(BlurGpuTest, ASmallWhiteSpotSpreadsIntoASymmetricKernel) {
    OpenWindow(64, 64);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    // A 2 x 2 white spot centred on the corner (32, 32).
    auto spot = [](int x, int y) {
        // The spot covers columns and rows 31 and 32. Its centre falls between texels, so the
        // mirror image of 31 - d is 32 + d: for d = 3 these are columns 28 and 35.
        const bool white = (x == 31 || x == 32) && (y == 31 || y == 32);
        return white ? Texel{1, 1, 1, 1} : Texel{0, 0, 0, 1};
    };
    const std::vector<Texel> out = BlurInto(blur, MakeInput(64, 64, spot));
    ASSERT_EQ(64u * 64u, out.size());
    KeepPicture("blur_spot", out, 64);
    auto at = [&](int x, int y) { return out[size_t(y) * 64 + x].r; };
    const float centre = at(31, 31);
    EXPECT_LT(centre, 0.5f) << "the spot is spread";
    EXPECT_GT(centre, 0.0f);
    for (int d = 0; d < 12; ++d) {
        // Mirror images about the spot's centre, along x and along y.
        EXPECT_NEAR(at(31 - d, 31), at(32 + d, 31), 1e-3) << d;
        EXPECT_NEAR(at(31, 31 - d), at(31, 32 + d), 1e-3) << d;
        EXPECT_NEAR(at(31 - d, 31), at(31, 31 - d), 1e-3) << "as wide as high, " << d;
        // At d = 0 the inner neighbour, 31 - d + 1, would be column 32, the mirror texel and not
        // one nearer the centre. From d = 1 on, each texel may be no brighter than the one inside
        // it, with 1e-5 left for rounding.
        if (d > 0) {
            EXPECT_LE(at(31 - d, 31), at(31 - d + 1, 31) + 1e-5) << "falls off, " << d;
        }
    }
    EXPECT_GT(at(25, 31), 0.002f) << "reaches six texels out";
    EXPECT_FLOAT_EQ(0.0f, at(2, 2)) << "far corner stays black";
}

// Each pass draws with the copy made for its tap count; the general shader, whose loop runs to
// thirty whatever the count, gives the same texels.
TEST_F(BlurGpuTest, TheCopyForTheTapCountDrawsTheGeneralShadersTexels) {
    OpenWindow(64, 64);
    camera = AddCamera();
    Blur* blur = AddEffect<Blur>(camera);
    auto stripes = [](int x, int y) {
        const float v = float((x * 7 + y * 3) % 11) / 10.0f;
        return Texel{v, 1.0f - v, (x % 4) < 2 ? 1.0f : 0.0f, 1};
    };
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(64, 64, stripes);
    const std::vector<Texel> copied = BlurInto(blur, input);
    // These are the pixel stages that the effect's own programs draw with, so what is changed on
    // them below takes effect in the next BlurInto.
    Tovra::Renderer::ShaderObjectPixel* stages[2] = {
        blur->horizontalProgram->GetProgram()->GetImpl()->GetPixelObject(),
        blur->verticalProgram->GetProgram()->GetImpl()->GetPixelObject()};
    for (Tovra::Renderer::ShaderObjectPixel* ps : stages) {
        ASSERT_TRUE(ps->variants.TakesDecisions());
        EXPECT_NE(ps->pixelShader, ps->SelectedShader()) << "a copy for the tap count draws";
        // No decisions left: the general shader draws from now on. The released copies are
        // bound nowhere: not by the device, not as the stage's choice.
        device->GetImmediateContext()->PSSetShader(nullptr);
        ps->variants.Prepare(Tovra::BasicType::String(), ps->uniforms);
        // The choice has to be made again after Prepare, since the stage would otherwise still
        // point to a copy that Prepare has released.
        ps->SelectShader();
    }
    const std::vector<Texel> general = BlurInto(blur, input);
    // Checked after the second blur and not before, to show that applying the effect did not
    // choose a copy again.
    for (Tovra::Renderer::ShaderObjectPixel* ps : stages) {
        EXPECT_EQ(ps->pixelShader, ps->SelectedShader());
    }
    ASSERT_EQ(copied.size(), general.size());
    // One largest difference over red, green and blue is kept for the whole picture, so a single
    // deviating texel is enough to fail.
    float largest = 0;
    for (size_t i = 0; i < copied.size(); ++i)
        largest = std::max({largest, std::fabs(copied[i].r - general[i].r),
                            std::fabs(copied[i].g - general[i].g), std::fabs(copied[i].b - general[i].b)});
    EXPECT_LT(largest, 1e-5f);
    EXPECT_GT(general[size_t(20) * 64 + 20].r, 0.0f) << "more than a black picture";
}

}  // namespace BlurTest
