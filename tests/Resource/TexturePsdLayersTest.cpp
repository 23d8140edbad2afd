// Layered Photoshop files without their merged picture, through the whole texture path: the
// layers compose pixel for pixel, and a large canvas costs about two of its pictures at a time
// (the layers and the canvas, then the canvas and the texels, then the texels and the texture).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PsdTestSupport.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"
#include "support/AllocationWatch.h"
#include "support/ResidentPeak.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using TextureTest::Rgba;
using Tovra::Resource::Texture;

TEST_F(GpuTextureTest, TwoLayersWithoutAMergedPictureComposeTexelForTexel) {
    // A 4 x 2 opaque layer, red 200 in the even columns and 0 in the odd ones, green 40 x + 100 y,
    // blue 7; over its right half a layer of (250, 0, 250), alpha 128 in the top row and 0 below.
    TexImageTest::LayerSpec bottom;
    bottom.right = 4;
    bottom.bottom = 2;
    bottom.channels = {TexImageTest::Raw({255, 255, 255, 255, 255, 255, 255, 255}),
                       TexImageTest::Raw({200, 0, 200, 0, 200, 0, 200, 0}),
                       TexImageTest::Raw({0, 40, 80, 120, 100, 140, 180, 220}),
                       TexImageTest::Raw({7, 7, 7, 7, 7, 7, 7, 7})};
    TexImageTest::LayerSpec top;
    top.left = 2;
    top.right = 4;
    top.bottom = 2;
    top.channels = {TexImageTest::Raw({128, 128, 0, 0}), TexImageTest::Raw({250, 250, 250, 250}),
                    TexImageTest::Raw({0, 0, 0, 0}), TexImageTest::Raw({250, 250, 250, 250})};
    TextureTest::WriteBytes(ProjectFile("layers.psd"),
                            TexImageTest::WithoutMergedPicture(4, 2, {bottom, top}));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("layers.psd")));
    // Blended by the top layer's alpha (128 / 255), each component truncated: red 200 and 0 become
    // 225 and 125, green 80 and 120 become 39 and 59, blue 7 becomes 128; the alpha stays.
    const std::vector<uint32_t> expected = {
        Rgba(200, 0, 7),   Rgba(0, 40, 7),  Rgba(225, 39, 128), Rgba(125, 59, 128),
        Rgba(200, 100, 7), Rgba(0, 140, 7), Rgba(200, 180, 7),  Rgba(0, 220, 7),
    };
    EXPECT_EQ(ReadTexels(texture.GetImpl()->GetTexture2D()), expected);
}

TEST_F(GpuTextureTest, ALargeLayeredCanvasHoldsAtMostTwoOfItsPicturesAtATime) {
    // One opaque layer over a 2048 x 2048 canvas: a picture of 16 MiB, in a file of 0.3 MB.
    constexpr int kSide = 2048;
    constexpr size_t kPicture = size_t(kSide) * kSide * 4;
    TexImageTest::LayerSpec layer;
    layer.right = kSide;
    layer.bottom = kSide;
    layer.channels = {
        TexImageTest::PackedConstant(kSide, kSide, 255), TexImageTest::PackedConstant(kSide, kSide, 10),
        TexImageTest::PackedConstant(kSide, kSide, 20), TexImageTest::PackedConstant(kSide, kSide, 30)};
    const TexImageTest::Bytes file = TexImageTest::WithoutMergedPicture(kSide, kSide, {layer});
    TextureTest::WriteBytes(ProjectFile("large.psd"), file);
    Texture texture;
    size_t grown;
    size_t largest;
    {
        TestSupport::AllocationWatch watch;
        TestSupport::ResidentPeak peak;
        ASSERT_TRUE(texture.Load(ProjectPath("large.psd")));
        grown = peak.Growth();
        largest = watch.Largest();
    }
    // No canvas wider than the texels: the layers, the canvas and the texels each take a picture.
    EXPECT_LE(largest, kPicture);
    // Two of them at a time: the layers and the canvas, then the canvas and the texels; then the
    // texels and the texture, which keeps the picture twice (the device's copy for writing and the
    // driver's). The resident peak is the program's own where no sanitizer keeps freed blocks.
    if (!TestSupport::AllocationWatch::Available()) {
        EXPECT_LE(grown, 3 * kPicture + file.size() + (size_t(4) << 20))
            << grown / double(kPicture) << " pictures";
    }
    const std::vector<uint32_t> texels = ReadTexels(texture.GetImpl()->GetTexture2D());
    ASSERT_EQ(texels.size(), size_t(kSide) * kSide);
    for (size_t i : {size_t(0), texels.size() / 2 + 17, texels.size() - 1}) {
        EXPECT_EQ(texels[i], Rgba(10, 20, 30)) << i;
    }
}
