/*
 * Checks the palette table and the in-memory image that other readers and writers build on. The
 * palette tests cover the grey ramp, nearest-colour search and access outside the table. The image
 * tests cover row padding, refused sizes, packed index bits, channel order and the link between an
 * index image and its palette. Out-of-range access must answer with a fixed result, not touch
 * memory.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImagePalette.h"

using namespace Tovra::TexImage;

TEST(TextureImagePaletteTest, GreyRampStepsByIntegerDivision) {
    struct Case {
        int count;
        int last;
        int step;
    } cases[] = {{2, 255, 255}, {16, 255, 17}, {256, 255, 1}};
    // The step is 255 / (count - 1): 255 / 1 = 255, 255 / 15 = 17 and 255 / 255 = 1. These counts
    // divide evenly, so the last entry reaches full white.
    for (const Case& c : cases) {
        TextureImagePalette p;
        p.SetCount(c.count);
        p.SetGreyRamp();
        uint8_t r, g, b;
        ASSERT_TRUE(p.GetColor(1, r, g, b));
        EXPECT_EQ(c.step, r) << c.count;
        ASSERT_TRUE(p.GetColor(c.count - 1, r, g, b));
        EXPECT_EQ(c.last, r);
        EXPECT_EQ(255, p.Entry(0)[3]);
    }
}

TEST(TextureImagePaletteTest, OneEntryRampIsBlackWithoutDividingByZero) {
    TextureImagePalette p;
    p.SetCount(1);
    p.SetGreyRamp();
    // The starting value 9 shows that GetColor really wrote the 0. With one entry, count - 1 would
    // be a zero divisor.
    uint8_t r = 9, g = 9, b = 9;
    EXPECT_TRUE(p.GetColor(0, r, g, b));
    EXPECT_EQ(0, r);
}

TEST(TextureImagePaletteTest, FindNearestPrefersLowerIndexOnTies) {
    TextureImagePalette p;
    EXPECT_EQ(-1, p.FindNearest(1, 2, 3));
    p.SetCount(3);
    p.SetEntry(0, 200, 200, 200);
    p.SetEntry(1, 10, 20, 30);
    p.SetEntry(2, 10, 20, 30);
    // Entries 1 and 2 are the same colour, each 2 away in red, so the first one found must win.
    EXPECT_EQ(1, p.FindNearest(12, 20, 30));
}

TEST(TextureImagePaletteTest, GetColorOutsideGivesBlackAndFalse) {
    TextureImagePalette p;
    p.SetCount(2);
    const uint8_t triples[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The third triple is dropped, because the table keeps the size set before. Entry 1 is
    // therefore 4, 5, 6 and index 2 stays outside.
    p.SetFromTriples(triples, 3);  // only two fit
    uint8_t r, g, b;
    EXPECT_TRUE(p.GetColor(1, r, g, b));
    EXPECT_EQ(4, r);
    EXPECT_EQ(6, b);
    EXPECT_EQ(4, p.Entry(1)[2]);  // stored B, G, R, A
    EXPECT_FALSE(p.GetColor(2, r, g, b));
    EXPECT_EQ(0, r);
    EXPECT_FALSE(p.GetColor(-1, r, g, b));
}

TEST(TextureImageBaseTest, CreatePadsRowsToFourBytes) {
    struct Case {
        // Strides are rounded up to 32 bits: 9 pixels of 4 bits are 36 bits and take 8 bytes, and
        // 5 of 24 bits are 120 bits and take 16.
        int width, bits, stride;
    } cases[] = {{1, 1, 4}, {33, 1, 8}, {3, 4, 4}, {9, 4, 8}, {3, 8, 4}, {5, 24, 16}, {3, 32, 12}};
    for (const Case& c : cases) {
        TextureImageBase image;
        ASSERT_TRUE(image.Create(c.width, 2, c.bits, -1));
        EXPECT_EQ(c.stride, image.GetStride()) << c.width << "x" << c.bits;
        EXPECT_EQ(c.bits <= 8 ? 0 : 2, image.GetColourType());
    }
}

TEST(TextureImageBaseTest, CreateRefusesSizesItCannotHold) {
    TextureImageBase image;
    EXPECT_FALSE(image.Create(0, 5, 8, 0));
    EXPECT_FALSE(image.Create(-3, 5, 8, 0));
    // This size needs 17179344900 bytes, more than 32 bits can count, so a wrapped product must
    // not slip through as a small one.
    EXPECT_FALSE(image.Create(65535, 65535, 32, 6));
    EXPECT_FALSE(image.Create(4, 4, 7, 0));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(0, image.GetWidth());
}

TEST(TextureImageBaseTest, PackedIndicesAreHighBitsFirst) {
    TextureImageBase image;
    ASSERT_TRUE(image.Create(4, 1, 4, 3));
    EXPECT_TRUE(image.SetPixelIndex(0, 0, 0xA));
    EXPECT_TRUE(image.SetPixelIndex(1, 0, 0x5));
    EXPECT_EQ(0xA5, image.Row(0)[0]);
    EXPECT_EQ(5, image.GetPixelIndex(1, 0));

    TextureImageBase mono;
    ASSERT_TRUE(mono.Create(9, 1, 1, 0));
    mono.SetPixelIndex(0, 0, 1);
    // Pixel 8 opens the second byte, again at its highest bit.
    mono.SetPixelIndex(8, 0, 1);
    EXPECT_EQ(0x80, mono.Row(0)[0]);
    EXPECT_EQ(0x80, mono.Row(0)[1]);
}

TEST(TextureImageBaseTest, AccessorsOutsideTheImageChangeNothing) {
    TextureImageBase image;
    ASSERT_TRUE(image.Create(2, 2, 32, 6));
    uint8_t r, g, b, a;
    EXPECT_FALSE(image.SetPixelRGBA(2, 0, 1, 2, 3, 4));
    EXPECT_FALSE(image.GetPixelRGBA(0, -1, r, g, b, a));
    EXPECT_EQ(-1, image.GetPixelIndex(5, 5));
    // Outside the image alpha reads as opaque 255, while an index reads as -1, which no real pixel
    // can hold.
    EXPECT_EQ(255, image.GetPixelAlpha(9, 0));
    EXPECT_FALSE(image.SetPixelAlpha(0, 9, 1));
}

TEST(TextureImageBaseTest, ColourBytesFollowRgbOrder) {
    TextureImageBase image;
    ASSERT_TRUE(image.Create(1, 1, 32, 6));
    ASSERT_TRUE(image.SetPixelRGBA(0, 0, 10, 20, 30, 40));
    EXPECT_EQ(30, image.Row(0)[0]);
    EXPECT_EQ(10, image.Row(0)[2]);
    EXPECT_EQ(40, image.GetPixelAlpha(0, 0));
    // Only the meaning of the bytes changes, not the bytes: they stay 30, 20, 10, so red now reads
    // as 30.
    image.SetRgbOrder(true);
    uint8_t r, g, b;
    ASSERT_TRUE(image.GetPixelColor(0, 0, r, g, b));
    EXPECT_EQ(30, r);
    EXPECT_EQ(10, b);
}

TEST(TextureImageBaseTest, PaletteColourAndNearestIndex) {
    TextureImagePalette palette;
    palette.SetCount(2);
    palette.SetEntry(0, 0, 0, 0);
    palette.SetEntry(1, 250, 10, 10);
    TextureImageBase image;
    ASSERT_TRUE(image.Create(2, 1, 8, 3));
    EXPECT_FALSE(image.SetPixelColor(0, 0, 255, 0, 0));  // palette image without a palette
    image.SetPalette(&palette);
    EXPECT_TRUE(image.SetPixelColor(0, 0, 255, 0, 0));
    EXPECT_EQ(1, image.GetPixelIndex(0, 0));
    // Setting an index does not check it against the palette, so 7 is stored although only two
    // entries exist. Looking up its colour then fails and gives black.
    image.SetPixelIndex(1, 0, 7);
    uint8_t r, g, b;
    EXPECT_FALSE(image.GetPixelColor(1, 0, r, g, b));  // index beyond the palette
    EXPECT_EQ(0, r);
}
