// Labels on font files that try to stall or fool the program: a huge line height, a glyph with
// hundreds of thousands of kerning pairs, a binary description. Each font is read from a file
// as a loaded scene reads it, and the label is fitted and filled as its panel does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "Component/Container.h"
#include "Component/SceneTestSupport.h"
#include "Sources/GuiLabelTestSupport.h"
#include "support/TestFolders.h"
#include "support/TimeBound.h"

using namespace GuiLabelTest;

namespace {

using HostileFontClock = TestSupport::ThreadCpuClock;
using TestSupport::MillisecondsSince;
using TestSupport::TimeBoundMilliseconds;

// The fixture glyphs of the label tests (A, B, V and a blank on a 256 x 128 page) in the text
// form, after a "common" line of that line height; extra lines follow the glyphs.
std::string HostileFontText(const std::string& lineHeight, const std::string& extra = "") {
    std::string text = "info face=\"hostile\" size=32\ncommon lineHeight=" + lineHeight +
                       " base=26 scaleW=256 scaleH=128 pages=1 packed=0\npage id=0 file=\"hostile_0.png\"\n";
    text += "char id=65 x=0 y=0 width=20 height=24 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15\n";
    text += "char id=66 x=32 y=0 width=18 height=24 xoffset=2 yoffset=4 xadvance=20 page=0 chnl=15\n";
    text += "char id=86 x=64 y=0 width=20 height=24 xoffset=0 yoffset=4 xadvance=22 page=0 chnl=15\n";
    text += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
    return text + extra;
}

class GuiFontHostile : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes, const char* name) {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A font component reading that file, as a scene's font does once loaded.
    EGuiFont* LoadFont(const std::string& path) {
        auto* font = new EGuiFont;
        s.scene.Child()->AddComponent(font);
        font->GetFontGroup().fontPath.value.SetAbsolute(path.c_str());
        font->OnLoaded();
        return font;
    }

    TestSupport::ScratchFolder folder;
    LabelScene s;
};

