// The anti-aliasing effect: the texel size it sends and what it does to a hard diagonal edge.
#include <gtest/gtest.h>

#include "PostEffectTestSupport.h"
#include "Resource/ResourceTexture.h"
#include "render/AntiAliasing.h"
#include "render/RenderFrameProgramBuffer.h"

namespace AntiAliasingTest {

using PostEffectTest::PixelConstant;
using PostEffectTest::PostEffectGpuTest;
using PostEffectTest::Texel;
using Tovra::Renderer::AntiAliasing;

// Checks that the smoothing pass works in steps of one window pixel and that it turns a hard black
// and white edge into intermediate values. The first test calls the static RcpFrame without a
// window: 1 / 1280 is 0.00078125 and 1 / 716 is about 0.0013966. The GPU tests share one path:
// open a window, add a camera and the effect, begin a frame, call Apply, then read the constants
// or the picture it left.
TEST(AntiAliasingFrameTest, RcpFrameIsOneWindowTexel) {
    const Tovra::Math3D::Vector4 rcp = AntiAliasing::RcpFrame(1280, 716);
    EXPECT_FLOAT_EQ(0.00078125f, rcp.x);
    EXPECT_FLOAT_EQ(0.0013966480f, rcp.y);
    EXPECT_EQ(0.0f, rcp.z);
    EXPECT_EQ(0.0f, rcp.w);
}

class AntiAliasingGpuTest : public PostEffectGpuTest {};

TEST_F(AntiAliasingGpuTest, BothPassesReceiveTheWindowTexelAlsoForTheReadBack) {
    OpenWindow(1280, 716);
    Tovra::Scene::Camera* camera = AddCamera();
    // Set before Apply, so that the call also fills targetTexture and the read-back program has
    // constants to compare.
    camera->property.renderToTexture.value.SetText("$project/*Anti_picture");
    AntiAliasing* effect = AddEffect<AntiAliasing>(camera);
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    // The input is 8 x 8 on purpose: a texel taken from the input would be 0.125, so the values
    // below can come from the window's size alone.
    ASSERT_TRUE(effect->Apply(&parameter,
                              MakeInput(8, 8,
                                        [](int, int) {
                                            return Texel{0, 0, 0, 1};
                                        }),
                              false));
    ASSERT_NE(nullptr, effect->targetTexture->GetTexture()) << "the read-back ran";
    for (Tovra::Renderer::RenderFrameProgramBuffer* program :
         {effect->mainProgram.get(), effect->readbackProgram.get()}) {
        const Tovra::Math3D::Vector4 rcp = PixelConstant(*program, "RCPFrame");
        EXPECT_FLOAT_EQ(0.00078125f, rcp.x);
        EXPECT_FLOAT_EQ(0.0013966480f, rcp.y);
        EXPECT_FLOAT_EQ(1.0f, PixelConstant(*program, "Gamma").x);
    }
}

TEST_F(AntiAliasingGpuTest, AHardDiagonalEdgeGainsIntermediateValues) {
    OpenWindow(32, 32);
    Tovra::Scene::Camera* camera = AddCamera();
    AntiAliasing* effect = AddEffect<AntiAliasing>(camera);
    auto diagonal = [](int x, int y) { return x > y ? Texel{1, 1, 1, 1} : Texel{0, 0, 0, 1}; };
    Tovra::Renderer::RenderFrameBuffer* input = MakeInput(32, 32, diagonal);
    auto intermediate = [](const std::vector<Texel>& picture) {
        int count = 0;
        // Both limits are strict and look at red alone, so pure 0 and pure 1 are not counted.
        for (const Texel& t : picture)
            count += t.r > 0.05f && t.r < 0.95f;
        return count;
    };
    ASSERT_EQ(0, intermediate(ReadBuffer(input))) << "the input is hard";
    const Tovra::Scene::CameraRenderParameter parameter = Parameter(camera);
    BeginFrame();
    ASSERT_TRUE(effect->Apply(&parameter, input, true));
    const std::vector<Texel> out = ReadBuffer(effect->GetOutputFrameBuffer());
    ASSERT_EQ(32u * 32u, out.size());
    KeepPicture("antialiasing_diagonal", out, 32);
    EXPECT_GT(intermediate(out), 20) << "the edge is smoothed along its length";
    // Pixels are indexed y * 32 + x: this one is x 28, y 4, on the white side since x > y, and the
    // next is its mirror at x 4, y 28.
    EXPECT_NEAR(1.0f, out[4 * 32 + 28].r, 1e-3) << "far from the edge the picture stays";
    EXPECT_NEAR(0.0f, out[28 * 32 + 4].r, 1e-3);

    BeginFrame();
    ASSERT_TRUE(effect->Apply(&parameter, input, false));
    const std::vector<uint8_t> image = BackBuffer();
    KeepPicture("antialiasing_window", image, 32);
    int grey = 0;
    // The same limits on the byte scale: 13 / 255 is just above 0.05 and 242 / 255 just below
    // 0.95.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            grey += At(image, x, y)[0] > 12 && At(image, x, y)[0] < 243;
    EXPECT_GT(grey, 20) << "the window shows the smoothed edge";
}

}  // namespace AntiAliasingTest
