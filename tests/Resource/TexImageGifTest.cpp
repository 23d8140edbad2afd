/*
 * Tests GIF decoding and encoding in memory. For the reader, LiteralLzw packs pixel indices into
 * LZW data and MakeGif wraps that in a file described by a GifSpec, so a test can break one part
 * at a time. For the writer, FillNoise makes a repeatable picture that is saved and then either
 * decoded again or walked code by code. Memory row 0 is the bottom of the picture, so the first
 * line of a non-interlaced file is expected in the highest row.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Resource/TexImage/CTextureImageGIF.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImagePalette.h"
#include "TexImageTestSupport.h"

using namespace Tovra::TexImage;
using namespace TexImageTest;

namespace {

// LZW data made of literal codes only, with a clear code often enough that the code width
// never grows; extra codes are appended as given (width s + 1).
Bytes LiteralLzw(int minimum, const Bytes& indices, const std::vector<int>& rawCodes = {}) {
    const int clear = 1 << minimum, width = minimum + 1;
    // After a clear, the first literal adds no table entry and each later one adds one, starting
    // at clear + 2. With a minimum of 2 the codes are 3 bits wide and 8 - 6 = 2 literals follow
    // each clear, which leaves the next free entry at 7, short of the 8 that would widen the
    // codes.
    const int perClear = (1 << width) - (clear + 2);
    Bytes packed;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed lowest bit first. Fewer than 8 bits stay behind after each call, so adding
    // a code of up to 9 bits cannot overflow the 32-bit buffer.
    auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            packed.push_back(uint8_t(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        // True for the first index as well, so the data opens with a clear code. With no indices
        // none is written, and rawCodes must bring its own.
        if (i % size_t(perClear) == 0) {
            put(clear);
        }
        put(indices[i]);
    }
    for (int code : rawCodes) {
        put(code);
    }
    // Data with raw codes gets no end code, so the decoder has to stop by itself.
    if (rawCodes.empty()) {
        put(clear + 1);
    }
    if (count > 0) {
        packed.push_back(uint8_t(bits));
    }
    Bytes out = {uint8_t(minimum)};
    // The packed bytes go out in blocks of at most 255, each preceded by its length; the zero
    // after the loop ends the chain.
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
    }
    out.push_back(0);
    return out;
}

// Describes one file. Width and height serve both the screen and the picture, and an empty table
// is left out of the file.
struct GifSpec {
    const char* version = "GIF87a";
    int width = 3, height = 2;
    Bytes globalTable;  // R, G, B triples; size a power of two
    Bytes localTable;
    // A negative value leaves out the block that carries the transparent index.
    int transparent = -1;
    bool interlaced = false;
    Bytes data;  // LZW data, min code size first
};

// Finds the size field for which the table holds 2 << bits entries: 4 entries give 1, 16 give 3
// and 256 give 7.
int TableBits(const Bytes& table) {
    int entries = int(table.size() / 3), bits = 0;
    while ((2 << bits) < entries) {
        ++bits;
    }
    return bits;
}

// Copies the LZW data as it is, without checking or completing it, so broken data is followed
// directly by the closing semicolon.
Bytes MakeGif(const GifSpec& s) {
    Bytes out;
    PutText(out, s.version);
    Put16(out, s.width);
    Put16(out, s.height);
    // The top bit says that a table follows and the low three bits give its size, so four entries
    // make 0x81.
    out.push_back(uint8_t(s.globalTable.empty() ? 0 : 0x80 | TableBits(s.globalTable)));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), s.globalTable.begin(), s.globalTable.end());
    if (s.transparent >= 0) {
        // A four-byte control block: flag 1 marks the index as valid, two bytes of delay follow,
        // then the index itself. The last zero ends the block.
        out.insert(out.end(), {'!', 0xF9, 4, 1, 0, 0, uint8_t(s.transparent), 0});
    }
    out.insert(out.end(), {'!', 0xFE, 3, 'h', 'i', '!', 0});  // a comment to skip
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, s.width);
    Put16(out, s.height);
    // Same layout as the screen flags, with 0x40 added for interlaced lines.
    out.push_back(
        uint8_t((s.localTable.empty() ? 0 : 0x80 | TableBits(s.localTable)) | (s.interlaced ? 0x40 : 0)));
    out.insert(out.end(), s.localTable.begin(), s.localTable.end());
    out.insert(out.end(), s.data.begin(), s.data.end());
    out.push_back(';');
    return out;
}

// Entry i is grey i * step, cut to a byte. Greys(4, 80) gives 0, 80, 160 and 240; a step of 0
// makes every entry black.
Bytes Greys(int entries, int step) {
    Bytes t;
    for (int i = 0; i < entries; ++i) {
        t.insert(t.end(), {uint8_t(i * step), uint8_t(i * step), uint8_t(i * step)});
    }
    return t;
}

bool Load(CTextureImageGIF& image, const Bytes& bytes) {
    MemoryImageStream in(bytes.data(), bytes.size());
    return image.LoadFromStream(in);
}

// Needs an image that has a palette; the pointer is used without a check.
Bytes Colour(const CTextureImageGIF& image, int i) {
    uint8_t r, g, b;
    image.GetPalette()->GetColor(i, r, g, b);
    return {r, g, b};
}

}  // namespace

TEST(CTextureImageGIFTest, BothVersionsDecodeFirstLineToTheTopRow) {
    for (const char* version : {"GIF87a", "GIF89a"}) {
        SCOPED_TRACE(version);
        GifSpec s;
        s.version = version;
        s.globalTable = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        // Two lines of three pixels: 1, 2, 3 belongs to the top and is expected in memory row 1,
        // while 0, 0, 1 lands in row 0.
        s.data = LiteralLzw(2, {1, 2, 3, 0, 0, 1});
        CTextureImageGIF image;
        ASSERT_TRUE(Load(image, MakeGif(s)));
        EXPECT_EQ(8, image.GetBitsPerPixel());
        EXPECT_EQ(0, image.GetColourType());
        EXPECT_EQ(3, image.GetWidth());
        EXPECT_EQ(1, image.GetPixelIndex(0, 1));
        EXPECT_EQ(3, image.GetPixelIndex(2, 1));
        EXPECT_EQ(1, image.GetPixelIndex(2, 0));
        ASSERT_NE(nullptr, image.GetPalette());
        // Without a transparent index the palette keeps the size of the file's table.
        EXPECT_EQ(4, image.GetPalette()->GetCount());
        EXPECT_EQ((Bytes{1, 1, 1}), Colour(image, 0)) << "pure black becomes (1, 1, 1)";
        EXPECT_EQ((Bytes{255, 0, 0}), Colour(image, 1));
    }
}

TEST(CTextureImageGIFTest, LocalTableReplacesTheGlobalOne) {
    GifSpec s;
    s.globalTable = Greys(4, 10);
    s.localTable = {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6};
    // Every pixel uses index 3, which is grey 30 in the global table and 6 in the local one, so
    // the colour tells which table was taken.
    s.data = LiteralLzw(2, {3, 3, 3, 3, 3, 3});
    CTextureImageGIF image;
    ASSERT_TRUE(Load(image, MakeGif(s)));
    EXPECT_EQ((Bytes{6, 6, 6}), Colour(image, 3));
}

TEST(CTextureImageGIFTest, TransparentIndexWidensThePalette) {
    GifSpec s;
    s.version = "GIF89a";
    s.globalTable = Greys(16, 16);  // entry 0 is black
    s.transparent = 3;
    s.data = LiteralLzw(4, {3, 0, 1, 2, 3, 4});
    CTextureImageGIF image;
    ASSERT_TRUE(Load(image, MakeGif(s)));
    EXPECT_EQ(3, image.GetTransparentIndex());
    ASSERT_EQ(256, image.GetPalette()->GetCount());
    // Pure black is reserved for the transparent index: entry 3 was grey 48 and becomes black,
    // while the real black at entry 0 moves to (1, 1, 1).
    EXPECT_EQ((Bytes{0, 0, 0}), Colour(image, 3));
    EXPECT_EQ((Bytes{1, 1, 1}), Colour(image, 0));
    EXPECT_EQ((Bytes{32, 32, 32}), Colour(image, 2));
    // Entries 16 to 255 are not in the file's table and are expected to be filled with white.
    for (int i : {16, 100, 255}) {
        EXPECT_EQ((Bytes{255, 255, 255}), Colour(image, i)) << i;
    }

    // The copy keeps transparent index 3 but fills all 256 entries, so there is no free place for
    // white. The last entry, (255, 0, 0) in the file, must give way to it, and entry 254 must
    // stay.
    GifSpec full = s;
    full.globalTable = Greys(256, 0);
    for (int i = 0; i < 256; ++i) {
        full.globalTable[size_t(3 * i)] = uint8_t(i);  // reds; none white
    }
    full.data = LiteralLzw(8, {3, 0, 1, 2, 3, 4});
    CTextureImageGIF noWhite;
    ASSERT_TRUE(Load(noWhite, MakeGif(full)));
    EXPECT_EQ((Bytes{255, 255, 255}), Colour(noWhite, 255));
    EXPECT_EQ((Bytes{254, 0, 0}), Colour(noWhite, 254));
}

TEST(CTextureImageGIFTest, InterlacedLinesLandOnTheirRows) {
    // Interlaced files store every eighth row from 0, every eighth from 4, every fourth from 2 and
    // then the odd rows. For height 10 that makes 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    struct Case {
        int height;
        std::vector<int> pictureRows;  // picture row of each line in file order
    } cases[] = {{4, {0, 2, 1, 3}}, {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        GifSpec s;
        s.width = 2;
        s.height = c.height;
        s.interlaced = true;
        s.globalTable = Greys(16, 1);
        Bytes indices;
        for (int line = 0; line < c.height; ++line) {
            // Both pixels of a line hold the line's number in the file, so a decoded pixel tells
            // where its line came from.
            indices.insert(indices.end(), {uint8_t(line), uint8_t(line)});
        }
        s.data = LiteralLzw(4, indices);
        CTextureImageGIF image;
        ASSERT_TRUE(Load(image, MakeGif(s)));
        for (int line = 0; line < c.height; ++line) {
            int memoryRow = c.height - 1 - c.pictureRows[size_t(line)];
            EXPECT_EQ(line, image.GetPixelIndex(1, memoryRow)) << "line " << line;
        }
    }
}

// Decoding stops at an invalid code or the end of the data; a picture of which less than half
// decoded is refused with one line, one that decoded at least half keeps its other pixels zero.
TEST(CTextureImageGIFTest, InvalidCodesEndDecodingInsideTheImage) {
    // With a minimum of 2, clear is 4, end is 5 and the first free entry is 6. Code 7 straight
    // after a literal is therefore past the table, and 6 straight after a clear has no earlier
    // string to build on. The last case promises 5 bytes but the file runs out; nothing may be
    // decoded from it, although 0x8C starts with a clear and the literal 1.
    struct Case {
        const char* name;
        Bytes data;
        int decoded;  // pixels of the top row that are set, of the picture's 6
    } cases[] = {
        {"code beyond the table after half the picture", LiteralLzw(2, {1, 2, 3}, {7, 1}), 3},
        {"code beyond the table", LiteralLzw(2, {1}, {7, 1}), 1},
        {"first code after clear is a table code", LiteralLzw(2, {}, {4, 6, 1}), 0},
        {"code size too small", Bytes{1, 2, 0x4C, 0x01, 0}, 0},
        {"code size too large", Bytes{10, 2, 0x4C, 0x01, 0}, 0},
        {"data ends early", Bytes{2, 5, 0x8C}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifSpec s;
        s.globalTable = Greys(4, 80);
        s.data = c.data;
        Bytes file = MakeGif(s);
        CTextureImageGIF image;
        LogRecorder log;
        const bool loaded = Load(image, file);
        // Three of six pixels is exactly half and must load; one or none must be refused.
        if (2 * c.decoded < 6) {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(image.HasPixels());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("decodes to " + std::to_string(c.decoded) + " of the 6 pixels"),
                      std::string::npos)
                << log.lines[0];
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(log.lines.empty());
        for (int x = 0; x < 3; ++x) {
            // The top row is memory row 1 and holds 1, 2, 3 where it was decoded. The bottom row
            // was never reached and stays zero.
            EXPECT_EQ(x < c.decoded ? x + 1 : 0, image.GetPixelIndex(x, 1)) << x;
            EXPECT_EQ(0, image.GetPixelIndex(x, 0));
        }
    }
}

TEST(CTextureImageGIFTest, FilesWithoutAPictureFail) {
    GifSpec s;
    s.globalTable = Greys(4, 80);
    s.data = LiteralLzw(2, {1, 2, 3, 1, 2, 3});
    Bytes good = MakeGif(s);
    Bytes notGif = good;
    notGif[3] = '7';
    // 13 bytes of header and 12 of colour table, then the end mark with no picture between them.
    // The cut table below stops after the first of its four entries.
    Bytes headerOnly(good.begin(), good.begin() + 13 + 12);
    headerOnly.push_back(';');
    Bytes cutTable(good.begin(), good.begin() + 16);
    for (const Bytes& file : {notGif, headerOnly, cutTable, Bytes()}) {
        CTextureImageGIF image;
        EXPECT_FALSE(Load(image, file));
    }
}

namespace {

// The image is given a pointer to the caller's palette, so the palette should be declared before
// the image and outlive it.
void FillNoise(CTextureImageGIF& image, TextureImagePalette& palette, int w, int h, int bits, unsigned seed) {
    ASSERT_TRUE(image.Create(w, h, bits, 3));
    palette.SetCount(1 << bits);
    for (int i = 0; i < palette.GetCount(); ++i) {
        // The three channels differ so that swapped ones show up. Green wraps at a byte: entry 86
        // gives 258, stored as 2.
        palette.SetEntry(i, uint8_t(i), uint8_t(i * 3), uint8_t(255 - i));
    }
    image.SetPalette(&palette);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Runs of repeated pixels as well as noise, so that strings grow long too.
            int v = (random() % 4 == 0) ? int(random() % (1u << bits)) : (x / 7 + y) % (1 << bits);
            image.SetPixelIndex(x, y, v);
        }
    }
}

}  // namespace

TEST(CTextureImageGIFTest, WriterRoundTripsThroughClearCodes) {
    struct Case {
        int w, h, bits;
    } cases[] = {{200, 150, 8}, {17, 5, 4}, {1, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        TextureImagePalette palette;
        CTextureImageGIF source;
        FillNoise(source, palette, c.w, c.h, c.bits, 7);
        MemoryImageStream out;
        ASSERT_TRUE(source.SaveToStream(out));
        const Bytes& file = out.Written();
        // The fixed part is 13 bytes of header, 768 of table and 10 of picture descriptor, which
        // puts the minimum code size at offset 791, the first block length at 792 and the codes
        // from 793 on. The size check guards the indexing below.
        ASSERT_GT(file.size(), 795u);
        EXPECT_EQ("GIF87a", std::string(file.begin(), file.begin() + 6));
        // 0xE7 announces a table of 256 entries. The 4-bit picture is held to the same value, and
        // to the same code size of 8, as the others.
        EXPECT_EQ(0xE7, file[10]);
        EXPECT_EQ(8, file[791]) << "minimum code size";
        // The first 9-bit code is the clear code 256.
        EXPECT_EQ(0, file[793]);
        EXPECT_EQ(1, file[794] & 1);
        EXPECT_EQ(';', file.back());
        CTextureImageGIF back;
        ASSERT_TRUE(Load(back, file));
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                ASSERT_EQ(source.GetPixelIndex(x, y), back.GetPixelIndex(x, y)) << x << "," << y;
            }
        }
        uint8_t r, g, b;
        back.GetPalette()->GetColor(2, r, g, b);
        // Entry 2 was given a green of 2 * 3 = 6, so this shows that the palette went through the
        // file too.
        EXPECT_EQ(6, g);
    }
}

namespace {

// Walks the written LZW codes the way a decoder sizes them and counts the clear codes.
int CountClearCodes(const Bytes& file, size_t dataStart) {
    Bytes packed;
    size_t at = dataStart + 1;  // past the minimum code size
    // Drops the block lengths and joins the contents, since a code may begin in one block and end
    // in the next.
    while (at < file.size() && file[at] != 0) {
        packed.insert(packed.end(), file.begin() + long(at) + 1, file.begin() + long(at) + 1 + file[at]);
        at += 1 + file[at];
    }
    // State right after a clear code: 9-bit codes, with 256 and 257 taken and 258 the first free
    // entry.
    int clears = 0, width = 9, next = 258;
    bool first = true;
    size_t bit = 0;
    while (bit + size_t(width) <= packed.size() * 8) {
        int code = 0;
        for (int k = 0; k < width; ++k, ++bit) {
            // Bits come lowest first, both within a byte and within a code.
            code |= ((packed[bit / 8] >> (bit % 8)) & 1) << k;
        }
        if (code == 256) {
            ++clears;
            width = 9;
            next = 258;
            first = true;
            continue;
        }
        if (code == 257) {
            break;
        }
        // Each code except the first after a clear adds an entry. When next reaches 512 the codes
        // grow to 10 bits, and so on up to 12; at 4096 the table is full and nothing changes until
        // a clear. If this drifted from the writer's own widths, every later code would be
        // misread.
        if (!first && next < 4096 && ++next == (1 << width) && width < 12) {
            ++width;
        }
        first = false;
    }
    return clears;
}

}  // namespace

TEST(CTextureImageGIFTest, WriterClearsTheTableWhenItIsFull) {
    TextureImagePalette palette;
    CTextureImageGIF source;
    FillNoise(source, palette, 40, 30, 8, 11);
    MemoryImageStream small;
    ASSERT_TRUE(source.SaveToStream(small));
    // 40 * 30 = 1200 pixels need at most 1200 data codes, far fewer than the 4096 - 258 = 3838
    // entries it takes to fill the table.
    EXPECT_EQ(1, CountClearCodes(small.Written(), 791)) << "a table that never fills is cleared once, first";

    CTextureImageGIF large;
    // Fills the shared palette again with the same values; 120000 noisy pixels are enough to fill
    // the table several times.
    FillNoise(large, palette, 400, 300, 8, 5);
    MemoryImageStream out;
    ASSERT_TRUE(large.SaveToStream(out));
    EXPECT_GE(CountClearCodes(out.Written(), 791), 3);
}

TEST(CTextureImageGIFTest, ImagesBeyondTheOldLineBufferDecodeToTheLastRow) {
    TextureImagePalette palette;
    CTextureImageGIF source;
    FillNoise(source, palette, 1100, 1000, 8, 3);  // 1.1 million pixels
    MemoryImageStream out;
    ASSERT_TRUE(source.SaveToStream(out));
    CTextureImageGIF back;
    ASSERT_TRUE(Load(back, out.Written()));
    // Row 0 is the last line in the file, so it can match only if decoding got all the way
    // through.
    for (int x = 0; x < 1100; ++x) {
        ASSERT_EQ(source.GetPixelIndex(x, 0), back.GetPixelIndex(x, 0)) << x;
    }
}

namespace {

// Every write reports one byte less than asked, which the writer has to treat as an error. Reads
// report that nothing is left.
class BrokenStream : public ImageStream {
public:
    int Read(void*, int) override { return 0; }
    int Write(const void*, int count) override { return count - 1; }
};

}  // namespace

TEST(CTextureImageGIFTest, WriterRefusesDeepImagesAndReportsWriteErrors) {
    LogRecorder log;
    CTextureImageGIF deep;
    ASSERT_TRUE(deep.Create(4, 4, 24, 2));
    MemoryImageStream out;
    EXPECT_FALSE(deep.SaveToStream(out));
    EXPECT_TRUE(log.Saw("GIF Images must be 8 bit or less"));
    // The depth has to be checked before the header goes out, or a refused image would leave a
    // partial file behind.
    EXPECT_TRUE(out.Written().empty());

    TextureImagePalette palette;
    CTextureImageGIF image;
    FillNoise(image, palette, 8, 8, 8, 1);
    BrokenStream broken;
    EXPECT_FALSE(image.SaveToStream(broken));
    EXPECT_TRUE(log.Saw("Write Error in GIF file"));
}