TEST_F(GuiFontHostile, HugeLineHeightIsClampedAndTheFitEndsQuickly) {
    const std::string path = Write(HostileFontText("2000000000"), "tall.fnt");
    SceneTest::LogCapture log;
    EGuiFont* font = LoadFont(path);
    EXPECT_EQ(log.CountLines(path), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(font->GetFontSize(), Tovra::Gui::EGuiBMFont::kMaxLineHeight);

    // Three lines in 10 pixels: the size steps down from the design size until they fit.
    const auto start = HostileFontClock::now();
    EGuiLabel* label = s.AddLabel(font, 200, 10, u"A\nB\nA");
    const Quads q = Fill(label);
    EXPECT_LT(MillisecondsSince(start), TimeBoundMilliseconds(100));
    EXPECT_EQ(label->GetFittedText(), u"A\nB\nA");
    EXPECT_EQ(q.Count(), 3u);
}

TEST_F(GuiFontHostile, GlyphWithManyKerningPairsLoadsAndFillsQuickly) {
    // 200,000 pairs on V, the one after A last, so a scan of the pairs would go through them all.
    std::string pairs;
    for (int i = 0; i < 200000; ++i) {
        pairs += "kerning first=" + std::to_string(0x4E00 + i) + " second=86 amount=-1\n";
    }
    pairs += "kerning first=65 second=86 amount=-2\n";
    const std::string path = Write(HostileFontText("32", pairs), "kerned.fnt");
    auto start = HostileFontClock::now();
    EGuiFont* font = LoadFont(path);
    // Reading the 9 MB file takes about 60 ms; a glyph whose pairs were scanned for each new pair
    // would take seconds: the bound leaves room for a busy machine.
    EXPECT_LT(MillisecondsSince(start), TimeBoundMilliseconds(300));
    ASSERT_EQ(font->GetGlyphTable()->GetGlyph('V', false)->kerning.size(), 200001u);

    // 2,000 characters: 19 lines "AVAV...A" of 99 and a last "AVAV...V" of 100, each one line
    // wide (2,080 and 2,100 pixels) in a 2,200 x 640 label at the design size.
    std::u16string text;
    for (int line = 0; line < 20; ++line) {
        for (int i = 0; i < (line < 19 ? 99 : 100); ++i) {
            text += i % 2 == 0 ? u'A' : u'V';
        }
        if (line < 19) {
            text += u'\n';
        }
    }
    ASSERT_EQ(text.size(), 2000u);
    start = HostileFontClock::now();
    EGuiLabel* label = s.AddLabel(font, 2200, 640, text);
    const Quads q = Fill(label);
    EXPECT_LT(MillisecondsSince(start), TimeBoundMilliseconds(100));
    EXPECT_EQ(label->GetFittedText(), text);
    ASSERT_EQ(q.Count(), 1981u);
    // A's left edge at its xoffset 1; V at pen 22, xoffset 0, kerned -2 after A: 20.
    EXPECT_FLOAT_EQ(q.positions[4].x - q.positions[0].x, 19.0f);
    // The next A follows V's advance 22 less the kerning: pen 42, left 43.
    EXPECT_FLOAT_EQ(q.positions[8].x - q.positions[0].x, 42.0f);
    // Every line starts again on the left.
    EXPECT_FLOAT_EQ(q.positions[99 * 4].x, q.positions[0].x);
}

// Glyphs whose fields sit at the ends of the int range, each kerned by an amount at the same end
// after A: their places are the fields' exact sums and their texel corners stay within the range,
// with no sum overflowing (the sanitized build stops at one), and a label of them is filled.
TEST_F(GuiFontHostile, GlyphFieldsAtTheEndsOfTheIntRangeArePlacedWithoutOverflow) {
    constexpr int64_t kMax = 2147483647, kMin = -2147483647 - 1;
    const std::string extreme =
        "char id=87 x=2147483647 y=2147483647 width=2147483647 height=2147483647 xoffset=2147483647 "
        "yoffset=-2147483648 xadvance=2147483647 page=0 chnl=15\n"
        "char id=88 x=-2147483648 y=-2147483648 width=-2147483648 height=-2147483648 xoffset=-2147483648 "
        "yoffset=2147483647 xadvance=-2147483648 page=0 chnl=15\n"
        "kerning first=65 second=87 amount=2147483647\n"
        "kerning first=65 second=88 amount=-2147483648\n";
    EGuiFont* font = LoadFont(Write(HostileFontText("32", extreme), "extreme.fnt"));
    const EGuiBMGlyph* w = font->GetGlyphTable()->GetGlyph('W', false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->xoffset, kMax) << "the reader keeps the field";

    Tovra::Gui::EGuiTextSettings& settings = EGuiText::Settings();
    const Tovra::Gui::EGuiTextSettings saved = settings;
    settings.font = font;
    settings.fontScale = 1.0f;
    struct Case {
        int ch;
        int64_t x, y, width, height, xoffset, yoffset, xadvance, kerning;
    };
    const Case cases[] = {{'W', kMax, kMax, kMax, kMax, kMax, kMin, kMax, kMax},
                          {'X', kMin, kMin, kMin, kMin, kMin, kMax, kMin, kMin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.ch));
        const Tovra::Gui::EGuiGlyphPlacement* g = EGuiText::LookupGlyph(c.ch, 'A');
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(g->left, static_cast<float>(c.xoffset + c.kerning));
        EXPECT_FLOAT_EQ(g->right, static_cast<float>(c.xoffset + c.kerning) + static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(g->top, static_cast<float>(-c.yoffset));
        EXPECT_FLOAT_EQ(g->bottom, static_cast<float>(-c.yoffset - c.height));
        EXPECT_FLOAT_EQ(g->advance, static_cast<float>(c.xadvance + c.kerning));
        EXPECT_FLOAT_EQ(EGuiText::GlyphAdvance(c.ch, 'A'), static_cast<float>(c.xadvance + c.kerning));
        const int64_t right = std::clamp(c.x + c.width, kMin, kMax);
        const int64_t bottom = std::clamp(c.y + c.height, kMin, kMax);
        EXPECT_EQ(g->cornerX[0], c.x);
        EXPECT_EQ(g->cornerX[2], right);
        EXPECT_EQ(g->cornerY[1], c.y);
        EXPECT_EQ(g->cornerY[0], bottom);
    }
    settings = saved;

    EGuiLabel* label = s.AddLabel(font, 200, 40, u"AWAX");
    Fill(label);
}

TEST_F(GuiFontHostile, BinaryFontIsRefusedWithOneLineAndTheLabelDrawsNothing) {
    // "BMF", version 3, an info block and the start of a common block.
    std::string binary("BMF\x03\x01\x0e\x00\x00\x00\x20\x00\x00\x00\x64\x00\x01\x01\x01\x01\x01\x01\x01", 23);
    binary += std::string("\x02\x0f\x00\x00\x00\x20\x00\x1a\x00\x00\x01\x00\x01\x01\x00\x04\x04\x04\x04", 20);
    const std::string path = Write(binary, "binary.fnt");
    SceneTest::LogCapture log;
    const auto start = HostileFontClock::now();
    EGuiFont* font = LoadFont(path);
    EXPECT_LT(MillisecondsSince(start), TimeBoundMilliseconds(100));
    EXPECT_EQ(log.CountLines("\"" + path + "\" is a binary font description: binary fonts are not read"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(font->GetGlyphTable()->GetGlyphCount(), 0);
    EGuiLabel* label = s.AddLabel(font, 200, 40, u"AB");
    EXPECT_EQ(Fill(label).Count(), 0u);
}

}  // namespace
