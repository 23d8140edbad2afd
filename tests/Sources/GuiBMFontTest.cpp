// The ".fnt" reader over small description files written here, and when a font reads its file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Sources/GuiBMFont.h"
#include "Sources/GuiFont.h"
#include "support/TestFolders.h"

using Tovra::Gui::EGuiBMFont;
using Tovra::Gui::EGuiBMGlyph;
using Tovra::Gui::EGuiFont;

namespace {

class GuiBMFontRead : public ::testing::Test {
protected:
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
    // A "common" line with too few tokens ends the reading too.
    ASSERT_TRUE(table.Read(Write("common lineHeight=20 base=1 scaleW=2 scaleH=3\n"
                                 "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n")
                               .c_str()));
    EXPECT_EQ(table.lineHeight, 32);
    EXPECT_EQ(table.GetGlyphCount(), 0);
}

TEST_F(GuiBMFontRead, CharLinesAreReadByPosition) {
    struct Case {
        const char* line;
        int id;
        std::vector<int> fields;  // x, y, width, height, xoffset, yoffset, xadvance, channel; empty: none
    };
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
        ASSERT_TRUE(table.Read(Write(std::string(c.line) + "\n").c_str()));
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
    ASSERT_TRUE(table.Read(
        Write("kerning first=1 second=2\n"
              "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    EXPECT_EQ(table.GetGlyphCount(), 0);
    ASSERT_TRUE(table.Read(
        Write("char id=65 x=0\n"
              "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=15\n")
            .c_str()));
    EXPECT_EQ(table.GetGlyphCount(), 0);
}

TEST_F(GuiBMFontRead, KerningIsStoredOnTheSecondCharactersGlyph) {
    EGuiBMFont table;
    Prime(table);
    ASSERT_TRUE(table.Read(Write("kerning first=65 second=86 amount=-2\n").c_str()));
    EGuiBMGlyph* v = table.GetGlyph(86, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetKerning(65), -2);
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
    v = table.GetGlyph(86, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 9);
    EXPECT_EQ(v->GetKerning(65), -3);
    EXPECT_EQ(v->GetKerning(84), -1);
    EXPECT_EQ(v->kerning.size(), 2u);
    EXPECT_EQ(table.GetGlyphCount(), 1);
}

TEST_F(GuiBMFontRead, PageLineGivesTheTextureName) {
    const std::pair<const char*, const char*> cases[] = {
        {"page id=0 file=\"F1_0.png\"", "F1_0"},
        {"page id=0 file=a.tga.png", "a"},
        {"page id=0 file=\"b.TGA\"", "b.TGA"},
    };
    for (const auto& c : cases) {
        EGuiBMFont table;
        Prime(table);
        ASSERT_TRUE(table.Read(Write(std::string(c.first) + "\r\n").c_str()));
        EXPECT_EQ(table.GetTextureName(), c.second) << c.first;
    }
    // A page line of two tokens is ignored, and the reading goes on.
    EGuiBMFont table;
    Prime(table);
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
        table.GetGlyph(1, true);
        ASSERT_TRUE(table.Read(Write(text).c_str()));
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
    line += std::string(5000 - line.size(), 'x');
    ASSERT_TRUE(table.Read(
        Write(line + "\nchar id=66 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n")
            .c_str()));
    ASSERT_NE(table.GetGlyph(65, false), nullptr);
    EXPECT_EQ(table.GetGlyph(65, false)->xadvance, 7);
    ASSERT_NE(table.GetGlyph(66, false), nullptr);
    EXPECT_EQ(table.GetGlyph(66, false)->xadvance, 6);
    // A line of blanks past the limit has no token, and ends nothing.
    ASSERT_TRUE(table.Read(Write(std::string(3000, ' ') + "\r\nkerning a=1 b=2 c=3\n").c_str()));
    EXPECT_NE(table.GetGlyph(2, false), nullptr);
}

TEST_F(GuiBMFontRead, FileThatDoesNotOpenChangesNothing) {
    EGuiBMFont table;
    Prime(table);
    ASSERT_TRUE(
        table.Read(Write("char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n").c_str()));
    const std::string path = table.fontPath;
    EXPECT_FALSE(table.Read((folder / "missing.fnt").c_str()));
    EXPECT_EQ(table.fontPath, path);
    EXPECT_EQ(table.GetGlyphCount(), 1);
}

TEST(GuiBMFontTable, GlyphsAreCreatedOnceAndClearedTogether) {
    EGuiBMFont table;
    EXPECT_EQ(table.lineHeight, 16);
    EXPECT_EQ(table.base, 0);
    EXPECT_EQ(table.textureWidth, 0);
    EXPECT_EQ(table.textureHeight, 0);
    EXPECT_EQ(table.GetGlyph(0xD55C, false), nullptr);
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

class GuiFontApply : public GuiBMFontRead {};

TEST_F(GuiFontApply, SameFontPathReadsOnceAndAFailedOpenTriesAgain) {
    const std::string path = Write(
        "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0\n"
        "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    EGuiFont font;
    EXPECT_EQ(font.GetFontSize(), 16);
    font.GetFontGroup().fontPath.value.SetAbsolute(path.c_str());
    font.OnLoaded();
    EXPECT_EQ(font.GetFontSize(), 32);
    EXPECT_EQ(font.GetTextureWidth(), 256);
    EXPECT_EQ(font.GetTextureHeight(), 128);
    ASSERT_NE(font.GetGlyphTable()->GetGlyph(65, false), nullptr);
    // Changed on disk, applied with the same path: not read again.
    Write("char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    font.OnLoaded();
    EXPECT_NE(font.GetGlyphTable()->GetGlyph(65, false), nullptr);
    EXPECT_EQ(font.GetGlyphTable()->GetGlyph(66, false), nullptr);
    // Another path reads at once.
    const std::string other =
        Write("char id=67 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n", "g.fnt");
    font.GetFontGroup().fontPath.value.SetAbsolute(other.c_str());
    font.OnLoaded();
    EXPECT_NE(font.GetGlyphTable()->GetGlyph(67, false), nullptr);
    EXPECT_EQ(font.GetGlyphTable()->GetGlyph(65, false), nullptr);

    // A font whose file is missing reads it at the next apply once it is there.
    EGuiFont late;
    const std::string later = folder / "late.fnt";
    late.GetFontGroup().fontPath.value.SetAbsolute(later.c_str());
    late.OnLoaded();
    EXPECT_EQ(late.GetGlyphTable()->GetGlyphCount(), 0);
    Write("char id=68 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n", "late.fnt");
    late.OnLoaded();
    EXPECT_NE(late.GetGlyphTable()->GetGlyph(68, false), nullptr);
}

TEST(GuiFontCommitted, DefaultFontHasTheGlyphsOfTheDefaultTexts) {
    EGuiBMFont table;
    ASSERT_TRUE(table.Read(VL_SOURCE_DIR "/enginedata/GUI/Font/F1.fnt"));
    EXPECT_EQ(table.GetTextureName(), "F1_0");
    EXPECT_GT(table.lineHeight, 0);
    EXPECT_GT(table.textureWidth, 0);
    for (char16_t c : std::u16string(u"text 텍스트 한글 버튼 Test 123")) {
        const EGuiBMGlyph* g = table.GetGlyph(c, false);
        ASSERT_NE(g, nullptr) << int(c);
        EXPECT_GT(g->xadvance, 0);
        EXPECT_LE(g->x + g->width, table.textureWidth);
        EXPECT_LE(g->y + g->height, table.textureHeight);
    }
}

}  // namespace
