/*
 * Checks ResampleImage for raw, DDS, PSD and already converted sources, mostly on pictures of a
 * few pixels whose averages can be worked out by hand. A RawImage target keeps the row order of
 * its raw source, while a TextureImageBase target stores its rows bottom-up and its colours blue
 * first. A pixel of the top row is therefore read back at the highest y. The last test covers
 * sources without pixels and target sizes that are refused.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/DDSImage.h"
#include "Resource/TexImage/PSDImage.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageBase.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// The copy runs over the whole of pixels, so these must be exactly w * h * channels bytes, top row
// first. Create is checked with EXPECT_TRUE because the ASSERT macros return without a value and
// do not compile here.
RawImage MakeRaw(int w, int h, int channels, const Bytes& pixels) {
    RawImage image;
    EXPECT_TRUE(image.Create(w, h, channels));
    std::copy(pixels.begin(), pixels.end(), image.GetPixels());
    return image;
}

}  // namespace

// Each target pixel is the mean of the source area it covers, partly covered pixels counting by
// their share. From 3 to 2 pixels each target spans 1.5 sources: (30 + 90 / 2) / 1.5 = 50 and (90
// / 2 + 150) / 1.5 = 130. Enlarging only repeats pixels, as each target lies inside one source.
TEST(ResampleImageTest, AreaAverageTable) {
    struct Case {
        const char* name;
        int w, h, nw, nh;
        Bytes source;  // one channel repeated into R, G, B
        Bytes expected;
    } cases[] = {
        {"4x4 to 2x2",
         4,
         4,
         2,
         2,
         {0, 10, 100, 110, 20, 30, 120, 130, 1, 1, 200, 200, 3, 3, 200, 204},
         {15, 115, 2, 201}},
        {"2x2 to 4x4",
         2,
         2,
         4,
         4,
         {10, 20, 30, 40},
         {10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40}},
        {"3x1 to 2x1", 3, 1, 2, 1, {30, 90, 150}, {50, 130}},
        {"same size", 2, 1, 2, 1, {7, 9}, {7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rgb;
        for (uint8_t v : c.source) {
            // The third channel is inverted so that a mix-up of channels shows; the means are
            // whole numbers, so 255 - mean holds exactly.
            rgb.insert(rgb.end(), {v, v, uint8_t(255 - v)});
        }
        RawImage source = MakeRaw(c.w, c.h, 3, rgb);
        RawImage target;
        ASSERT_TRUE(ResampleImage(source, target, c.nw, c.nh));
        ASSERT_EQ(3, target.GetChannels());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(c.expected[i], target.GetPixels()[3 * i]) << i;
            EXPECT_EQ(255 - c.expected[i], target.GetPixels()[3 * i + 2]) << i;
        }
    }
}

// Both sources hold the same two pixels, so one loop can check them: red with alpha 10 must come
// out at y = 1, blue with alpha 20 at y = 0.
TEST(ResampleImageTest, TopDownSourcesAreFlippedIntoBottomUpRows) {
    // Top row red, bottom row blue, in every top-down source kind.
    RawImage raw = MakeRaw(1, 2, 4, {255, 0, 0, 10, 0, 0, 255, 20});
    TextureImageBase fromRaw;
    ASSERT_TRUE(ResampleImage(raw, fromRaw, 1, 2));
    EXPECT_EQ(32, fromRaw.GetBitsPerPixel());
    EXPECT_EQ(6, fromRaw.GetColourType());

    // A DDS header is the four magic bytes and 124 more, so the pixels start at byte 128.
    Bytes dds = {'D', 'D', 'S', ' '};
    Put32(dds, 124);
    Put32(dds, 0x1007);
    Put32(dds, 2);                 // height
    Put32(dds, 1);                 // width
    dds.insert(dds.end(), 56, 0);  // pitch, depth, mip count, reserved
    Put32(dds, 32);
    // 0x41 marks uncompressed RGB with alpha, laid out by the four masks below. Red at 0xFF0000 is
    // the third byte of a little-endian pixel, hence the order B, G, R, A.
    Put32(dds, 0x41);
    Put32(dds, 0);
    Put32(dds, 32);
    for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) {
        Put32(dds, m);
    }
    dds.insert(dds.end(), 20, 0);
    dds.insert(dds.end(), {0, 0, 255, 10, 255, 0, 0, 20});  // B, G, R, A
    DDSImage ddsImage;
    ASSERT_TRUE(ddsImage.LoadFromMemory(dds.data(), dds.size()));
    Bytes rgba(8);
    ASSERT_TRUE(ddsImage.GetRGBA(rgba.data()));
    TextureImageBase fromDds;
    ASSERT_TRUE(ResampleImage(ddsImage, fromDds, 1, 2));

    for (TextureImageBase* image : {&fromRaw, &fromDds}) {
        uint8_t r, g, b, a;
        ASSERT_TRUE(image->GetPixelRGBA(0, 1, r, g, b, a));
        EXPECT_EQ(255, r);
        EXPECT_EQ(10, a);
        ASSERT_TRUE(image->GetPixelRGBA(0, 0, r, g, b, a));
        EXPECT_EQ(255, b);
        EXPECT_EQ(20, a);
    }

    // Three channels give 24 bits where four gave 32. The blue mean of 4.5 is cut down to 4.
    RawImage rgb = MakeRaw(2, 1, 3, {1, 2, 3, 4, 5, 6});
    TextureImageBase fromRgb;
    ASSERT_TRUE(ResampleImage(rgb, fromRgb, 1, 1));
    EXPECT_EQ(24, fromRgb.GetBitsPerPixel());
    EXPECT_EQ(2, fromRgb.GetColourType());
    EXPECT_EQ(4, fromRgb.Row(0)[0]) << "B of the average (3 + 6) / 2, stored first";
}

TEST(ResampleImageTest, PsdCompositeAndImageToImage) {
    PSDImage psd;  // an empty document: no layers, so 32 bits
    Bytes file = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 3};
    // The three section lengths after the 26-byte header, colour mode data, resources and layers,
    // are all zero.
    file.insert(file.end(), 12, 0);
    ASSERT_TRUE(psd.LoadFromMemory(file.data(), file.size()));
    // Composite pixels list alpha first. The two entries are the rows of the 1 x 2 canvas, filled
    // by hand as the document has no layers to compose.
    psd.GetComposite()[0] = {100, 255, 0, 0};  // top: alpha 100, red
    psd.GetComposite()[1] = {255, 0, 0, 0};    // bottom: opaque black
    TextureImageBase target;
    ASSERT_TRUE(ResampleImage(psd, target, 1, 2));
    uint8_t r, g, b, a;
    ASSERT_TRUE(target.GetPixelRGBA(0, 1, r, g, b, a));
    EXPECT_EQ(255, r);
    EXPECT_EQ(100, a);
    ASSERT_TRUE(target.GetPixelRGBA(0, 0, r, g, b, a));
    EXPECT_EQ(255, a);

    TextureImageBase half;
    ASSERT_TRUE(ResampleImage(target, half, 1, 1));
    EXPECT_EQ(32, half.GetBitsPerPixel());
    ASSERT_TRUE(half.GetPixelRGBA(0, 0, r, g, b, a));
    // Colour is averaged without regard to alpha: (255 + 0) / 2 gives 127, where weighting by
    // alpha would give 71. Alpha is (100 + 255) / 2, cut down to 177.
    EXPECT_EQ(127, r);
    EXPECT_EQ(177, a);
}

TEST(ResampleImageTest, EmptySourcesAndSizesFail) {
    RawImage empty, target;
    EXPECT_FALSE(ResampleImage(empty, target, 2, 2));
    RawImage one = MakeRaw(1, 1, 3, {1, 2, 3});
    EXPECT_FALSE(ResampleImage(one, target, 0, 2));
    // 70000 x 70000 is 4.9 * 10^9 pixels, past what 32 bits can count.
    EXPECT_FALSE(ResampleImage(one, target, 70000, 70000));
    DDSImage noRgba;
    TextureImageBase image;
    EXPECT_FALSE(ResampleImage(noRgba, image, 2, 2));
}
