/*
 * Feeds BMP files built in memory to the bitmap reader and compares the decoded R, G, B, A bytes,
 * top row first. A BmpLayout describes a file, MakeBmp turns it into bytes, and LoadRaw loads
 * these through RawImage and returns a copy of the pixels. The tests cover the accepted depths and
 * compressions, the refused ones, run-length data that leaves the picture, and files shorter than
 * their headers claim. Pictures with less than half of their data are refused, and several
 * expected values rest on that limit.
 */
#include <gtest/gtest.h>

#include "Resource/TexImage/BitmapReader.h"
#include "Resource/TexImage/RawImage.h"
#include "BmpTestSupport.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// Quads for a table whose entry i is (i * 10, i * 20, i * 30) with reserved byte 0.
Bytes Table(int entries) {
    Bytes t;
    // Quads are stored as blue, green, red, reserved, so entry 3 is 90, 60, 30, 0. Products above
    // 255 wrap in the cast, for blue from entry 9 on; the tests look only at small entries.
    for (int i = 0; i < entries; ++i) {
        t.insert(t.end(), {uint8_t(i * 30), uint8_t(i * 20), uint8_t(i * 10), 0});
    }
    return t;
}

// Entry i of Table as decoded: its reserved bytes are all 0, so the picture is opaque.
Bytes Entry(int i) {
    return {uint8_t(i * 10), uint8_t(i * 20), uint8_t(i * 30), 255};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Checks the outcome of the load as well as giving the pixels. An expected refusal returns an
// empty result without touching the image, and the pixels are copied because the image ends with
// this function.
Bytes LoadRaw(const Bytes& file, bool expectOk = true) {
    RawImage image;
    EXPECT_EQ(expectOk, image.LoadBMPFromMemory(file.data(), file.size()));
    if (!expectOk) {
        return {};
    }
    EXPECT_EQ(4, image.GetChannels());
    return Bytes(image.GetPixels(), image.GetPixels() + image.GetByteCount());
}

// kZero is a pixel that run-length data did not reach; its alpha is 0 too.
const Bytes kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
            kWhite = {255, 255, 255, 255}, kZero = {0, 0, 0, 0};

}  // namespace

