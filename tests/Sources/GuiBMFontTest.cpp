// The ".fnt" reader over small description files written here, and when a font reads its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Component/SceneTestSupport.h"
#include "Sources/GuiBMFont.h"
#include "Sources/GuiFont.h"
#include "support/TestFolders.h"
#include "support/TimeBound.h"

using Tovra::Gui::EGuiBMFont;
using Tovra::Gui::EGuiBMGlyph;
using Tovra::Gui::EGuiFont;

namespace {

// Gives each test its own scratch folder for the descriptions it writes, and a table primed with
// known sizes. Most tests write a text, read it and look at the glyphs, the sizes and sometimes
// the log.
class GuiBMFontRead : public ::testing::Test {
protected:
    // Writes over any earlier file of that name, so several calls in one test reuse one path
    // unless they give another. The stream is a temporary that closes at the end of its statement,
    // so the text is on disk before the path is returned. Binary mode keeps CR LF as written.
    std::string Write(const std::string& text, const char* name = "f.fnt") {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A table with sizes that no file below gives, so a kept size shows.
    static void Prime(EGuiBMFont& table) {
        table.lineHeight = 77;
        table.base = 5;
        table.textureWidth = 64;
        table.textureHeight = 32;
    }

    TestSupport::ScratchFolder folder;
};

TEST_F(GuiBMFontRead, CommonWithTwoPagesKeepsItsSizesAndReadsNoGlyphAfterIt) {
    EGuiBMFont table;
    Prime(table);
    // Glyph 64 stands before the "common" line and is kept, which is why the read succeeds. The
    // two pages end the reading after that line's sizes are taken, so 65 is not reached.
    ASSERT_TRUE(table.Read(
        Write("char id=64 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n"
              "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=2 packed=0\n"
              "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    EXPECT_EQ(table.lineHeight, 32);
    EXPECT_EQ(table.base, 26);
    EXPECT_EQ(table.textureWidth, 256);
    EXPECT_EQ(table.textureHeight, 128);
    EXPECT_NE(table.GetGlyph(64, false), nullptr);
    EXPECT_EQ(table.GetGlyph(65, false), nullptr);
    // A "common" line with too few tokens ends the reading too; nothing read is a failed load.
    EXPECT_FALSE(table.Read(Write("common lineHeight=20 base=1 scaleW=2 scaleH=3\n"
                                  "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n")
                                .c_str()));
    // The refused line gave 20, but the 32 of the read before stays: a short "common" line changes
    // no size. The glyphs of the earlier read are gone all the same.
    EXPECT_EQ(table.lineHeight, 32);
    EXPECT_EQ(table.GetGlyphCount(), 0);
}

TEST_F(GuiBMFontRead, CharLinesAreReadByPosition) {
    // One line of text and the glyph it should give. An empty field list means that no glyph comes
    // out and that Read must return false.
    struct Case {
        const char* line;
        int id;
        std::vector<int> fields;  // x, y, width, height, xoffset, yoffset, xadvance, channel; empty: none
    };
    // Values are taken by their place in the line, not by the name before the equals sign, as the
    // row with a=66 shows. A line without the channel token gets 15, and a glyph on a page other
    // than 0 is dropped.
    const Case cases[] = {
        {"char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0",
         65,
         {1, 2, 3, 4, 5, 6, 7, 15}},
        {"char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=1", 65, {}},
        {"char a=66 b=0 c=0 d=5 e=5 f=0 g=0 h=6", 66, {0, 0, 5, 5, 0, 0, 6, 15}},
        {"char id=67 x=1 y=1 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=4",
         67,
         {1, 1, 2, 2, 0, 0, 3, 4}},
        // Runs of blanks make no empty token; a value without digits is 0; signs and CR LF are read.
        {"char   id=68  x=  y=-2 width=+3 height=4z xoffset=5 yoffset=6 xadvance=7 page=0 chnl=2\r",
         68,
         {0, -2, 3, 4, 5, 6, 7, 2}},
        // Fewer than nine tokens end the reading; a tab is no separator, so "char\tid" is another kind.
        {"char id=69 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6", 69, {}},
        {"char\tid=70 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0 chnl=15", 70, {}},
        {"Char id=71 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0 chnl=15", 71, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EGuiBMFont table;
        Prime(table);
        // Each file holds a single line, so the result of Read says directly whether that line
        // gave a glyph.
        EXPECT_EQ(table.Read(Write(std::string(c.line) + "\n").c_str()), !c.fields.empty());
        // Passing false only looks the glyph up. With true a missing one would be created and the
        // null check below would mean nothing.
        const EGuiBMGlyph* g = table.GetGlyph(c.id, false);
        if (c.fields.empty()) {
            EXPECT_EQ(g, nullptr);
            EXPECT_EQ(table.GetGlyphCount(), 0);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(std::vector<int>(
                      {g->x, g->y, g->width, g->height, g->xoffset, g->yoffset, g->xadvance, g->channel}),
                  c.fields);
        EXPECT_EQ(table.GetGlyphCount(), 1);
    }
}

TEST_F(GuiBMFontRead, ShortCharOrKerningLineEndsTheReading) {
    EGuiBMFont table;
    Prime(table);
    // The kerning line lacks its amount, and in the second text the char line lacks most of its
    // fields. A good glyph line follows each, so a count of 0 proves that the reading stopped and
    // did not just skip the short line.
    EXPECT_FALSE(table.Read(
        Write("kerning first=1 second=2\n"
              "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    EXPECT_EQ(table.GetGlyphCount(), 0);
    EXPECT_FALSE(table.Read(
        Write("char id=65 x=0\n"
              "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    EXPECT_EQ(table.GetGlyphCount(), 0);
}

TEST_F(GuiBMFontRead, KerningIsStoredOnTheSecondCharactersGlyph) {
    EGuiBMFont table;
    Prime(table);
    // No "char" line is present, yet the read succeeds: storing the pair creates glyph 86, and one
    // glyph is enough.
    ASSERT_TRUE(table.Read(Write("kerning first=65 second=86 amount=-2\n").c_str()));
    EGuiBMGlyph* v = table.GetGlyph(86, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetKerning(65), -2);
    // A character with no stored pair gives 0, so callers need no separate test for a missing
    // kerning.
    EXPECT_EQ(v->GetKerning(0), 0);
    EXPECT_EQ(v->GetKerning(66), 0);
    EXPECT_EQ(table.GetGlyph(65, false), nullptr);
    // A later line replaces the amount; the glyph's "char" line fills it in and keeps its kerning.
    ASSERT_TRUE(table.Read(
        Write("kerning first=65 second=86 amount=-2\n"
              "kerning first=65 second=86 amount=-3\n"
              "kerning first=84 second=86 amount=-1\n"
              "char id=86 x=9 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    // Looked up anew, because the second Read empties and refills the table and the earlier
    // pointer must not be used after it.
    v = table.GetGlyph(86, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 9);
    EXPECT_EQ(v->GetKerning(65), -3);
    EXPECT_EQ(v->GetKerning(84), -1);
    // Three kerning lines name two different first characters. The repeated 65 replaced its amount
    // from -2 to -3 and did not add an entry.
    EXPECT_EQ(v->kerning.size(), 2u);
    EXPECT_EQ(table.GetGlyphCount(), 1);
}

TEST_F(GuiBMFontRead, PageLineGivesTheTextureName) {
    // Quotes are dropped and so are the endings: "a.tga.png" loses both and leaves "a". The match
    // is by case, so "b.TGA" keeps its ending.
    const std::pair<const char*, const char*> cases[] = {
        {"page id=0 file=\"F1_0.png\"", "F1_0"},
        {"page id=0 file=a.tga.png", "a"},
        {"page id=0 file=\"b.TGA\"", "b.TGA"},
    };
    for (const auto& c : cases) {
        EGuiBMFont table;
        Prime(table);
        // No glyph, so a failed load; the line is read all the same.
        EXPECT_FALSE(table.Read(Write(std::string(c.first) + "\r\n").c_str()));
        EXPECT_EQ(table.GetTextureName(), c.second) << c.first;
    }
    // A page line of two tokens is ignored, and the reading goes on.
    EGuiBMFont table;
    Prime(table);
    // A name set in code stays through a Read that finds no usable page line, so the table must
    // not reset it at the start.
    table.SetTextureName("kept");
    ASSERT_TRUE(table.Read(
        Write("page id=0\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n").c_str()));
    EXPECT_EQ(table.GetTextureName(), "kept");
    EXPECT_EQ(table.GetGlyphCount(), 1);
}

TEST_F(GuiBMFontRead, EmptyOrInfoOnlyFileLeavesAnEmptyTableAndTheSizes) {
    for (const char* text : {"", "info face=\"x\" size=32\n", "\n\n   \n"}) {
        EGuiBMFont table;
        Prime(table);
        // One glyph is put in beforehand, so the count of 0 below shows that Read empties the
        // table even when the file has nothing to put in.
        table.GetGlyph(1, true);
        SceneTest::LogCapture log;
        const std::string path = Write(text);
        // A font with nothing in it is a failed load, said once.
        EXPECT_FALSE(table.Read(path.c_str()));
        // The text looked for starts with the file's path, so the message has to say which font is
        // empty. The next check makes sure nothing else was logged.
        EXPECT_EQ(log.CountLines(path + "\" has no glyphs"), 1) << text;
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(table.GetGlyphCount(), 0);
        EXPECT_EQ(table.lineHeight, 77);
        EXPECT_EQ(table.textureWidth, 64);
        EXPECT_EQ(table.textureHeight, 32);
    }
}

TEST_F(GuiBMFontRead, LongLineIsCutAndTheNextLineIsRead) {
    EGuiBMFont table;
    Prime(table);
    // A "char" line whose first 999 characters are whole, then a 4,000-character tail of one token.
    std::string line =
        "char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0 chnl=15 pad=";
    // Pads the line to 5,000 characters in all. The glyph's fields stand at the front, before the
    // cut, so xadvance must still be 7.
    line += std::string(5000 - line.size(), 'x');
    ASSERT_TRUE(table.Read(
        Write(line + "\nchar id=66 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n")
            .c_str()));
    ASSERT_NE(table.GetGlyph(65, false), nullptr);
    EXPECT_EQ(table.GetGlyph(65, false)->xadvance, 7);
    // Glyph 66 is found only if the rest of the long line is thrown away up to its line end, and
    // not taken for a line of its own.
    ASSERT_NE(table.GetGlyph(66, false), nullptr);
    EXPECT_EQ(table.GetGlyph(66, false)->xadvance, 6);
    // A line of blanks past the limit has no token, and ends nothing.
    ASSERT_TRUE(table.Read(Write(std::string(3000, ' ') + "\r\nkerning a=1 b=2 c=3\n").c_str()));
    // The names a, b and c are ignored as with "char" lines: the second value is 2, so the pair
    // lies on glyph 2.
    EXPECT_NE(table.GetGlyph(2, false), nullptr);
}

TEST_F(GuiBMFontRead, LinesAcrossTheReadersBlocksAreWhole) {
    // The file is read 16 KiB at a time: a long first line puts its line end, and then the glyph
    // line, across that boundary at every offset near it.
    const std::string glyph =
        "char id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 page=0 chnl=15\r\n";
    // Here first is the length of the "info" line without its line end. The glyph line is 83
    // bytes, so the loop runs from 16297, where that line ends just before the boundary, to 16386,
    // where it starts behind it. At 16383 the boundary falls between the CR and the LF of the
    // first line.
    for (size_t first = 16384 - glyph.size() - 4; first <= 16384 + 2; ++first) {
        SCOPED_TRACE(first);
        // The five letters of "info " count towards the length, hence first - 5. The kerning line
        // has no line end, so the last line of a file must be read without one.
        const std::string text =
            "info " + std::string(first - 5, 'x') + "\r\n" + glyph + "kerning first=66 second=65 amount=-4";
        EGuiBMFont table;
        ASSERT_TRUE(table.Read(Write(text).c_str()));
        ASSERT_EQ(table.GetGlyphCount(), 1);
        const EGuiBMGlyph* g = table.GetGlyph(65, false);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(std::vector<int>(
                      {g->x, g->y, g->width, g->height, g->xoffset, g->yoffset, g->xadvance, g->channel}),
                  std::vector<int>({1, 2, 3, 4, 5, 6, 7, 15}));
        // The pair comes from the line after the glyph, so this shows that the reader found its
        // place again behind the boundary.
        EXPECT_EQ(g->GetKerning(66), -4);
    }
}

TEST_F(GuiBMFontRead, FileThatDoesNotOpenChangesNothing) {
    EGuiBMFont table;
    Prime(table);
    // A good read comes first, so that the table holds a glyph and a path which the failed open
    // could spoil.
    ASSERT_TRUE(
        table.Read(Write("char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n").c_str()));
    const std::string path = table.fontPath;
    EXPECT_FALSE(table.Read((folder / "missing.fnt").c_str()));
    EXPECT_EQ(table.fontPath, path);
    EXPECT_EQ(table.GetGlyphCount(), 1);
}

TEST_F(GuiBMFontRead, LineHeightIsKeptWithinTheLimitAndAClampIsSaidOnce) {
    struct Case {
        const char* value;
        int lineHeight;
        bool logged;
    };
    // The limit is 4096 either way, and the limit itself passes without a message. A number too
    // large for an int, 99999999999, must end at 4096 as well and not wrap round to something
    // small or negative.
    const Case cases[] = {
        {"32", 32, false},           {"4096", 4096, false},      {"-4096", -4096, false},
        {"4097", 4096, true},        {"2000000000", 4096, true}, {"-2147483648", -4096, true},
        {"99999999999", 4096, true},
    };
    const std::string glyph = "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string common =
            std::string("common lineHeight=") + c.value + " base=26 scaleW=256 scaleH=128 pages=1 packed=0\n";
        // The "common" line stands twice, so a clamp happens twice in one read while the log may
        // carry only one line about it. With pages=1 the line does not end the reading, and the
        // glyph makes the read succeed.
        const std::string path = Write(common + glyph + common + glyph);
        SceneTest::LogCapture log;
        EGuiBMFont table;
        EXPECT_TRUE(table.Read(path.c_str()));
        EXPECT_EQ(table.lineHeight, c.lineHeight);
        // The other sizes on the clamped line are still taken; only the line height is held back.
        EXPECT_EQ(table.textureWidth, 256);
        // Two "common" lines, one line in the log, naming the file.
        EXPECT_EQ(log.CountLines(path), c.logged ? 1 : 0);
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u);
    }
}

TEST_F(GuiBMFontRead, BinaryDescriptionIsRefusedWithOneLineAndChangesNothing) {
    // The binary form: "BMF", version 3, then blocks of a type byte and a 32-bit size.
    std::string binary("BMF\x03\x01\x10\x00\x00\x00", 9);
    binary += std::string(16, '\x20');
    // The sizes before the bodies match them: 0x10 is the 16 bytes added above and 0x0f the 15
    // added here. The lengths are given to the strings explicitly, because a constructor without
    // one would stop at the first zero byte.
    binary += std::string("\x02\x0f\x00\x00\x00", 5) + std::string(15, '\x01');
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"bin.fnt", binary, true},
        {"bin-short.fnt", std::string("BMF\x01", 4), true},
        {"bin-zero.fnt", std::string("BMF\0\0\0", 6), true},
        // Text that starts with the same letters is read as text.
        {"text.fnt", "BMF x\nchar id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EGuiBMFont table;
        // Glyph 65 is loaded first, so a refused file can be seen to leave the glyphs and the path
        // of the font before it in place.
        ASSERT_TRUE(table.Read(
            Write("char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n").c_str()));
        const std::string before = table.fontPath;
        const std::string path = Write(c.bytes, c.name);
        SceneTest::LogCapture log;
        const auto start = TestSupport::ThreadCpuClock::now();
        EXPECT_EQ(table.Read(path.c_str()), !c.refused);
        // The refusal must come quickly, so block sizes in such a file must not lead the reader
        // into long work.
        EXPECT_LT(TestSupport::MillisecondsSince(start), TestSupport::TimeBoundMilliseconds(100));
        if (!c.refused) {
            // The first line has an unknown kind and is passed over, and the glyph after it is
            // read. The letters "BMF" alone are therefore not enough for a refusal.
            EXPECT_NE(table.GetGlyph(66, false), nullptr);
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        // The exact wording with the quoted path is checked, and below it that this is the one
        // line logged. The empty-font message must not follow it.
        EXPECT_EQ(log.CountLines("\"" + path + "\" is a binary font description: binary fonts are not read"),
                  1);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(table.fontPath, before);
        EXPECT_NE(table.GetGlyph(65, false), nullptr);
        EXPECT_EQ(table.GetGlyphCount(), 1);
    }
}

TEST_F(GuiBMFontRead, ManyKerningPairsOnOneGlyphKeepTheirOrderAndAmounts) {
    // 200,000 pairs on V, each first written with amount -1, one in a thousand rewritten later
    // (first 1003 gets 1, 2003 gets 2, ... 200003 gets 200), then A after them all.
    std::string text = "char id=86 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    constexpr int kPairs = 200000;
    for (int i = 1; i <= kPairs; ++i) {
        text += "kerning first=" + std::to_string(1000 + i) + " second=86 amount=-1\n";
    }
    // Rewrites one pair in each thousand, 200 in all: i = 3 gives first 1003 amount 1, i = 1003
    // gives 2003 amount 2, and the last, i = 199003, gives 200003 amount 200.
    for (int i = 3; i <= kPairs; i += 1000) {
        text += "kerning first=" + std::to_string(1000 + i) +
                " second=86 amount=" + std::to_string(i / 1000 + 1) + "\n";
    }
    text += "kerning first=65 second=86 amount=-2\n";
    const std::string path = Write(text);
    EGuiBMFont table;
    // Each line has to find out whether its pair is already there. A plain search through the list
    // would compare billions of times over 200,000 lines, so this test also becomes slow if the
    // lookup does.
    ASSERT_TRUE(table.Read(path.c_str()));
    const EGuiBMGlyph* v = table.GetGlyph(86, false);
    ASSERT_NE(v, nullptr);
    // The 200 rewrites add no entry and the pair for 65 adds one, which makes 200,001.
    ASSERT_EQ(v->kerning.size(), size_t(kPairs) + 1);
    EXPECT_EQ(v->kerning.front(), std::make_pair(1001, -1));
    // Pair 1003 was the third written and keeps that place after its amount changed to 1. The list
    // stays in the order of first use.
    EXPECT_EQ(v->kerning[2], std::make_pair(1003, 1));
    EXPECT_EQ(v->kerning.back(), std::make_pair(65, -2));
    // The last pair of the long run is 201000, so 201001 is just past the end and gives 0. The
    // glyph's own code 86, zero and a negative number are not stored either.
    const std::pair<int, int> lookups[] = {{65, -2},  {1001, -1},    {1003, 1},    {1004, -1},
                                           {2003, 2}, {200003, 200}, {201000, -1}, {201001, 0},
                                           {0, 0},    {86, 0},       {-5, 0}};
    for (const auto& l : lookups) {
        EXPECT_EQ(v->GetKerning(l.first), l.second) << l.first;
    }
}

TEST(GuiBMFontTable, KerningSetInCodeIsFoundAtEverySize) {
    // Pairs set one by one, every third step rewriting an earlier one: after each step every pair
    // answers the last amount it was given, the list keeps the first-set order, unknown ones are 0.
    EGuiBMGlyph glyph;
    std::map<int, int> given;
    for (int n = 1; n <= 40; ++n) {
        glyph.SetKerning(100 + n, -n);
        given[100 + n] = -n;
        if (n % 3 == 0) {
            // Since n / 3 is smaller than n, this hits a pair that is already set: at n = 3 pair
            // 101 goes from -1 to 3, at n = 6 pair 102 goes from -2 to 6.
            glyph.SetKerning(100 + n / 3, n);
            given[100 + n / 3] = n;
        }
        SCOPED_TRACE(n);
        // The map holds one entry for each different first character, so equal sizes show that a
        // rewrite added no second entry to the glyph.
        ASSERT_EQ(glyph.kerning.size(), given.size());
        for (size_t i = 0; i < glyph.kerning.size(); ++i) {
            EXPECT_EQ(glyph.kerning[i].first, 101 + static_cast<int>(i));
        }
        for (const auto& pair : given) {
            EXPECT_EQ(glyph.GetKerning(pair.first), pair.second) << pair.first;
        }
        // The pair that the next step will set must still be unknown, as must 100, just below the
        // first one set.
        EXPECT_EQ(glyph.GetKerning(100 + n + 1), 0);
        EXPECT_EQ(glyph.GetKerning(100), 0);
        EXPECT_EQ(glyph.GetKerning(0), 0);
    }
}

TEST(GuiBMFontTable, GlyphsAreCreatedOnceAndClearedTogether) {
    EGuiBMFont table;
    // A table that has read nothing has a line height of 16 and zero for the other sizes, so code
    // dividing by the texture size has to allow for 0.
    EXPECT_EQ(table.lineHeight, 16);
    EXPECT_EQ(table.base, 0);
    EXPECT_EQ(table.textureWidth, 0);
    EXPECT_EQ(table.textureHeight, 0);
    EXPECT_EQ(table.GetGlyph(0xD55C, false), nullptr);
    // With true the missing glyph is made, carrying its code and zero metrics. Asking again gives
    // the same object, so no second glyph appears for a code.
    EGuiBMGlyph* g = table.GetGlyph(0xD55C, true);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->id, 0xD55C);
    EXPECT_EQ(g->xadvance, 0);
    EXPECT_EQ(table.GetGlyph(0xD55C, true), g);
    EXPECT_EQ(table.GetGlyphCount(), 1);
    table.Clear();
    EXPECT_EQ(table.GetGlyphCount(), 0);
    EXPECT_EQ(table.GetGlyph(0xD55C, false), nullptr);
}

TEST_F(GuiBMFontRead, GlyphsOnEitherSideOfTheCommonRangeAreSeenUntilCleared) {
    // The codes lie on both sides of 255 and 256, where the common range ends, and include 0 and
    // -1, so a negative code must not be used as a plain index.
    const int codes[] = {0, 'A', 255, 256, 0xD55C, -1};
    EGuiBMFont table;
    for (const int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(table.GetGlyph(code, false), nullptr);
        EGuiBMGlyph* made = table.GetGlyph(code, true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id, code);
        made->xadvance = code + 1000;
        EXPECT_EQ(table.GetGlyph(code, false), made);
        EXPECT_EQ(table.GetGlyph(code, true), made);
    }
    // All six are counted together, wherever the table keeps them.
    EXPECT_EQ(table.GetGlyphCount(), 6);
    table.Clear();
    for (const int code : codes) {
        EXPECT_EQ(table.GetGlyph(code, false), nullptr) << code;
    }
    // A read after a clear fills the table again; the glyphs gone stay gone.
    ASSERT_TRUE(table.Read(
        Write("char id=65 x=3 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15\n"
              "char id=256 x=5 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n")
            .c_str()));
    ASSERT_NE(table.GetGlyph('A', false), nullptr);
    EXPECT_EQ(table.GetGlyph('A', false)->xadvance, 7);
    ASSERT_NE(table.GetGlyph(256, false), nullptr);
    EXPECT_EQ(table.GetGlyph(256, false)->xadvance, 9);
    // These two existed before Clear and are not in the file, so finding them would mean that old
    // glyphs came back with the refill.
    EXPECT_EQ(table.GetGlyph(255, false), nullptr);
    EXPECT_EQ(table.GetGlyph(0, false), nullptr);
    EXPECT_EQ(table.GetGlyphCount(), 2);
}

class GuiFontApply : public GuiBMFontRead {};

TEST_F(GuiFontApply, SameFontPathReadsOnceAndAFailedOpenTriesAgain) {
    const std::string path = Write(
        "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0\n"
        "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    EGuiFont font;
    // Before any font is applied the size is the table's default line height of 16. After the file
    // is read it is the 32 from its "common" line.
    EXPECT_EQ(font.GetFontSize(), 16);
    font.GetFontGroup().fontPath.value.SetAbsolute(path.c_str());
    font.OnLoaded();
    EXPECT_EQ(font.GetFontSize(), 32);
    EXPECT_EQ(font.GetTextureWidth(), 256);
    EXPECT_EQ(font.GetTextureHeight(), 128);
    ASSERT_NE(font.GetGlyphTable()->GetGlyph(65, false), nullptr);
    // Changed on disk, applied with the same path: not read again.
    Write("char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    // The file now holds only glyph 66, yet 65 is still found: with an unchanged path that was
    // read once, OnLoaded does not open the file.
    font.OnLoaded();
    EXPECT_NE(font.GetGlyphTable()->GetGlyph(65, false), nullptr);
    EXPECT_EQ(font.GetGlyphTable()->GetGlyph(66, false), nullptr);
    // Another path reads at once.
    const std::string other =
        Write("char id=67 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n", "g.fnt");
    font.GetFontGroup().fontPath.value.SetAbsolute(other.c_str());
    font.OnLoaded();
    EXPECT_NE(font.GetGlyphTable()->GetGlyph(67, false), nullptr);
    // The new path replaces the whole table, so glyphs of the font before it do not linger.
    EXPECT_EQ(font.GetGlyphTable()->GetGlyph(65, false), nullptr);

    // A font whose file is missing reads it at the next apply once it is there.
    EGuiFont late;
    const std::string later = folder / "late.fnt";
    late.GetFontGroup().fontPath.value.SetAbsolute(later.c_str());
    // The file is not there yet, so this apply leaves the table empty. The path must not be
    // remembered as read, or the second OnLoaded would skip it like the unchanged path above.
    late.OnLoaded();
    EXPECT_EQ(late.GetGlyphTable()->GetGlyphCount(), 0);
    Write("char id=68 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n", "late.fnt");
    late.OnLoaded();
    EXPECT_NE(late.GetGlyphTable()->GetGlyph(68, false), nullptr);
}

TEST(GuiFontCommitted, DefaultFontHasTheGlyphsOfTheDefaultTexts) {
    EGuiBMFont table;
    // Reads the font that lies in the source tree. The macro has to be a string literal, since the
    // path is joined to it by the compiler.
    ASSERT_TRUE(table.Read(VL_SOURCE_DIR "/enginedata/GUI/Font/F1.fnt"));
    EXPECT_EQ(table.GetTextureName(), "F1_0");
    EXPECT_GT(table.lineHeight, 0);
    EXPECT_GT(table.textureWidth, 0);
    // The text is walked in 16-bit units, which works because each of its characters fits in one.
    // The blanks are checked too, so the font needs a glyph with a positive advance for the space.
    for (char16_t c : std::u16string(u"text 텍스트 한글 버튼 Test 123")) {
        const EGuiBMGlyph* g = table.GetGlyph(c, false);
        ASSERT_NE(g, nullptr) << int(c);
        EXPECT_GT(g->xadvance, 0);
        // The glyph's rectangle has to end within the size named by the "common" line, otherwise
        // its texture coordinates would run past the edge.
        EXPECT_LE(g->x + g->width, table.textureWidth);
        EXPECT_LE(g->y + g->height, table.textureHeight);
    }
}

}  // namespace
