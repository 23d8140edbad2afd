/*
 * Checks three static helpers of the default renderer: mapping an eye's centre and size to a pixel
 * viewport, recognising render-target paths, and reading a float target back as packed 8-bit
 * pixels. The first two are plain tables of inputs and answers. The read-back tests need a device
 * and work on a 512 x 512 source whose texels are uniform except for one marker, which exposes
 * mistakes in row order or addressing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShaderTestSupport.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "render/RendererDefault.h"

using namespace Tovra;
using Renderer::RendererDefault;
using Renderer::ViewportRect;

namespace {

TEST(RendererDefaultViewportTest, EyeViewportsFollowCentreAndSizeInWindowUnits) {
    struct Case {
        float cx, cy, sx, sy;
        int width, height;
        ViewportRect expected;
    };
    // Centre and size are in units where the window spans -1 to 1. For centre 0.5 and size 1 at
    // width 1280, the left edge is 0.5 - 0.5 = 0, giving (0 + 1) / 2 * 1280 = 640, and the width
    // is 1 / 2 * 1280 = 640. At width 1281 both come to 640.5 and are cut to 640. A size of -0.8
    // puts the origin at (0.5 + 0.4 + 1) / 2 * 160 = 152, while the extent becomes 0.
    const Case cases[] = {
        {0, 0, 2, 2, 256, 144, {0, 0, 256, 144}},             // the whole window
        {-0.5f, 0, 1, 2, 1280, 720, {0, 0, 640, 720}},        // stereo eye 0
        {0.5f, 0, 1, 2, 1280, 720, {640, 0, 640, 720}},       // stereo eye 1
        {0.5f, 0.5f, 1, 1, 1000, 500, {500, 250, 500, 250}},  // upper-right quarter
        {0, 0, 2, 2, 1281, 721, {0, 0, 1281, 721}},
        {-0.5f, 0, 1, 2, 1281, 721, {0, 0, 640, 721}},  // truncated, from the unrounded origin
        {0.5f, 0, 1, 2, 1281, 721, {640, 0, 640, 721}},
        // A negative size is empty, not a viewport the device would refuse and leave as it was.
        {0.5f, 0.5f, -0.8f, -0.8f, 160, 120, {152, 114, 0, 0}},
        {0, 0, 0, 0, 160, 120, {80, 60, 0, 0}},
    };
    for (const Case& c : cases) {
        const ViewportRect r = RendererDefault::EyeViewport(c.cx, c.cy, c.sx, c.sy, c.width, c.height);
        EXPECT_EQ(c.expected.x, r.x) << c.cx << "," << c.width;
        EXPECT_EQ(c.expected.y, r.y) << c.cy;
        EXPECT_EQ(c.expected.width, r.width) << c.cx << "," << c.width;
        EXPECT_EQ(c.expected.height, r.height) << c.cy;
    }
}

TEST(RendererDefaultTargetPathTest, OnlyAFirstPieceOfExactlyStarTargetSelectsTheTarget) {
    struct Case {
        const char* text;
        bool target;
    };
    // The piece before the first underscore must match in full and in case: "*Targets_x" fails
    // because its piece is "*Targets". Null and empty text are valid input and answer false.
    const Case cases[] = {{"*Target_x", true},       {"*Target", true},   {"*Target_", true},
                          {"*target_x", false},      {"*TARGET", false},  {"x_*Target", false},
                          {"*Targets_x", false},     {"*Blend_x", false}, {"", false},
                          {"textures/a.png", false}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.target, RendererDefault::IsTargetPath(c.text)) << (c.text ? c.text : "null");
}

class RendererDefaultReadBackTest : public ShaderTest::GpuShaderTest {
protected:
    // A 512 x 512 float colour texture filled with one texel value, and one distinct texel.
    Gpu::Texture2D* MakeSource(const float fill[4], const float corner[4]) {
        std::vector<float> texels(512 * 512 * 4);
        for (size_t i = 0; i < texels.size(); i += 4)
            std::copy(fill, fill + 4, texels.begin() + i);
        // The marker goes to column 3 of the last row, so a flipped image would show it in row 0
        // instead.
        std::copy(corner, corner + 4, texels.begin() + (511 * 512 + 3) * 4);
        Gpu::Texture2DDesc desc;
        desc.width = 512;
        desc.height = 512;
        desc.format = Gpu::Format::R32G32B32A32Float;
        desc.bindFlags = Gpu::Bind::ShaderResource | Gpu::Bind::RenderTarget;
        Gpu::SubresourceData data{texels.data(), 512 * 16, 512 * 512 * 16};
        Gpu::Texture2D* texture = nullptr;
        // ASSERT cannot be used in a function that returns a value, so a failure yields null for
        // the caller to check. The caller also releases the texture.
        EXPECT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &texture));
        return texture;
    }
};

TEST_F(RendererDefaultReadBackTest, ClampsEachChannelAndPacksRedInTheLowestByte) {
    const float fill[4] = {-1.0f, 0.5f, 2.0f, 1.0f};
    const float corner[4] = {1.0f, 0.0f, 0.25f, 0.0f};
    Gpu::Texture2D* source = MakeSource(fill, corner);
    ASSERT_NE(nullptr, source);
    std::vector<uint32_t> pixels(512 * 512, 0xDEADBEEFu);
    EXPECT_TRUE(RendererDefault::ReadBackTarget(device, context, source, pixels.data()));
    // Red -1 clamps to 00, green 0.5 gives 127.5 and is cut to 7F, blue 2 clamps to FF and alpha 1
    // is FF.
    EXPECT_EQ(0xFFFF7F00u, pixels[0]);
    EXPECT_EQ(0xFFFF7F00u, pixels[512 * 512 - 1]);
    EXPECT_EQ(0x003F00FFu, pixels[511 * 512 + 3]) << "row order: the last row is the bottom";

    // A locked texture's rows may lie further apart than 512 pixels; the gap stays untouched.
    std::vector<uint32_t> wide(600 * 512, 0xDEADBEEFu);
    // The pitch is in bytes: 600 * 4 = 2400, of which a row fills 2048. Index 600 + 511 is thus
    // the last pixel of row 1 and 600 + 512 the first of its gap.
    EXPECT_TRUE(RendererDefault::ReadBackTarget(device, context, source, wide.data(), 600 * 4));
    EXPECT_EQ(0xFFFF7F00u, wide[600 + 511]);
    EXPECT_EQ(0xDEADBEEFu, wide[600 + 512]);
    EXPECT_EQ(0x003F00FFu, wide[511 * 600 + 3]);
    EXPECT_FALSE(RendererDefault::ReadBackTarget(device, context, source, wide.data(), 100))
        << "a pitch shorter than a row";
    source->Release();
}

TEST_F(RendererDefaultReadBackTest, WritesNothingWhenTheStagingCopyCannotBeMade) {
    const float fill[4] = {1, 1, 1, 1};
    Gpu::Texture2D* source = MakeSource(fill, fill);
    std::vector<uint32_t> pixels(512 * 512, 0x12345678u);
    EXPECT_FALSE(RendererDefault::ReadBackTarget(nullptr, context, source, pixels.data()));
    EXPECT_FALSE(RendererDefault::ReadBackTarget(device, context, nullptr, pixels.data()));
    // Both ends must keep the pattern, since a refused read-back may not leave a partly written
    // image.
    EXPECT_EQ(0x12345678u, pixels[0]);
    EXPECT_EQ(0x12345678u, pixels.back());
    source->Release();
}

}  // namespace
