/*
 * Tests the Radiance HDR reader on small files built in memory. MakeHdr puts a fixed header before
 * a resolution line and raw scanline bytes, and Pack works out the 32-bit value expected for each
 * pixel. The cases cover flat pixels, both kinds of run-length coding, damaged rows and refused
 * headers. A file that yields at least half of its picture loads with the rest zero; one that
 * yields less is refused.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/HDRImage.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// The empty line ends the header, and the scanline bytes follow the resolution line unchanged.
Bytes MakeHdr(const std::string& resolution, const Bytes& scanlines) {
    Bytes out;
    PutText(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n" + resolution + "\n");
    out.insert(out.end(), scanlines.begin(), scanlines.end());
    return out;
}

// Nine bits each for red, green and blue from the lowest bit up, then the low five bits of the
// exponent on top: 0x85 is 133, which keeps 5.
uint32_t Pack(int r, int g, int b, int e) {
    return uint32_t(r) | (uint32_t(g) << 9) | (uint32_t(b) << 18) | (uint32_t(e & 31) << 27);
}

}  // namespace

TEST(HDRImageTest, FlatAndOldRunLengthScanlines) {
    // A pixel of 1, 1, 1, n is not a colour but repeats the previous pixel n times. So 10, 20, 30,
    // 40 followed by a count of 3 fills a width of 4, and in the last case one repeat is followed
    // by an ordinary pixel.
    struct Case {
        const char* name;
        int width;
        Bytes line;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"flat", 2, {10, 20, 30, 0x85, 1, 2, 3, 4}, {Pack(10, 20, 30, 0x85), Pack(1, 2, 3, 4)}},
        {"one run pixel", 4, {10, 20, 30, 40, 1, 1, 1, 3}, std::vector<uint32_t>(4, Pack(10, 20, 30, 40))},
        {"short width run",
         3,
         {9, 9, 9, 9, 1, 1, 1, 1, 7, 7, 7, 7},
         {Pack(9, 9, 9, 9), Pack(9, 9, 9, 9), Pack(7, 7, 7, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDRImage image;
        Bytes file = MakeHdr("-Y 1 +X " + std::to_string(c.width), c.line);
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(c.expected, image.GetPixels());
    }
}

TEST(HDRImageTest, TwoRunPixelsInARowShiftTheSecondCount) {
    // P, then runs of 2 and 1 << 8: 1 + 2 + 256 pixels.
    HDRImage image;
    Bytes file = MakeHdr("-Y 1 +X 259", {5, 6, 7, 8, 1, 1, 1, 2, 1, 1, 1, 1});
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    ASSERT_EQ(259u, image.GetPixels().size());
    // The last pixel equals the first only if the second count was taken as 256 and not as 1.
    EXPECT_EQ(Pack(5, 6, 7, 8), image.GetPixels().back());
}

TEST(HDRImageTest, NewRunLengthScanlines) {
    // Width 8: R as two runs, G literal, B one run, E literal.
    Bytes line = {2, 2, 0, 8};
    // The line opens with 2, 2 and its width in two bytes, high byte first. The channels then
    // follow one after another; a count above 128 is a run of count - 128, so 5 and 3 fill the 8
    // reds, and a smaller count introduces that many literal bytes.
    line.insert(line.end(), {128 + 5, 100, 128 + 3, 200});
    line.insert(line.end(), {8, 1, 2, 3, 4, 5, 6, 7, 8});
    line.insert(line.end(), {128 + 8, 50});
    line.insert(line.end(), {8, 0x80, 0x80, 0x80, 0x80, 0x81, 0x81, 0x81, 0x81});
    Bytes file = MakeHdr("-Y 2 +X 8", line);
    file.insert(file.end(), line.begin(), line.end());
    HDRImage image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    ASSERT_EQ(16u, image.GetPixels().size());
    // Pixel 0 takes the first value of each channel and pixel 7 the last: red from the second run,
    // green 8, blue 50 and exponent 0x81.
    EXPECT_EQ(Pack(100, 1, 50, 0x80), image.GetPixels()[0]);
    EXPECT_EQ(Pack(200, 8, 50, 0x81), image.GetPixels()[7]);
    // Both rows hold the same bytes, so pixel 3 must match pixel 8 + 3 = 11 of the second row.
    EXPECT_EQ(image.GetPixels()[3], image.GetPixels()[11]);
}

TEST(HDRImageTest, BrokenScanlinesStopWithinTheLine) {
    // Two rows: a whole flat first row, then the broken second one (a file must hold at least
    // half of its picture to load at all).
    struct Case {
        const char* name;
        int width;
        Bytes data;
    } cases[] = {
        {"run beyond the line", 3, {1, 2, 3, 4, 1, 1, 1, 200}},
        {"run without a previous pixel", 3, {1, 1, 1, 5}},
        {"shifted run overflows", 3, {1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1,
                                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"new run beyond the line", 8, {2, 2, 0, 8, 128 + 100, 7}},
        {"new literal beyond the line", 8, {2, 2, 0, 8, 120, 7, 7}},
        {"file ends", 3, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDRImage image;
        // The good first row is made of 9s, which match neither a run pixel nor the 2, 2 opening
        // of the newer coding, so it is read as flat at both widths.
        Bytes rows(size_t(c.width) * 4, 9);
        rows.insert(rows.end(), c.data.begin(), c.data.end());
        Bytes file = MakeHdr("-Y 2 +X " + std::to_string(c.width), rows);
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
        EXPECT_EQ(Pack(9, 9, 9, 9), image.GetPixels().front());
        EXPECT_EQ(0u, image.GetPixels().back()) << "rows after the broken one stay zero";
    }
}

TEST(HDRImageTest, FilesHoldingLessThanHalfTheirPictureAreRefusedWithALine) {
    // The bytes 15, 160 give the width 15 * 256 + 160 = 4000, so that line header is valid; the
    // refusal has to come from the lack of data for 16 million pixels.
    struct Case {
        const char* name;
        std::string resolution;
        Bytes data;
    } cases[] = {
        {"first of two rows broken", "-Y 2 +X 3", {1, 2, 3, 4, 1, 1, 1, 200}},
        {"file ends in the first row", "-Y 2 +X 3", {1, 2}},
        {"run-length data far too short", "-Y 4000 +X 4000", {2, 2, 15, 160, 128 + 100, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        HDRImage image;
        Bytes file = MakeHdr(c.resolution, c.data);
        EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
        EXPECT_EQ(0u, image.GetPixels().size());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(std::string::npos, log.lines.back().find("its picture needs")) << log.lines.back();
    }
}

TEST(HDRImageTest, RefusesOtherOrientationsAndBadHeaders) {
    // The only fault here is the +Y direction, since the pixel data is complete. The huge picture
    // would have ten thousand million pixels, more than a 32-bit count can hold.
    Bytes bottomUp = MakeHdr("+Y 1 +X 1", {1, 2, 3, 4});
    Bytes huge = MakeHdr("-Y 100000 +X 100000", {});
    Bytes negative = MakeHdr("-Y -5 +X 4", {});
    Bytes noEnd;
    // Stops after a header line, without the empty line that ends the header.
    PutText(noEnd, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n");
    Bytes wrongMagic;
    PutText(wrongMagic, "#?RGBE\n\n-Y 1 +X 1\n1234");
    for (const Bytes& file : {bottomUp, huge, negative, noEnd, wrongMagic, Bytes()}) {
        HDRImage image;
        EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
    }
    // Refusals a user must be told of come with a load-error line.
    struct Logged {
        const Bytes* file;
        const char* line;
    } logged[] = {{&noEnd, "HDR header has no end"},
                  {&bottomUp, "HDR resolution line \"+Y 1 +X 1\" is not read"}};
    for (const Logged& l : logged) {
        SCOPED_TRACE(l.line);
        LogRecorder log;
        log.lines.clear();
        // Limits logging to load errors once the recorder is in place, so the single line counted
        // below is one of those.
        Tovra::Debugger::LogMask = Tovra::Debugger::LogResourceLoadError;
        HDRImage image;
        EXPECT_FALSE(image.LoadFromMemory(l.file->data(), l.file->size()));
        ASSERT_EQ(1u, log.lines.size());
        // The logged line must begin with this text; anything may follow it.
        EXPECT_EQ(0u, log.lines[0].find(l.line)) << log.lines[0];
    }
    int w, h;
    std::vector<uint32_t> pixels;
    // The width and height are left unset here, so they must not be read after the failed call.
    EXPECT_FALSE(ReadRadianceFile("/nonexistent/x.hdr", w, h, pixels));
}
