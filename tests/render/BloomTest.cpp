// The bloom effect on the GPU: its passes, tables and constants, its output rules, the glow of a
// bright square, and its place in the camera's effect chain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PostEffectTestSupport.h"
#include "render/Bloom.h"
#include "render/RenderFrameProgramBuffer.h"

namespace BloomTest {

using PostEffectTest::PixelConstant;
using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Renderer::Bloom;
using Tovra::Renderer::RenderFrameBuffer;

// Runs the bloom effect on a GPU device and checks its draw count, its sample tables, where the
// result goes and how far a bright square glows. Tests open a window, assign the camera member,
// attach the effect and hand Apply a generated picture, or null to have the camera's scene
// rendered. CountedApply wraps that call in a new frame; its count is ignored where it serves just
// to fill the tables or the scene buffer. The state left in the effect, the read-back buffers and
// the window is then compared with worked values.
class BloomGpuTest : public PostEffectGpuTest {
protected:
    void SetUp() override {
        {
            // Class defaults outlive every render context: built while none is current.
            Tovra::Renderer::PropertyBloom bloomDefaults;
        }
        PostEffectGpuTest::SetUp();
    }
    // The draws of one Apply, counted by the device context.
    uint64_t CountedApply(Bloom* bloom, RenderFrameBuffer* input, bool toOutputBuffer) {
        // The camera member must be set by now: it starts as null and each test assigns it after
        // OpenWindow.
        const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
        BeginFrame();
        // Read after BeginFrame, so that draws made while starting the frame stay out of the
        // difference.
        const uint64_t before = device->GetImmediateContext()->DrawCount();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(bloom->Apply(&parameter, input, toOutputBuffer));
        return device->GetImmediateContext()->DrawCount() - before;
    }
    RenderFrameBuffer* Flat(int width, int height, float value) {
        return MakeInput(width, height, [value](int, int) { return Texel{value, value, value, 1}; });
    }
    Tovra::Scene::Camera* camera = nullptr;
};

TEST_F(BloomGpuTest, TwelveDrawsAThirteenthForTheTargetAndTwoPerExtraPairAtEachSize) {
    OpenWindow(64, 32);
    camera = AddCamera();
    Bloom* bloom = AddEffect<Bloom>(camera);
    RenderFrameBuffer* input = Flat(64, 32, 0.8f);
    struct Case {
        float iteration;
        int pairsEachSize;
    };
    // The pairs fit one plus the iteration rounded up, and at least one: 0.5 gives 2 and 1.5 gives
    // 3, while -1 still blurs once.
    const Case cases[] = {{0.0f, 1}, {0.5f, 2}, {1.5f, 3}, {-1.0f, 1}};
    for (const Case& c : cases) {
        bloom->property.blurIteration.value = c.iteration;
        // An extra pair costs two draws at each of two sizes, so 1, 2 and 3 pairs give 12, 16 and
        // 20 draws.
        EXPECT_EQ(uint64_t(12 + 2 * 2 * (c.pairsEachSize - 1)), CountedApply(bloom, input, true))
            << c.iteration;
        EXPECT_EQ(16, bloom->blurQuarter->width);
        EXPECT_EQ(32, bloom->blurHalf->width);
    }

    // A "*Bloom" target texture: the final image copied at 512 x 512.
    bloom->property.blurIteration.value = 0;
    camera->property.renderToTexture.value.SetText("$project/*Bloom_glow");
    EXPECT_EQ(13u, CountedApply(bloom, input, false));
    ASSERT_NE(nullptr, bloom->targetTexture->GetTexture());
    EXPECT_EQ(512, bloom->readbackBuffer->width);
    const std::vector<Texel> copy = ReadBuffer(bloom->readbackBuffer.get());
    const std::vector<Texel> final = ReadBuffer(bloom->finalImage.get());
    ASSERT_EQ(512u * 512u, copy.size());
    ASSERT_EQ(64u * 32u, final.size());
    // Both indices are the middle of their picture: x 32, y 16 of 64 x 32 and x 256, y 256 of 512
    // x 512.
    EXPECT_NEAR(final[16 * 64 + 32].r, copy[256 * 512 + 256].r, 1e-3f) << "the final image";
    EXPECT_GT(copy[256 * 512 + 256].r, 0.9f) << "with its glow, brighter than the 0.8 input";
    // The copy is 512 high, so a viewport left over from it would not read 32 here.
    EXPECT_EQ(32, window->viewport.height) << "the viewport is back at the window's size";

    // Rendering the scene itself adds the scene pass before the twelve.
    camera->property.renderToTexture.value.SetText("");
    // With the target text cleared the copy no longer adds a draw, so whatever exceeds twelve
    // comes from rendering the scene, where the cube gives it something to draw.
    AddCube(0, 0, 0);
    EXPECT_GT(CountedApply(bloom, nullptr, true), 12u);
}

TEST_F(BloomGpuTest, TablesFollowTheDefaultsAndEachSizesTexelsAndStayInBounds) {
    OpenWindow(1280, 720);
    camera = AddCamera();
    Bloom* bloom = AddEffect<Bloom>(camera);
    RenderFrameBuffer* input = Flat(1280, 720, 0.5f);
    CountedApply(bloom, input, true);

    // Gaussian values exp(-k * k / 50) for k from 0 to 4. The total counts the centre once and the
    // others twice: 1 + 2 * (0.98020 + 0.92312 + 0.83527 + 0.72615) is about 7.9295.
    const float before[] = {1, 0.98020f, 0.92312f, 0.83527f, 0.72615f};
    const float total = 7.92947f;
    const float after[] = {0.12611f, 0.12361f, 0.12361f, 0.11642f, 0.11642f,
                           0.10534f, 0.10534f, 0.09158f, 0.09158f};
    EXPECT_NEAR(1.0f / total, bloom->sampleWeights[0].x, 1e-5f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(after[i], bloom->sampleWeights[i].x, 1e-5f) << i;
        // Entries after the centre come in pairs of equal weight: i 1 and 2 map to k 1, and i 7
        // and 8 to k 4.
        EXPECT_NEAR(before[(i + 1) / 2], bloom->sampleWeights[i].x * total, 1e-4f)
            << "before division, " << i;
    }
    // The shaders see the tables; the quarter-size offsets, appended last, win in the last passes.
    EXPECT_FLOAT_EQ(bloom->sampleWeights[3].x,
                    PixelConstant(*bloom->fullHorizontalProgram, "SampleWeights", 3).x);
    // At quarter size the frame is 320 wide, and 1.5 / 320 is 0.0046875; the full-size offset
    // would be 1.5 / 1280, about 0.0011719.
    EXPECT_NEAR(0.0046875f, PixelConstant(*bloom->quarterHorizontalProgram, "HorizontalOffsets", 1).x, 1e-7f);

    struct Case {
        int divisor;
        float entry1;
    };
    for (const Case& c : {Case{1, 0.0011719f}, Case{2, 0.0023438f}, Case{4, 0.0046875f}}) {
        bloom->ComputeOffsets(c.divisor);
        EXPECT_NEAR(c.entry1, bloom->horizontalOffsets[1].x, 1e-7f) << c.divisor;
        EXPECT_NEAR(-c.entry1, bloom->horizontalOffsets[2].x, 1e-7f) << c.divisor;
        EXPECT_NEAR(1.5f / (720.0f / float(c.divisor)), bloom->verticalOffsets[1].y, 1e-7f) << c.divisor;
    }

    // Above the 30 entries a table holds: Apply limits the count and writes the limit back to the
    // property, so the shader's loop and the filled entries agree.
    bloom->property.sampleCount.value = 40;
    CountedApply(bloom, input, true);
    EXPECT_EQ(30, bloom->property.sampleCount.value) << "stored back";
    EXPECT_FLOAT_EQ(30.0f, PixelConstant(*bloom->quarterVerticalProgram, "SampleCount").x);
    EXPECT_NE(0.0f, bloom->horizontalOffsets[29].x) << "entries up to 29 filled";
    // Index 30 of a table would be the first entry of the next one.
    bloom->ComputeOffsets(1);
    // A horizontal offset written one entry too far would show up in this entry's x, and a
    // vertical one in the y of the first weight, where zero is expected.
    EXPECT_EQ(Tovra::Math3D::Vector4(0, 0, 0, 0), bloom->verticalOffsets[0]);
    EXPECT_EQ(0.0f, bloom->sampleWeights[0].y);
}

TEST_F(BloomGpuTest, IntoTheOutputBufferTheWindowStaysAndTheSceneTermIsTheSceneBuffer) {
    OpenWindow(32, 16);
    camera = AddCamera();
    camera->property.backColor.value = Tovra::Math3D::Color(0, 0, 0, 1);
    Bloom* bloom = AddEffect<Bloom>(camera);
    // The scene buffer: the camera's empty view, black.
    CountedApply(bloom, nullptr, true);

    // Without glow only the scene term remains: black from the scene buffer, not the white input.
    bloom->property.bloomIntensity.value = 0;
    BeginFrame();
    // Magenta occurs in neither the scene nor the input, so finding it in the window afterwards
    // shows that nothing was drawn there.
    device->ClearAll(Tovra::Math3D::Color(1, 0, 1, 1), 1.0f, 0);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    // Called directly, since CountedApply would begin another frame after the clear.
    bloom->Apply(&parameter, Flat(32, 16, 1.0f), true);
    std::vector<Texel> out = ReadBuffer(bloom->GetOutputFrameBuffer());
    ASSERT_EQ(32u * 16u, out.size());
    EXPECT_NEAR(0.0f, out[8 * 32 + 16].r, 1e-3f);
    EXPECT_EQ((std::array<int, 3>{255, 0, 255}), At(BackBuffer(), 16, 8)) << "the window is untouched";

    // With glow, it comes from the input.
    bloom->property.bloomIntensity.value = 2.5f;
    bloom->Apply(&parameter, Flat(32, 16, 1.0f), true);
    out = ReadBuffer(bloom->GetOutputFrameBuffer());
    EXPECT_GT(out[8 * 32 + 16].r, 0.5f);
    std::vector<Texel> composite = ReadBuffer(bloom->finalImage.get());
    EXPECT_NEAR(composite[8 * 32 + 16].r, out[8 * 32 + 16].r, 1e-3f) << "the output holds the composite";
}

TEST_F(BloomGpuTest, ABrightSquareGlowsPastItsEdges) {
    OpenWindow(64, 64);
    camera = AddCamera();
    camera->property.backColor.value = Tovra::Math3D::Color(0, 0, 0, 1);
    Bloom* bloom = AddEffect<Bloom>(camera);
    CountedApply(bloom, nullptr, true);  // the scene term: the camera's empty, black view
    RenderFrameBuffer* square = MakeInput(64, 64, [](int x, int y) {
        // The square covers 24 to 39 both ways, centred in the 64 pixels. Column 20 is therefore
        // four pixels left of it and column 43 four pixels right of it, which makes the two
        // comparable below.
        const bool in = x >= 24 && x < 40 && y >= 24 && y < 40;
        return in ? Texel{1, 1, 1, 1} : Texel{0, 0, 0, 1};
    });
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    bloom->Apply(&parameter, square, false);
    const std::vector<uint8_t> glow = BackBuffer();
    KeepPicture("bloom_square", glow, 64);
    EXPECT_GT(At(glow, 32, 32)[0], 200) << "the square's centre";
    EXPECT_GT(At(glow, 20, 32)[0], 20) << "four pixels outside the square";
    EXPECT_GT(At(glow, 20, 32)[0], At(glow, 12, 32)[0]) << "fading with distance";
    EXPECT_NEAR(At(glow, 20, 32)[0], At(glow, 43, 32)[0], 12) << "on both sides";
    // Multiplied rather than divided to keep whole numbers exact: with 21 beside the square, the
    // corner may be 5 at most.
    EXPECT_LT(At(glow, 1, 1)[0] * 4, At(glow, 20, 32)[0]) << "the far corner stays dark";
}

}  // namespace BloomTest
