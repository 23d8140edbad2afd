/*
 * Checks the PNG reader and writer against files encoded by libpng itself. MakePng turns packed
 * rows into a file in memory, Load reads it back through a stream, and the tests compare indices,
 * palettes and channel bytes for the colour types and depths of the format. Writer tests save an
 * image and load it again. The last group decodes straight into texel rows and demands the same
 * texels as the image path gives, also when the data is interlaced, and checks a target that
 * declines and files that are cut short.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Resource/TexImage/TextureImagePalette.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using TexImageTest::Bytes;

namespace {

void AppendPng(png_structp png, png_bytep data, png_size_t n) {
    // The io pointer is the address of MakePng's output vector, registered with png_set_write_fn,
    // so the encoded bytes collect there in order.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Encodes rows (each already in PNG's packed layout) with libpng itself.
Bytes MakePng(int w, int h, int type, int depth, const std::vector<Bytes>& rows, const Bytes& plte = {},
              bool interlaced = false, const Bytes& trns = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handlers were given, so libpng reports a failure by jumping back here. The caller
    // then gets an empty result, which tests check before they load the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    // Palette indices past the table are written as given: readers meet them in the wild.
    png_set_check_for_invalid_index(png, 0);
    // The header fixes type and depth, which libpng needs to judge the palette and transparency
    // that follow. All of it must be set before png_write_info writes it out.
    png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(plte.data()), int(plte.size() / 3));
    }
    if (!trns.empty()) {
        png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    }
    png_write_info(png, info);
    // Adam7 needs seven passes and a plain file one. The full rows are handed over in every pass;
    // libpng picks out the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            png_write_row(png, rows[size_t(y)].data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool Load(TextureImagePNG& image, const Bytes& bytes) {
    MemoryImageStream in(bytes.data(), bytes.size());
    return image.LoadFromStream(in);
}

// Two rows: the first (top) row holds the given bytes, the second is zero.
std::vector<Bytes> TopRow(const Bytes& row) {
    return {row, Bytes(row.size(), 0)};
}

}  // namespace

TEST(TextureImagePNGTest, GreyAndPaletteDepthsGiveIndexImagesWithTheirTable) {
    const Bytes plte = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    struct Case {
        const char* name;
        int type, depth;
        Bytes topRow;  // in PNG layout
        bool withPlte;
        int bits, paletteCount;
        int indices[4];  // of the first four pixels of the top row
        int entry1Red;   // palette entry 1
        int entry3Red;
    } cases[] = {
        {"grey1", 0, 1, {0xB0}, false, 1, 2, {1, 0, 1, 1}, 255, -1},
        {"grey2", 0, 2, {0x1B}, false, 4, 16, {0, 1, 2, 3}, 85, 255},
        {"grey4", 0, 4, {0x12, 0x3F}, false, 4, 16, {1, 2, 3, 15}, 17, 51},
        {"grey8", 0, 8, {0, 1, 2, 200}, false, 8, 256, {0, 1, 2, 200}, 1, 3},
        {"grey16",
         0,
         16,
         {0x12, 0x34, 0xAB, 0xCD, 0, 0, 0xFF, 0xFF},
         false,
         8,
         256,
         {0x12, 0xAB, 0, 0xFF},
         1,
         3},
        {"palette1", 3, 1, {0x40}, true, 1, 2, {0, 1, 0, 0}, 40, -1},
        {"palette2", 3, 2, {0x1B}, true, 4, 16, {0, 1, 2, 3}, 40, 100},
        {"palette4", 3, 4, {0x12, 0x30}, true, 4, 16, {1, 2, 3, 0}, 40, 100},
        {"palette8", 3, 8, {3, 2, 1, 0}, true, 8, 256, {3, 2, 1, 0}, 40, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes table = plte;
        // An entry is three bytes, so depth 1 allows 3 << 1 = 6 bytes, two entries, and depth 2
        // allows 12, the whole table. libpng refuses a palette larger than the depth can index.
        table.resize(std::min(plte.size(), size_t(3) << c.depth));  // no more entries than the depth allows
        Bytes png = MakePng(4, 2, c.type, c.depth, TopRow(c.topRow), c.withPlte ? table : Bytes());
        ASSERT_FALSE(png.empty());
        TextureImagePNG image;
        ASSERT_TRUE(Load(image, png));
        EXPECT_EQ(c.bits, image.GetBitsPerPixel());
        EXPECT_EQ(c.type, image.GetColourType());
        ASSERT_NE(nullptr, image.GetPalette());
        EXPECT_EQ(c.paletteCount, image.GetPalette()->GetCount());
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(c.indices[x], image.GetPixelIndex(x, 1)) << "top row is memory row 1, x " << x;
            EXPECT_EQ(0, image.GetPixelIndex(x, 0));
        }
        uint8_t r, g, b;
        image.GetPalette()->GetColor(1, r, g, b);
        EXPECT_EQ(c.entry1Red, r);
        if (c.entry3Red >= 0) {
            image.GetPalette()->GetColor(3, r, g, b);
            EXPECT_EQ(c.entry3Red, r);
        }
    }
}

TEST(TextureImagePNGTest, TwoBitGreyHoldsTheFourGreys) {
    Bytes png = MakePng(4, 1, 0, 2, {{0x1B}});
    TextureImagePNG image;
    ASSERT_TRUE(Load(image, png));
    // The four levels of 2-bit grey are spread evenly over 0 to 255, in steps of 255 / 3 = 85.
    // Reading colours through the palette must give these, although the table has 16 entries.
    const uint8_t greys[4] = {0, 85, 170, 255};
    for (int x = 0; x < 4; ++x) {
        uint8_t r, g, b;
        ASSERT_TRUE(image.GetPixelColor(x, 0, r, g, b));
        EXPECT_EQ(greys[x], r);
        EXPECT_EQ(greys[x], b);
    }
    EXPECT_EQ(0x01, image.Row(0)[0]);  // widened in place: 0 and 1 as 4-bit nibbles
    EXPECT_EQ(0x23, image.Row(0)[1]);
}

TEST(TextureImagePNGTest, ColourImagesKeepTheirChannelOrder) {
    struct Case {
        const char* name;
        int type, depth;
        Bytes topRow;  // one pixel
        int bits;
        bool rgbOrder;
        Bytes memory;  // bytes of that pixel in memory row 1
    } cases[] = {
        {"rgb8", 2, 8, {10, 20, 30}, 24, true, {10, 20, 30}},
        {"rgb16", 2, 16, {0x11, 0xFF, 0x22, 0xFF, 0x33, 0xFF}, 24, true, {0x11, 0x22, 0x33}},
        {"rgba8", 6, 8, {10, 20, 30, 40}, 32, false, {30, 20, 10, 40}},
        {"rgba16", 6, 16, {1, 9, 2, 9, 3, 9, 4, 9}, 32, false, {3, 2, 1, 4}},
        {"greyAlpha8", 4, 8, {77, 5}, 8, false, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureImagePNG image;
        ASSERT_TRUE(Load(image, MakePng(1, 2, c.type, c.depth, TopRow(c.topRow))));
        EXPECT_EQ(c.bits, image.GetBitsPerPixel());
        EXPECT_EQ(c.rgbOrder, image.IsRgbOrder());
        EXPECT_EQ(c.type, image.GetColourType());
        for (size_t k = 0; k < c.memory.size(); ++k) {
            EXPECT_EQ(c.memory[k], image.Row(1)[k]) << k;
            EXPECT_EQ(0, image.Row(0)[k]);
        }
    }
    TextureImagePNG greyAlpha;
    ASSERT_TRUE(Load(greyAlpha, MakePng(1, 1, 4, 8, {{77, 5}})));
    uint8_t r, g, b;
    ASSERT_TRUE(greyAlpha.GetPixelColor(0, 0, r, g, b));
    EXPECT_EQ(77, g);
}

TEST(TextureImagePNGTest, InterlacedImageMatchesTheSamePictureNotInterlaced) {
    // Adam7 works in blocks of 8 x 8. A width of 9 reaches into a second block, a height of 7
    // leaves the block incomplete, and still none of the seven passes is empty.
    const int w = 9, h = 7;
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            row.push_back(uint8_t(x * 20 + y));
            row.push_back(uint8_t(y * 30));
            row.push_back(uint8_t(x ^ y));
            row.push_back(uint8_t(255 - x));
        }
        rows.push_back(row);
    }
    TextureImagePNG plain, interlaced;
    ASSERT_TRUE(Load(plain, MakePng(w, h, 6, 8, rows)));
    ASSERT_TRUE(Load(interlaced, MakePng(w, h, 6, 8, rows, {}, true)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 4; ++x) {
            ASSERT_EQ(plain.Row(y)[x], interlaced.Row(y)[x]) << x << "," << y;
        }
    }
    // Proves that the picture itself is right and not just equal in both versions: the first file
    // row is the last memory row, and red is the third byte.
    EXPECT_EQ(rows[0][0], plain.Row(h - 1)[2]);  // R of the top-left pixel
}

TEST(TextureImagePNGTest, BrokenFilesFail) {
    Bytes good = MakePng(4, 4, 2, 8, std::vector<Bytes>(4, Bytes(12, 7)));
    Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    // The second signature byte is the letter P, so changing it makes the data something other
    // than a PNG while the rest stays intact.
    Bytes badSignature = good;
    badSignature[1] = 'X';
    Bytes empty;
    for (const Bytes* bytes : {&truncated, &badSignature, &empty}) {
        TextureImagePNG image;
        EXPECT_FALSE(Load(image, *bytes));
    }
}

TEST(TextureImagePNGTest, WriterRoundTripsEveryDepth) {
    TextureImagePalette palette;
    palette.SetCount(256);
    for (int i = 0; i < 256; ++i) {
        // Green runs against red, so each index has its own colour and a shifted or reordered
        // table cannot pass.
        palette.SetEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
    }
    struct Case {
        int bits, colourType;
        bool withPalette;
    } cases[] = {{1, 0, false}, {4, 3, true}, {8, 3, true}, {8, 0, false}, {24, 2, false}, {32, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        TextureImagePNG source;
        ASSERT_TRUE(source.Create(5, 3, c.bits, c.colourType));
        if (c.withPalette) {
            source.SetPalette(&palette);
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                if (c.bits <= 8) {
                    // The mask keeps the index within the depth: for 1 bit, x = 3 and y = 1 give 5
                    // & 1 = 1. At 4 and 8 bits the largest value is 4 + 2 * 2 = 8, so nothing is
                    // cut off.
                    source.SetPixelIndex(x, y, (x + 2 * y) & ((1 << c.bits) - 1));
                } else {
                    source.SetPixelRGBA(x, y, uint8_t(x * 40), uint8_t(y * 50), uint8_t(x + y),
                                        uint8_t(200 - x));
                }
            }
        }
        MemoryImageStream out;
        ASSERT_TRUE(source.SaveToStream(out));
        TextureImagePNG back;
        ASSERT_TRUE(Load(back, out.Written()));
        EXPECT_EQ(c.bits, back.GetBitsPerPixel());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                if (c.bits <= 8) {
                    EXPECT_EQ(source.GetPixelIndex(x, y), back.GetPixelIndex(x, y));
                }
                // Colours are compared as well as indices. For the grey images without a palette
                // this means that the source must show the same greys as the table the reader
                // creates for the loaded copy.
                uint8_t r1, g1, b1, r2, g2, b2;
                source.GetPixelColor(x, y, r1, g1, b1);
                back.GetPixelColor(x, y, r2, g2, b2);
                EXPECT_EQ(r1, r2);
                EXPECT_EQ(g1, g2);
                EXPECT_EQ(b1, b2);
                EXPECT_EQ(source.GetPixelAlpha(x, y), back.GetPixelAlpha(x, y));
            }
        }
    }
}

TEST(TextureImagePNGTest, GreyWithAlphaImageSavesAsGreyWithoutOverrun) {
    TextureImagePNG image;
    // The loaded image has colour type 4 but one byte per pixel. Written with that type, a row of
    // 3 pixels would be read as 6 bytes, more than the 4 bytes the padded row holds, so the writer
    // must save plain grey.
    ASSERT_TRUE(Load(image, MakePng(3, 1, 4, 8, {{10, 1, 20, 2, 30, 3}})));
    MemoryImageStream out;
    ASSERT_TRUE(image.SaveToStream(out));
    TextureImagePNG back;
    ASSERT_TRUE(Load(back, out.Written()));
    EXPECT_EQ(20, back.GetPixelIndex(1, 0));
}

namespace {

// Writes of up to 8 bytes pass, which lets the 8-byte PNG signature through, and longer ones come
// back half done. The error thus strikes in the middle of encoding and not at the very first
// write.
class FailingStream : public ImageStream {
public:
    int Read(void*, int) override { return 0; }
    int Write(const void*, int count) override { return count > 8 ? count / 2 : count; }
};

}  // namespace

TEST(TextureImagePNGTest, WriteErrorAnswersFalse) {
    TextureImagePNG image;
    ASSERT_TRUE(image.Create(64, 64, 24, 2));
    FailingStream out;
    EXPECT_FALSE(image.SaveToStream(out));
}

namespace {

// Rows of pseudo-random samples in PNG's packed layout.
std::vector<Bytes> NoiseRows(int w, int h, int channels, int depth, uint32_t seed) {
    // Bits are rounded up to whole bytes: 11 pixels of 4 bits are 44 bits and take 6 bytes. The
    // spare bits at the end also get noise, so a reader that runs past the width would show it.
    const size_t rowBytes = (size_t(w) * size_t(channels) * size_t(depth) + 7) / 8;
    std::vector<Bytes> rows(static_cast<size_t>(h), Bytes(rowBytes, 0));
    for (Bytes& row : rows) {
        for (uint8_t& byte : row) {
            // The unsigned product wraps, which is well defined, so a given seed yields the same
            // rows on every platform. The top byte is used because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            byte = uint8_t(seed >> 24);
        }
    }
    return rows;
}

// The texels a reader puts straight into a texel buffer; empty when it did not take them.
std::vector<uint32_t> DecodedIntoTexels(const Bytes& bytes, bool& loaded) {
    Tovra::Resource::TexelBuffer texels;
    Tovra::Resource::TexelRowsTarget target(texels, nullptr);
    TextureImagePNG image;
    // The target must be in place before the load. Given a null callback, it takes the picture
    // without asking.
    image.DecodeInto(&target);
    loaded = Load(image, bytes);
    // Holds whether the load succeeds or fails: with a target that accepts, no pixels may remain
    // in the image. The load result goes out separately through the reference, because an empty
    // vector alone does not tell why nothing came back.
    EXPECT_FALSE(image.HasPixels());
    if (!target.Taken()) {
        return {};
    }
    EXPECT_EQ(texels.size(), size_t(target.Width()) * size_t(target.Height()));
    return std::vector<uint32_t>(texels.begin(), texels.end());
}

}  // namespace

// Decoding into texel rows gives the texels the image path gives, for every colour type and depth:
// rows top-down, R first, grey and palette through the image's own tables (indices beyond the
// palette black, transparency not applied), 16-bit samples by their high byte.
TEST(TextureImagePNGTest, DecodingIntoTexelRowsGivesTheTexelsOfTheDecodedImage) {
    const Bytes plte = {200, 10, 20, 30, 220, 40, 50, 60, 240, 70, 80, 90};
    struct Case {
        const char* name;
        int type, depth, channels;
        bool withPlte, interlaced, withTrns;
    } cases[] = {
        {"grey1", 0, 1, 1, false, false, false},
        {"grey2", 0, 2, 1, false, false, false},
        {"grey4", 0, 4, 1, false, false, false},
        {"grey8", 0, 8, 1, false, false, false},
        {"grey16", 0, 16, 1, false, false, false},
        {"greyAlpha8", 4, 8, 2, false, false, false},
        {"greyAlpha16", 4, 16, 2, false, false, false},
        {"palette1", 3, 1, 1, true, false, false},
        {"palette2", 3, 2, 1, true, false, false},
        {"palette4", 3, 4, 1, true, false, true},
        {"palette8", 3, 8, 1, true, false, true},
        {"rgb8", 2, 8, 3, false, false, false},
        {"rgb16", 2, 16, 3, false, false, false},
        {"rgba8", 6, 8, 4, false, false, false},
        {"rgba16", 6, 16, 4, false, false, false},
        {"rgb8Interlaced", 2, 8, 3, false, true, false},
        {"rgba8Interlaced", 6, 8, 4, false, true, false},
        {"palette4Interlaced", 3, 4, 1, true, true, false},
        {"greyAlpha8Interlaced", 4, 8, 2, false, true, false},
    };
    // An odd width leaves the last byte of packed rows partly filled at 1, 2 and 4 bits, the place
    // where unpacking most easily goes wrong.
    const int w = 11, h = 6;
    uint32_t seed = 7;
    for (const Case& c : cases) {
        // At most four entries: the 1-bit palette holds two, the larger ones leave indices past the end.
        const Bytes table(plte.begin(), plte.begin() + 3 * std::min(4, 1 << c.depth));
        const Bytes file =
            MakePng(w, h, c.type, c.depth, NoiseRows(w, h, c.channels, c.depth, ++seed),
                    c.withPlte ? table : Bytes(), c.interlaced, c.withTrns ? Bytes{0, 128} : Bytes());
        ASSERT_FALSE(file.empty()) << c.name;
        TextureImagePNG image;
        ASSERT_TRUE(Load(image, file)) << c.name;
        std::vector<uint32_t> expected;
        // The image path serves as the reference, since the tests above have checked it against
        // known values. Only the agreement of the two paths is tested here.
        Tovra::Resource::TexelsOfImage(image, expected);
        bool loaded = false;
        const std::vector<uint32_t> texels = DecodedIntoTexels(file, loaded);
        EXPECT_TRUE(loaded) << c.name;
        EXPECT_EQ(texels, expected) << c.name;
    }
}

TEST(TextureImagePNGTest, DecodingIntoTexelRowsPutsTheTopRowFirstInRgbaOrder) {
    std::vector<Bytes> rows = {{10, 20, 30, 40, 50, 60, 70, 80}, {1, 2, 3, 4, 5, 6, 7, 8}};
    bool loaded = false;
    const std::vector<uint32_t> texels = DecodedIntoTexels(MakePng(2, 2, 6, 8, rows), loaded);
    ASSERT_TRUE(loaded);
    using Tovra::Resource::PackTexel;
    // Checked against values written out by hand, because a mistake shared by both paths would
    // escape the comparison in the test before this one.
    EXPECT_EQ(texels, (std::vector<uint32_t>{PackTexel(10, 20, 30, 40), PackTexel(50, 60, 70, 80),
                                             PackTexel(1, 2, 3, 4), PackTexel(5, 6, 7, 8)}));
    // A file without alpha must give opaque texels, so 255 is filled in as the fourth channel.
    const std::vector<uint32_t> grey = DecodedIntoTexels(MakePng(2, 1, 2, 8, {{9, 8, 7, 6, 5, 4}}), loaded);
    EXPECT_EQ(grey, (std::vector<uint32_t>{PackTexel(9, 8, 7, 255), PackTexel(6, 5, 4, 255)}));
}

// A target that declines leaves the image path as it was; a broken file fails either way.
TEST(TextureImagePNGTest, ADecliningTargetGetsNothingAndBrokenFilesFailInBothPaths) {
    const Bytes good = MakePng(5, 3, 2, 8, NoiseRows(5, 3, 3, 8, 3));
    Tovra::Resource::TexelBuffer texels;
    // The callback is asked whether to take the picture and answers false, so the reader has to
    // fall back to filling the image itself.
    Tovra::Resource::TexelRowsTarget declining(texels, [](int, int) { return false; });
    TextureImagePNG image;
    image.DecodeInto(&declining);
    ASSERT_TRUE(Load(image, good));
    EXPECT_FALSE(declining.Taken());
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(image.GetWidth(), 5);
    // The target served one load only.
    ASSERT_TRUE(Load(image, good));
    EXPECT_TRUE(image.HasPixels());

    // Two thirds of the file is not enough: unlike a cut JPEG, a cut PNG counts as failed and not
    // as partly loaded.
    const Bytes truncated(good.begin(), good.begin() + long(good.size() * 2 / 3));
    TextureImagePNG viaImage;
    EXPECT_FALSE(Load(viaImage, truncated));
    // Starts as true so that the false checked below can only come from the load. The returned
    // texels are ignored, as rows decoded before the break may or may not be among them.
    bool loaded = true;
    DecodedIntoTexels(truncated, loaded);
    EXPECT_FALSE(loaded);
}