TEST(BitmapReaderTest, DepthsAndLayoutsDecodeTopDown) {
    // Every case stores a 2 x 2 picture; expected is R, G, B, A top-down.
    struct Case {
        const char* name;
        BmpLayout layout;
        Bytes expected;
    };
    // Rows are padded to a multiple of four bytes: two 24-bit pixels take 6 bytes and 2 of
    // padding. A positive height stores the bottom row first.
    BmpLayout bgr24;
    bgr24.data = {255, 0, 0,   255, 255, 255, 0, 0, /* bottom: blue, white */
                  0,   0, 255, 0,   255, 0,   0, 0 /* top: red, green */};
    BmpLayout topDown24 = bgr24;
    // A negative height means that the top row comes first, so the same picture needs its two rows
    // swapped.
    topDown24.height = -2;
    topDown24.data = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    BmpLayout bgra32;
    bgra32.bits = 32;
    // The fourth bytes are taken as alpha as soon as one is not zero, even without bit masks: the
    // bottom left pixel comes out as blue with alpha 9.
    bgra32.data = {255, 0, 0, 9, 255, 255, 255, 8, 0, 0, 255, 7, 0, 255, 0, 6};
    BmpLayout bgrx32 = bgra32;  // fourth bytes all 0: no alpha
    bgrx32.data = {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    BmpLayout x555;
    x555.bits = 16;
    // Five bits are only shifted up here, so 31 becomes 31 * 8 = 248. The bit field case further
    // down scales 31 to 255 instead.
    x555.data = {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03};  // blue, white | red, green
    BmpLayout pal8;
    pal8.bits = 8;
    pal8.table = Table(256);
    pal8.data = {3, 4, 0, 0, 1, 2, 0, 0};
    BmpLayout pal8Used;  // colours-used beyond the table reads only 256 entries
    pal8Used = pal8;
    pal8Used.coloursUsed = 1000;
    BmpLayout pal8Alpha = pal8;  // a table that really carries alpha keeps it
    // Byte 4 * 2 + 3 = 11 is the reserved byte of entry 2. One value other than zero makes the
    // reader take the whole table's alpha literally, so entries 1, 3 and 4 come out with alpha 0.
    pal8Alpha.table[4 * 2 + 3] = 77;
    BmpLayout pal4;
    pal4.bits = 4;
    pal4.table = Table(16);
    // The high half of a byte is the left pixel: 0x34 is entry 3, then entry 4.
    pal4.data = {0x34, 0, 0, 0, 0x12, 0, 0, 0};
    BmpLayout pal1;
    pal1.bits = 1;
    pal1.table = Table(2);
    // The top bit is the leftmost pixel, so 0x40 is entries 0, 1 and 0x80 is entries 1, 0.
    pal1.data = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    BmpLayout rle8;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.table = Table(256);
    // The pair 0, 0 ends a row and 0, 1 ends the picture. The absolute run holds three values for
    // a row of two pixels, so its last value, 3, is dropped.
    rle8.data = {2, 5, 0, 0, /* bottom row: run of two 5s */ 0, 3, 1, 2, 3, 0 /* absolute 1,2,3 padded */,
                 0, 1};
    BmpLayout fields565;
    fields565.bits = 16;
    fields565.compression = 3;
    // Masks in the order red, green, blue, alpha. With no alpha mask the pixels are opaque.
    fields565.masks = {0xF800, 0x07E0, 0x001F, 0};
    fields565.data = {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07};
    BmpLayout fields32;
    fields32.bits = 32;
    fields32.compression = 3;
    fields32.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    fields32.data = bgra32.data;
    BmpLayout fields32NoAlpha = fields32;
    // Without this mask the fourth bytes 9, 8, 7 and 6 are ignored.
    fields32NoAlpha.masks[3] = 0;

    const Case cases[] = {
        {"24 bottom-up", bgr24, Concat({kRed, kGreen, kBlue, kWhite})},
        {"24 top-down", topDown24, Concat({kRed, kGreen, kBlue, kWhite})},
        {"32", bgra32, {255, 0, 0, 7, 0, 255, 0, 6, 0, 0, 255, 9, 255, 255, 255, 8}},
        {"32, fourth bytes 0", bgrx32, Concat({kRed, kGreen, kBlue, kWhite})},
        {"16 555", x555, {248, 0, 0, 255, 0, 248, 0, 255, 0, 0, 248, 255, 248, 248, 248, 255}},
        {"8 palette", pal8, Concat({Entry(1), Entry(2), Entry(3), Entry(4)})},
        {"8 palette, colours used beyond 256", pal8Used, Concat({Entry(1), Entry(2), Entry(3), Entry(4)})},
        {"8 palette with alpha", pal8Alpha, {10, 20, 30, 0, 20, 40, 60, 77, 30, 60, 90, 0, 40, 80, 120, 0}},
        {"4 palette", pal4, Concat({Entry(1), Entry(2), Entry(3), Entry(4)})},
        {"1 palette", pal1, Concat({Entry(1), Entry(0), Entry(0), Entry(1)})},
        {"8 run-length", rle8, Concat({Entry(1), Entry(2), Entry(5), Entry(5)})},
        {"16 bit fields", fields565, Concat({kRed, kGreen, kBlue, kWhite})},
        {"32 bit fields", fields32, {255, 0, 0, 7, 0, 255, 0, 6, 0, 0, 255, 9, 255, 255, 255, 8}},
        {"32 bit fields without alpha", fields32NoAlpha, Concat({kRed, kGreen, kBlue, kWhite})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, LoadRaw(MakeBmp(c.layout)));
    }
}

TEST(BitmapReaderTest, RefusesWhatItDoesNotDecode) {
    BmpLayout rle4;
    rle4.bits = 4;
    // Compression 2 is 4-bit run-length coding, which is refused even though the table is
    // complete.
    rle4.compression = 2;
    rle4.table = Table(16);
    rle4.data = {0, 1};
    BmpLayout jpegInside;
    // Compression 4 marks a JPEG stream inside the BMP.
    jpegInside.compression = 4;
    BmpLayout oddDepth;
    oddDepth.bits = 7;
    BmpLayout huge;
    // The product of these sides does not fit in 32 bits, so a size worked out there would wrap to
    // a smaller one.
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    BmpLayout hugeNegative;
    hugeNegative.width = 100000;
    // The smallest int has no positive counterpart, so a top-down height cannot be found here by
    // plain negation.
    hugeNegative.height = int(0x80000000u);
    BmpLayout zeroWidth;
    zeroWidth.width = 0;
    Bytes badSignature = MakeBmp(BmpLayout());
    badSignature[0] = 'X';
    for (const Bytes& file : {MakeBmp(rle4), MakeBmp(jpegInside), MakeBmp(oddDepth), MakeBmp(huge),
                              MakeBmp(hugeNegative), MakeBmp(zeroWidth), badSignature, Bytes{'B', 'M'}}) {
        LoadRaw(file, false);
    }
}

TEST(BitmapReaderTest, HostileRunLengthDataStaysInsideThePicture) {
    // An empty expected means refusal. The run of 255 is cut at two pixels and does not spill into
    // the next row, which fills half the picture and is enough. One pixel of four is not. In "rows
    // beyond the picture" four row ends come first, so the run after them lands outside the two
    // rows and draws nothing.
    struct Case {
        const char* name;
        Bytes data;
        Bytes expected;
    } cases[] = {
        {"run longer than the row", {255, 1, 0, 1}, Concat({kZero, kZero, Entry(1), Entry(1)})},
        // Data that reaches less than half the picture: refused.
        {"delta far outside", {0, 2, 200, 200, 3, 1, 0, 1}, {}},
        {"absolute run beyond the row", {0, 5, 1, 1, 1, 1, 1, 0}, Concat({kZero, kZero, Entry(1), Entry(1)})},
        {"rows beyond the picture", {0, 0, 0, 0, 0, 0, 0, 0, 2, 1}, {}},
        {"one pixel of four", {1, 1, 0, 1}, {}},
        {"data ends inside a pair", {2, 1, 0}, Concat({kZero, kZero, Entry(1), Entry(1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.bits = 8;
        layout.compression = 1;
        layout.table = Table(256);
        layout.data = c.data;
        EXPECT_EQ(c.expected, LoadRaw(MakeBmp(layout), !c.expected.empty()));
    }
}

TEST(BitmapReaderTest, ShortFilesAndWildHeaderSizesAreBounded) {
    BmpLayout layout;
    layout.data.resize(8);  // one of two rows present
    Bytes file = MakeBmp(layout);
    // Exactly half of the data, 8 of 16 bytes, is still accepted. Only the size of the result is
    // compared.
    EXPECT_EQ(Concat({kZero, kZero, kZero, kZero}).size(), LoadRaw(file).size());

    BmpLayout withRows;
    withRows.data.resize(16);
    Bytes wildHeader = MakeBmp(withRows);
    // Offset 14 holds the low byte of the header size and 17 its high byte, which makes
    // 0x7F0000FF; offset 28 is the bit depth. The picture must still load, without a table being
    // read from that far away.
    wildHeader[14] = 0xFF;  // header size far beyond the file
    wildHeader[17] = 0x7F;
    wildHeader[28] = 8;  // and an 8-bit table to look for there
    LoadRaw(wildHeader, true);

    // Pixel data offset far beyond the end: the file holds none of the picture's data.
    Bytes offsetBeyond = MakeBmp(withRows);
    // The high byte of the pixel data offset, which is stored in bytes 10 to 13.
    offsetBeyond[13] = 0x7F;
    LoadRaw(offsetBeyond, false);
    // Less than half of it: refused with a line, before the picture is made.
    layout.data.resize(7);
    // The recorder must exist before the load to catch its line, and the mask lets resource load
    // errors through. Seven bytes are one fewer than the half accepted above.
    TexImageTest::LogRecorder log;
    Tovra::Debugger::LogMask = Tovra::Debugger::LogResourceLoadError;
    LoadRaw(MakeBmp(layout), false);
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ("Image file holds 7 of the 16 bytes its picture needs", log.lines[0]);
}

TEST(BitmapReaderTest, MissingFileFails) {
    RawImage image;
    EXPECT_FALSE(image.LoadBMPFromFile("/nonexistent/folder/x.bmp"));
    BitmapReader reader;
    // A null argument must be refused by Read itself.
    EXPECT_FALSE(reader.Read(nullptr));
}
