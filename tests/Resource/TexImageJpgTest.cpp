/*
 * Encodes pictures to memory and decodes them again to check the JPEG reader and writer. Most
 * tests build a source image, pass it through Encode and Load, and compare pixels with some
 * tolerance, because JPEG is lossy. Grey input comes from libjpeg itself, so the reader is not
 * tested against its own writer there. Further tests cover cut, empty and garbage data, streams
 * that fail while writing, and decoding straight into texel rows, which must match the texels made
 * from the decoded image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImagePalette.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using TexImageTest::Bytes;

namespace {

// A picture whose top half is red and bottom half blue, in a 24-bit image.
void FillRedOverBlue(TextureImageBase& image, int w, int h) {
    // The ASSERT macros return from the function they stand in, which works only where it returns
    // void, so the image is filled through a reference. With an odd height the upper half is the
    // larger: for h = 7, rows 3 to 6 are red.
    ASSERT_TRUE(image.Create(w, h, 24, 2));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool top = y >= h / 2;  // memory rows count from the bottom
            image.SetPixelColor(x, y, top ? 230 : 10, 20, top ? 10 : 230);
        }
    }
}

// A failed save is recorded as a test failure, but the bytes written so far are still returned and
// the calling test goes on.
Bytes Encode(TextureImageJPG& image) {
    MemoryImageStream out;
    EXPECT_TRUE(image.SaveToStream(out));
    return out.Written();
}

bool Load(TextureImageJPG& image, const Bytes& bytes) {
    MemoryImageStream in(bytes.data(), bytes.size());
    return image.LoadFromStream(in);
}

// A greyscale JPEG made with libjpeg itself: a horizontal ramp.
Bytes MakeGreyJpeg(int w, int h) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null buffer of size 0 makes jpeg_mem_dest allocate the output itself. It belongs to the
    // caller after the encoder is destroyed, so it is copied and then freed below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(size_t(w), 0);
    for (int x = 0; x < w; ++x) {
        // The ramp runs from 0 at the left edge to 255 at the right, so w must be at least 2 or
        // this divides by zero.
        row[size_t(x)] = uint8_t(x * 255 / (w - 1));
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Accepts only half of what it is given, so the writer sees a short count instead of an error
// code.
class ShortWriteStream : public ImageStream {
public:
    int Read(void*, int) override { return 0; }
    int Write(const void*, int count) override { return count / 2; }
};

// Stores the data normally and fails only at the flush, so the writer can learn of the error only
// from the flush result.
class FailingFlushStream : public MemoryImageStream {
public:
    bool Flush() override { return false; }
};

}  // namespace

TEST(TextureImageJPGTest, ColourDecodesToBgrBottomUp) {
    TextureImageJPG source;
    FillRedOverBlue(source, 16, 16);
    TextureImageJPG image;
    ASSERT_TRUE(Load(image, Encode(source)));
    EXPECT_EQ(24, image.GetBitsPerPixel());
    EXPECT_FALSE(image.IsRgbOrder());
    EXPECT_EQ(nullptr, image.GetPalette());
    const uint8_t* top = image.Row(15);  // first row of the file
    // The source red is 230, and the limits of 180 and 60 leave room for compression loss while
    // still telling red from blue.
    EXPECT_GT(top[2], 180) << "R is the third byte";
    EXPECT_LT(top[0], 60);
    const uint8_t* bottom = image.Row(0);
    EXPECT_GT(bottom[0], 180) << "B is the first byte";
    EXPECT_LT(bottom[2], 60);
}

TEST(TextureImageJPGTest, GreyDecodesToAGreyPalette) {
    TextureImageJPG image;
    ASSERT_TRUE(Load(image, MakeGreyJpeg(64, 8)));
    EXPECT_EQ(8, image.GetBitsPerPixel());
    ASSERT_NE(nullptr, image.GetPalette());
    EXPECT_EQ(256, image.GetPalette()->GetCount());
    uint8_t r, g, b;
    // A grey palette maps an index to the same grey, so entry 200 must be 200. The pixel indices
    // can then be checked directly as brightness at both ends of the ramp.
    image.GetPalette()->GetColor(200, r, g, b);
    EXPECT_EQ(200, r);
    EXPECT_LT(image.GetPixelIndex(0, 7), 16);
    EXPECT_GT(image.GetPixelIndex(63, 0), 240);
}

TEST(TextureImageJPGTest, TruncatedFileStillDecodesAndEmptyFileFails) {
    TextureImageJPG source;
    ASSERT_TRUE(source.Create(64, 64, 24, 2));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Multiplication binds before the exclusive or. The noisy result compresses badly,
            // which leaves plenty of entropy-coded data to cut.
            source.SetPixelColor(x, y, uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(x + 3 * y));
        }
    }
    Bytes full = Encode(source);
    // Cut in the middle of the entropy-coded data that follows the start-of-scan header.
    size_t scan = 0;
    // The last match is kept. Inside entropy-coded data a 0xFF is never followed by 0xDA unless it
    // is a marker, so the search ends on a real start-of-scan.
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == 0xFF && full[i + 1] == 0xDA) {
            scan = i;
        }
    }
    ASSERT_GT(scan, 0u);
    Bytes cut(full.begin(), full.begin() + long(scan + (full.size() - scan) / 2));
    TextureImageJPG image;
    EXPECT_TRUE(Load(image, cut));
    EXPECT_EQ(64, image.GetHeight());
    // Cut right after the start-of-scan header: no picture data at all, refused with one line.
    size_t headerEnd = scan + 2 + size_t(full[scan + 2] << 8 | full[scan + 3]);
    TextureImageJPG headerOnly;
    {
        TexImageTest::LogRecorder log;
        EXPECT_FALSE(Load(headerOnly, Bytes(full.begin(), full.begin() + long(headerEnd))));
        EXPECT_FALSE(headerOnly.HasPixels());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "Image data decodes to 16 of the 64 rows its picture needs");
    }

    TextureImageJPG empty;
    EXPECT_FALSE(Load(empty, Bytes()));
    TextureImageJPG garbage;
    // A run of 0x42 lacks the start-of-image marker 0xFF 0xD8, so the decoder has no JPEG to begin
    // with.
    EXPECT_FALSE(Load(garbage, Bytes(100, 0x42)));
}

TEST(TextureImageJPGTest, WriterRoundTripKeepsThePicture) {
    const int w = 48, h = 32;
    TextureImageJPG source;
    ASSERT_TRUE(source.Create(w, h, 24, 2));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // None of the channels wraps here: the third runs from 128 - 31 = 97 to 128 + 47 =
            // 175. Smooth gradients keep the compression loss small enough for the limit below.
            source.SetPixelColor(x, y, uint8_t(x * 5), uint8_t(y * 7), uint8_t(128 + (x - y)));
        }
    }
    TextureImageJPG back;
    ASSERT_TRUE(Load(back, Encode(source)));
    double squared = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x) {
            double d = double(source.Row(y)[x]) - back.Row(y)[x];
            squared += d * d;
        }
    }
    // The mean squared error is taken over all w * h * 3 samples. A result above 35 dB needs a
    // mean below about 20.6, an error of roughly 4.5 levels. Identical pictures would give
    // infinity, which also passes.
    double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (w * h * 3)));
    EXPECT_GT(psnr, 35.0);
}

TEST(TextureImageJPGTest, PaletteImageIsWrittenThroughItsColours) {
    TextureImagePalette palette;
    palette.SetCount(2);
    palette.SetEntry(0, 0, 200, 0);
    palette.SetEntry(1, 250, 250, 250);
    TextureImageJPG source;
    ASSERT_TRUE(source.Create(8, 8, 8, 3));
    source.SetPalette(&palette);
    TextureImageJPG back;
    ASSERT_TRUE(Load(back, Encode(source)));
    // No pixel was set, so the image is expected to show palette entry 0, green 200. Writing the
    // bare indices as brightness would give a nearly black picture instead.
    uint8_t r, g, b;
    back.GetPixelColor(3, 3, r, g, b);
    EXPECT_GT(g, 170);
    EXPECT_LT(r, 40);
}

TEST(TextureImageJPGTest, FailingWriterAnswersFalseAndTheProcessGoesOn) {
    // libjpeg's default error handler ends the process, so reaching the later checks already shows
    // that write errors are handled in another way. The last image was never created and has
    // nothing to save.
    TextureImageJPG source;
    FillRedOverBlue(source, 128, 128);
    ShortWriteStream shortWrites;
    EXPECT_FALSE(source.SaveToStream(shortWrites));
    FailingFlushStream failingFlush;
    EXPECT_FALSE(source.SaveToStream(failingFlush));
    TextureImageJPG empty;
    MemoryImageStream out;
    EXPECT_FALSE(empty.SaveToStream(out));
}

// Decoding into texel rows gives the texels of the decoded image: colour pictures of odd sizes (their
// chroma shared between pixels), a grey one, and a file cut short, which decodes as far as it goes.
TEST(TextureImageJPGTest, DecodingIntoTexelRowsGivesTheTexelsOfTheDecodedImage) {
    TextureImageJPG noise;
    ASSERT_TRUE(noise.Create(37, 21, 24, 2));
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            noise.SetPixelColor(x, y, uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(x + 3 * y));
        }
    }
    TextureImageJPG redOverBlue;
    FillRedOverBlue(redOverBlue, 13, 7);
    const Bytes noiseFile = Encode(noise);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"noise", noiseFile},
        {"redOverBlue", Encode(redOverBlue)},
        {"grey", MakeGreyJpeg(29, 5)},
        {"cut", Bytes(noiseFile.begin(), noiseFile.begin() + long(noiseFile.size() * 3 / 4))},
    };
    for (const auto& c : cases) {
        TextureImageJPG image;
        ASSERT_TRUE(Load(image, c.file)) << c.name;
        std::vector<uint32_t> expected;
        Tovra::Resource::TexelsOfImage(image, expected);

        Tovra::Resource::TexelBuffer texels;
        Tovra::Resource::TexelRowsTarget target(texels, nullptr);
        TextureImageJPG direct;
        // The target has to be handed over before the load. Once it takes the rows, the image
        // itself must stay without pixels, which is checked below beside the size.
        direct.DecodeInto(&target);
        ASSERT_TRUE(Load(direct, c.file)) << c.name;
        ASSERT_TRUE(target.Taken()) << c.name;
        EXPECT_FALSE(direct.HasPixels()) << c.name;
        EXPECT_EQ(target.Width(), image.GetWidth()) << c.name;
        EXPECT_EQ(target.Height(), image.GetHeight()) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(texels.begin(), texels.end()), expected) << c.name;
    }
    // The top row is red: the texels start at the top of the picture.
    TextureImageJPG top;
    ASSERT_TRUE(Load(top, Encode(redOverBlue)));
    std::vector<uint32_t> texels;
    Tovra::Resource::TexelsOfImage(top, texels);
    // A texel holds red in its lowest byte and blue in the third, so these two checks settle
    // channel order and row order together.
    EXPECT_GT(texels.front() & 0xFF, 200u);
    EXPECT_LT((texels.front() >> 16) & 0xFF, 60u);

    Tovra::Resource::TexelBuffer unused;
    Tovra::Resource::TexelRowsTarget target(unused, nullptr);
    TextureImageJPG garbage;
    garbage.DecodeInto(&target);
    EXPECT_FALSE(Load(garbage, Bytes(100, 0x42)));
    // Decoding fails before any picture size is known, so the target must not report that it took
    // one.
    EXPECT_FALSE(target.Taken());
}
