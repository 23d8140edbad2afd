/*
 * Builds TGA files in memory, runs them through RawImage::LoadTGAFromMemory and checks the pixels,
 * the size or the log lines that result. MakeTga writes the header and what follows it, so a case
 * names just the fields it varies, and a test cuts the result with resize where it needs a shorter
 * file. Where log lines are checked, a LogRecorder is made before the load, and a test that needs
 * a certain mask sets Debugger::LogMask after that.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/RawImage.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// The fixed header is 18 bytes, followed by the ID field, the colour map and the pixels, in that
// order. Pixel data is copied as given, so the caller supplies it in file order (B, G, R) and may
// supply too little.
Bytes MakeTga(int w, int h, int depth, int descriptor, const Bytes& data, int imageType = 2,
              const Bytes& id = {}, int colourMapEntries = 0) {
    Bytes out;
    // The ID length has one byte, so an id of more than 255 bytes would give a header that
    // disagrees with the file.
    out.push_back(uint8_t(id.size()));
    out.push_back(colourMapEntries ? 1 : 0);
    out.push_back(uint8_t(imageType));
    Put16(out, 0);
    Put16(out, colourMapEntries);
    out.push_back(colourMapEntries ? 24 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.push_back(uint8_t(depth));
    out.push_back(uint8_t(descriptor));
    out.insert(out.end(), id.begin(), id.end());
    // Three filler bytes per entry match the entry size of 24 bits written above. A loader that
    // did not skip them would return 0xEE as pixels.
    out.insert(out.end(), size_t(colourMapEntries) * 3, 0xEE);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace

// Descriptor bit 0x20 means the first stored row is the top one. Without it, 1..6 in a 1 x 2
// picture has its bottom row first, so the top pixel is 4, 5, 6 and comes out as 6, 5, 4. In the
// 16-bit case the bytes 0x1F, 0x7C make 0x7C1F, five bits per channel with red and blue full,
// hence 255, 0, 255.
TEST(RawImageTGATest, DepthsAndRowOrder) {
    struct Case {
        const char* name;
        Bytes file;
        int channels;
        Bytes expected;  // top-down
        // Null means that the load must log nothing.
        const char* logLine;
    } cases[] = {
        {"24 bottom-up",
         MakeTga(1, 2, 24, 0, {1, 2, 3, 4, 5, 6}),
         3,
         {6, 5, 4, 3, 2, 1},
         "------------------------log 24bit, 1 2 pic.tga"},
        {"24 top-first",
         MakeTga(1, 2, 24, 0x20, {1, 2, 3, 4, 5, 6}),
         3,
         {3, 2, 1, 6, 5, 4},
         "------------------------log 24bit, 1 2 pic.tga"},
        {"32",
         MakeTga(2, 1, 32, 0x28, {1, 2, 3, 4, 5, 6, 7, 8}),
         4,
         {3, 2, 1, 4, 7, 6, 5, 8},
         "------------------------log 32bit, 2 1 pic.tga"},
        {"16", MakeTga(2, 1, 16, 0x20, {0x1F, 0x7C, 0xE0, 0x03}), 3, {255, 0, 255, 0, 255, 0}, nullptr},
        {"ID field skipped",
         MakeTga(1, 1, 24, 0, {7, 8, 9}, 2, {'h', 'e', 'l', 'l', 'o'}),
         3,
         {9, 8, 7},
         "------------------------log 24bit, 1 1 pic.tga"},
        {"colour map skipped",
         MakeTga(1, 1, 24, 0, {7, 8, 9}, 2, {}, 4),
         3,
         {9, 8, 7},
         "------------------------log 24bit, 1 1 pic.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        RawImage image;
        ASSERT_TRUE(image.LoadTGAFromMemory(c.file.data(), c.file.size(), "pic.tga"));
        EXPECT_EQ(c.channels, image.GetChannels());
        // Comparing the whole buffer also shows that rows are packed without padding: a 1 x 2
        // picture of 3 channels is exactly 6 bytes.
        EXPECT_EQ(c.expected, Bytes(image.GetPixels(), image.GetPixels() + image.GetByteCount()));
        if (c.logLine) {
            EXPECT_TRUE(log.Saw(c.logLine)) << (log.lines.empty() ? "" : log.lines[0]);
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

// The files hold enough pixel data for their size and depth, so type or depth alone is what gets
// them refused.
TEST(RawImageTGATest, RefusesUnsupportedFilesWithTheUnknownLine) {
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;  // the load-error line, shown by the default log mask
    } cases[] = {
        {"8-bit depth", MakeTga(1, 1, 8, 0, {1}), "TGA bad.tga: image type 2, depth 8 is not read"},
        {"colour-mapped type", MakeTga(1, 1, 24, 0, {1, 2, 3}, 1),
         "TGA bad.tga: image type 1, depth 24 is not read"},
        {"run-length type", MakeTga(1, 1, 24, 0, {1, 2, 3}, 10),
         "TGA bad.tga: image type 10, depth 24 is not read"},
        {"grey type", MakeTga(1, 1, 24, 0, {1, 2, 3}, 3), "TGA bad.tga: image type 3, depth 24 is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        RawImage image;
        EXPECT_FALSE(image.LoadTGAFromMemory(c.file.data(), c.file.size(), "bad.tga"));
        EXPECT_TRUE(log.Saw("------------------- Unknown TGA bad.tga"));
        EXPECT_EQ(0, image.GetWidth());

        // The second load runs under the default mask, where the reason must be the one line shown
        // and the "Unknown" line stays hidden. The earlier lines are cleared so that the count
        // covers this load alone.
        Tovra::Debugger::LogMask = Tovra::Debugger::InitialLogMask;
        log.lines.clear();
        EXPECT_FALSE(image.LoadTGAFromMemory(c.file.data(), c.file.size(), "bad.tga"));
        ASSERT_EQ(1u, log.lines.size());
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(0u, log.lines[0].rfind(c.reason, 0)) << log.lines[0];
    }
}

TEST(RawImageTGATest, ShortFilesFail) {
    Bytes half = MakeTga(4, 4, 24, 0, Bytes(23, 1));  // less than half the pixels
    // The largest size the 16-bit fields can hold: at 4 bytes a pixel it claims over 17 billion
    // bytes, more than 32 bits can count, with no pixel data behind it. The 10-byte file below
    // ends inside the header itself.
    Bytes header = MakeTga(65535, 65535, 32, 0, {});
    for (const Bytes& file : {half, header, Bytes(10, 0)}) {
        RawImage image;
        EXPECT_FALSE(image.LoadTGAFromMemory(file.data(), file.size(), "x.tga"));
        EXPECT_EQ(0u, image.GetByteCount());
    }
}

TEST(RawImageTGATest, ShortFilesAndColourMapsPastTheEndAreRefusedWithALine) {
    Bytes map = MakeTga(2, 2, 24, 0, Bytes(12, 1), 2, {}, 100);
    // The header announces 100 entries, 300 bytes, but the file ends 10 bytes into them.
    map.resize(18 + 10);
    struct Case {
        const char* name;
        Bytes file;
        const char* line;
    } cases[] = {
        {"colour map past the end", map,
         "TGA x.tga: its ID field and colour map run past the end of the file"},
        {"less than half the pixels", MakeTga(4, 4, 24, 0, Bytes(23, 1)),
         "Image file holds 23 of the 48 bytes its picture needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        Tovra::Debugger::LogMask = Tovra::Debugger::LogResourceLoadError;
        RawImage image;
        EXPECT_FALSE(image.LoadTGAFromMemory(c.file.data(), c.file.size(), "x.tga"));
        ASSERT_FALSE(log.lines.empty());
        // The last line is the one compared, so other lines may come before it.
        EXPECT_EQ(0u, log.lines.back().find(c.line)) << log.lines.back();
    }
}

TEST(RawImageTGATest, AFileCutInItsLastRowsLoadsTheRowsItHolds) {
    Bytes pixels;
    for (int i = 0; i < 4 * 4 * 3; ++i) {
        // Values run from 1 to 48, never 0, so a zero in the result means a byte that was not
        // read.
        pixels.push_back(uint8_t(i + 1));
    }
    Bytes file = MakeTga(4, 4, 24, 0x20, pixels);
    // 35 of the 48 pixel bytes remain, more than half, so the load succeeds. Row 3 has 11 of its
    // 12 bytes and is dropped whole.
    file.resize(file.size() - 13);  // the last row gone, and the last byte of row 3
    RawImage image;
    ASSERT_TRUE(image.LoadTGAFromMemory(file.data(), file.size(), "x.tga"));
    ASSERT_EQ(48u, image.GetByteCount());
    EXPECT_EQ(3, image.GetPixels()[0]) << "B, G, R become R, G, B";
    EXPECT_EQ(pixels[12 + 2], image.GetPixels()[12]) << "row 2 is read";
    EXPECT_EQ(Bytes(24, 0), Bytes(image.GetPixels() + 24, image.GetPixels() + 48))
        << "rows 3 and 4 stay zero";
}
