/*
 * Checks how Radiance pictures turn into shared-exponent texels, first with the decoder and
 * WithSharedExponent alone, then through a texture loaded onto the device and read back. The input
 * is built from literal bytes, so each expected mantissa and exponent can be worked out by hand
 * from the test. The device tests write their file into the project folder before Load, which
 * finds it by its project path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Resource/TexImage/HDRImage.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;
using Tovra::Resource::Texture;
using Tovra::Resource::TextureImpl;

namespace {

// A flat Radiance file of one row of R, G, B, E pixels.
std::vector<uint8_t> MakeHdr(const std::vector<std::array<uint8_t, 4>>& pixels) {
    // The size line declares one row and as many columns as there are pixels, and the four bytes
    // of each pixel follow with no run-length packing.
    const std::string header =
        "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X " + std::to_string(pixels.size()) + "\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const auto& p : pixels)
        bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

// The red channel's value of a shared-exponent texel.
float Red(uint32_t texel) {
    // The 9-bit mantissa is a fraction of 512 and the exponent has a bias of 15: mantissa 20 with
    // exponent 15 gives 20 / 512, the same as 10 / 256.
    return float(texel & 0x1FF) * std::ldexp(1.0f, int(texel >> 27) - 15 - 9);
}

// Puts an expected mantissa and exponent on the scale of Red, so that a check can name the two
// fields: RedOf(20, 30) is 20 * 2^6 = 1280.
float RedOf(int mantissa, int exponent) {
    return float(mantissa) * std::ldexp(1.0f, exponent - 15 - 9);
}

}  // namespace

TEST(HDRImageTest, KeepsTheWholeExponentByte) {
    const std::vector<uint8_t> file = MakeHdr({{10, 20, 30, 128}, {1, 2, 3, 200}, {4, 5, 6, 60}});
    TexImage::HDRImage image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    ASSERT_EQ(image.GetExponents().size(), 3u);
    EXPECT_EQ(image.GetExponents()[1], 200);
    EXPECT_EQ(image.GetExponents()[2], 60);
    // Exponents far from 128 saturate instead of wrapping round modulo 32.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 128, 15) >> 27, 15u);
    // The last exponent that fits the 5-bit field: 144 - 128 + 15 = 31.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 144, 15) >> 27, 31u);
    // The first one that fits: 113 - 128 + 15 = 0.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 113, 15) >> 27, 0u);
    // 200 - 128 + 15 = 87 is held at 31, where wrapping would give 23.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[1], 200, 15) >> 27, 31u);
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[2], 60, 15) >> 27, 0u);
    // With a bias of 30 the limit comes sooner: 130 - 128 + 30 = 32 is one too many, while 120
    // below still fits as 22.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 130, 30) >> 27, 31u);
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 120, 30) >> 27, 22u);
    // Each mantissa is widened to the 9-bit field: twice the stored byte.
    EXPECT_EQ(TexImage::WithSharedExponent(image.GetPixels()[0], 128, 15) & 0x07FFFFFFu,
              20u | (40u << 9) | (60u << 18));
}

TEST_F(GpuTextureTest, HdrUploadsSharedExponentsScaledByTheTextureGamma) {
    TextureTest::WriteBytes(ProjectFile("sky.hdr"),
                            MakeHdr({{10, 20, 30, 128}, {100, 2, 3, 200}, {40, 5, 6, 60}}));
    Texture texture;
    ASSERT_TRUE(texture.Load(ProjectPath("sky.hdr")));
    TextureImpl* impl = texture.GetImpl();
    ASSERT_NE(impl->GetTexture2D(), nullptr);
    EXPECT_EQ(impl->GetTexture2D()->GetFormat(), Gpu::Format::R9G9B9E5SharedExp);
    EXPECT_EQ(impl->hdrExponent, 15);
    std::vector<uint32_t> texels = ReadTexels(impl->GetTexture2D());
    ASSERT_EQ(texels.size(), 3u);
    EXPECT_FLOAT_EQ(Red(texels[0]), 10 / 256.0f);     // the Radiance value itself
    EXPECT_FLOAT_EQ(Red(texels[1]), RedOf(200, 31));  // 200 - 128 + 15 held at 31
    EXPECT_FLOAT_EQ(Red(texels[2]), RedOf(80, 0));    // 60 - 128 + 15 held at 0

    // TextureGamma 2 doubles the bias: 30 on the exponent field; the change reloads the image.
    texture.GetProperties().textureGamma.value = 2.0f;
    // The handler listens to the changed event, so the test raises it by hand once the value is
    // set.
    texture.GetProperties().textureGamma.changed.Invoke(&texture.GetProperties().textureGamma);
    EXPECT_EQ(impl->hdrExponent, 30);
    EXPECT_FLOAT_EQ(impl->gamma, 2.0f);
    // The device texture is fetched again, as the reload may have replaced the one read before.
    texels = ReadTexels(impl->GetTexture2D());
    ASSERT_EQ(texels.size(), 3u);
    // The mantissa stays 2 * 10 and only the exponent moves: 128 - 128 + 30 = 30.
    EXPECT_FLOAT_EQ(Red(texels[0]), RedOf(20, 30));
    // Setting the value of the last load again does not reload.
    Gpu::Texture2D* before = impl->GetTexture2D();
    texture.GetProperties().textureGamma.changed.Invoke(&texture.GetProperties().textureGamma);
    EXPECT_EQ(impl->GetTexture2D(), before);
}

TEST_F(GpuTextureTest, UnreadableHdrFailsWithTheLoadErrorLine) {
    TextureTest::WriteBytes(ProjectFile("broken.hdr"), {'#', '?', 'X'});
    // The capture has to exist before Load, or the error line would be written with nobody
    // collecting it.
    ResourceTest::LogCapture log;
    Texture texture;
    EXPECT_FALSE(texture.Load(ProjectPath("broken.hdr")));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Error Loading Texture broken.hdr"),
              log.lines.end());
}
