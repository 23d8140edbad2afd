// Text layout with a fixture font: settings, glyph quads and texture coordinates, centring,
// channel tints, the pivot offset, and fitting a label's text to its region.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sources/GuiLabelTestSupport.h"

using namespace GuiLabelTest;
using Tovra::Gui::EGuiTextSettings;
using Tovra::Math3D::Color;
using Tovra::Math3D::Vector2;
using Tovra::Math3D::Vector3;

namespace {

// Settings for printing straight at font scale 1 in a rect of 200 x 100, without alignment.
void PlainSettings(EGuiFont* font) {
    EGuiTextSettings& s = EGuiText::Settings();
    s = EGuiTextSettings();
    s.font = font;
    s.fontSize = 32;
    s.fontScale = 1.0f;
    s.rectWidth = 200;
    s.rectHeight = 100;
    s.regionWidth = 200;
    s.regionHeight = 100;
    s.tint = Color(1, 1, 1, 1);
    EGuiText::ApplySettings();
}

// The positions and texture corners of text printed with PlainSettings.
struct PlainPrint {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
};

PlainPrint PrintPlain(EGuiFont* font, const std::u16string& text) {
    PlainSettings(font);
    PlainPrint p;
    EGuiText::Print(text, p.v, &p.uv, nullptr);
    EGuiText::Settings().font = nullptr;
    return p;
}

TEST(GuiTextLayout, LabelSettingsScaleTheFontToTheLabelsSize) {
    LabelScene s;
    EGuiFont* font = s.AddFont(32);
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"A", 16);
    label->GetLabelGroup().spacingY.value = 4;
    label->FitText(true);
    label->LoadTextSettings();
    EXPECT_FLOAT_EQ(EGuiText::Settings().fontScale, 0.5f);
    EXPECT_FLOAT_EQ(EGuiText::Settings().finalLineHeight, 18.0f);
    EXPECT_EQ(EGuiText::Settings().font, font);
    EGuiText::Settings().font = nullptr;
}

TEST(GuiTextLayout, PrintsGlyphQuadsWithKerningAndTextureCoordinates) {
    LabelScene s;
    EGuiFont* font = s.AddFont();
    PlainSettings(font);
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    EGuiText::Print(u"A V", v, &uv, &c);
    EGuiText::Settings().font = nullptr;
    // A at pen 0, the blank makes no quad, V at pen 32 with no kerning (its previous is the blank).
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0], Vector3(1, -28, 0));
    EXPECT_EQ(v[1], Vector3(1, -4, 0));
    EXPECT_EQ(v[2], Vector3(21, -4, 0));
    EXPECT_EQ(v[3], Vector3(21, -28, 0));
    EXPECT_EQ(v[4], Vector3(32, -28, 0));
    EXPECT_EQ(v[6], Vector3(52, -4, 0));
    // Corners 0..3: (x, y + h), (x, y), (x + w, y), (x + w, y + h) over the page size, v from the top.
    EXPECT_EQ(uv[0], Vector2(0.0f, 24.0f / 128));
    EXPECT_EQ(uv[1], Vector2(0.0f, 0.0f));
    EXPECT_EQ(uv[2], Vector2(20.0f / 256, 0.0f));
    EXPECT_EQ(uv[3], Vector2(20.0f / 256, 24.0f / 128));
    EXPECT_EQ(uv[4], Vector2(64.0f / 256, 24.0f / 128));

    // Right after A, V moves back by the pair's -2.
    PlainSettings(font);
    v.clear();
    EGuiText::Print(u"AV", v, nullptr, nullptr);
    EGuiText::Settings().font = nullptr;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[4].x, 20.0f);
    EXPECT_EQ(v[6].x, 40.0f);
    EXPECT_EQ(EGuiText::MeasureText(u"AV").x, 0.0f) << "no font loaded: nothing measured";
}

TEST(GuiTextLayout, RepeatedGlyphsKeepTheirKerningAndAChangedGlyphIsSeenByTheNextPrint) {
    LabelScene s;
    EGuiFont* font = s.AddFont();
    // The left edge of each quad: the pen, the glyph's x offset and the pair's -2 for V after A.
    struct Case {
        std::u16string text;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        {u"AVAV", {1, 20, 43, 62}},
        {u"VAVBV", {0, 23, 42, 66, 84}},
        {u"AZA", {1, 23}},  // no Z: skipped, and the second A follows the first
        {u"BB", {2, 22}},
    };
    auto lefts = [&](const std::u16string& text) {
        const std::vector<Vector3> v = PrintPlain(font, text).v;
        std::vector<float> out;
        for (size_t i = 0; i < v.size(); i += 4) {
            out.push_back(v[i].x);
        }
        return out;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lefts(c.text), c.lefts) << std::string(c.text.begin(), c.text.end());
    }
    Tovra::Gui::EGuiBMGlyph* b = font->GetGlyphTable()->GetGlyph('B', false);
    b->xadvance = 30;
    b->x = 128;
    EXPECT_EQ(lefts(u"BB"), (std::vector<float>{2, 32}));
    const std::vector<Vector2> uv = PrintPlain(font, u"B").uv;
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[1], Vector2(128.0f / 256, 0.0f));
}

TEST(GuiTextLayout, ZeroTextureSizeGivesFiniteCoordinates) {
    LabelScene s;
    EGuiFont* font = s.AddFont();
    font->GetGlyphTable()->textureWidth = 0;
    font->GetGlyphTable()->textureHeight = 0;
    const std::vector<Vector2> uv = PrintPlain(font, u"B").uv;
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[3], Vector2(50, 24));
}

TEST(GuiTextLayout, CentredLinesShiftByHalfTheRestAndWideLinesStay) {
    struct Case {
        float rectWidth, lineWidth, fontScale, shift;
    };
    // 101 in 200: 49.5, and half the font scale more because 99 and 200 differ in parity.
    const Case cases[] = {
        {200, 101, 1.0f, 50.0f}, {200, 100, 1.0f, 50.0f}, {200, 101, 0.5f, 49.75f}, {200, 250, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        EGuiTextSettings& s = EGuiText::Settings();
        s = EGuiTextSettings();
        s.alignment = EGuiTextSettings::kAlignCentre;
        s.rectWidth = static_cast<int>(c.rectWidth);
        s.fontScale = c.fontScale;
        std::vector<Vector3> v = {Vector3(7, 0, 0), Vector3(3, 1, 0)};
        EGuiText::AlignLine(v, 1, c.lineWidth);
        EXPECT_EQ(v[0].x, 7.0f) << "vertices before the line stay";
        EXPECT_FLOAT_EQ(v[1].x, 3.0f + c.shift) << c.lineWidth << " at scale " << c.fontScale;
    }
}

TEST(GuiTextLayout, ChannelGlyphsTintOneComponent) {
    LabelScene s;
    EGuiFont* font = s.AddFont();
    PlainSettings(font);
    std::vector<Vector3> v;
    std::vector<Color> c;
    EGuiText::Print(u"BA", v, nullptr, &c);
    EGuiText::Settings().font = nullptr;
    ASSERT_EQ(c.size(), 8u);
    // B is on channel 4 (red); A on all four keeps the tint.
    EXPECT_FLOAT_EQ(c[0].r, 1.0f);
    EXPECT_FLOAT_EQ(c[0].g, 0.49f);
    EXPECT_FLOAT_EQ(c[0].b, 0.49f);
    EXPECT_FLOAT_EQ(c[0].a, 0.49f);
    EXPECT_FLOAT_EQ(c[4].g, 1.0f);
    EXPECT_FLOAT_EQ(c[4].a, 1.0f);
}

TEST(GuiTextLayout, OffsetToPivotDependsOnWidthAndMeasuredHeightOnly) {
    LabelScene s;
    EGuiFont* font = s.AddFont(32);
    // Line height 32 + spacing 8 at scale 1: one line measures 40 high.
    for (int height : {100, 300}) {
        EGuiLabel* label = s.AddLabel(font, 200, height, u"A");
        label->GetLabelGroup().spacingY.value = 8;
        label->FitText(true);
        ASSERT_FLOAT_EQ(label->GetMeasuredSize().y, 40.0f);
        std::vector<Vector3> v = {Vector3(0, 0, 0), Vector3(1, 1, 0)};
        EXPECT_EQ(label->OffsetToPivot(v, 1), Vector2(-100, 20)) << height;
        EXPECT_EQ(v[0], Vector3(0, 0, 0));
        EXPECT_EQ(v[1], Vector3(-99, 21, 0));
    }
    EGuiLabel* odd = s.AddLabel(font, 201, 100, u"A");
    odd->FitText(true);
    std::vector<Vector3> v;
    EXPECT_EQ(odd->OffsetToPivot(v, 0).x, -101.0f);
}

TEST(GuiTextLayout, LabelQuadsAreCentredOnTheLabel) {
    LabelScene s;
    EGuiFont* font = s.AddFont(32);
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
    const Quads q = Fill(label);
    ASSERT_EQ(q.Count(), 2u);
    // Line width 42 - 0: shifted by 79 (+0.5 for the parity of 158 and 200 is equal: none), then
    // moved left by 100 and up by 16 (half the measured 32).
    EXPECT_FLOAT_EQ(q.positions[0].x, 1 + 79 - 100);
    EXPECT_FLOAT_EQ(q.positions[1].y, -4 + 16);
    EXPECT_EQ(q.uvs.size(), 8u);
    EXPECT_EQ(q.colors.size(), 8u);
}

class GuiLabelFit : public ::testing::Test {
protected:
    LabelScene s;
    EGuiFont* font = s.AddFont(32);
};

TEST_F(GuiLabelFit, ThreeLinesInTwoLinesOfRoomShrinkByTwoPerRetry) {
    // 70 high holds two lines of 32; the sizes tried are 32, 30, ..., 22, where three fit.
    EGuiLabel* label = s.AddLabel(font, 200, 70, u"A\nA\nA");
    label->FitText(true);
    EXPECT_FLOAT_EQ(label->GetFitScale(), 22.0f / 32.0f);
    EXPECT_EQ(label->FittedText(), u"A\nA\nA");
    EXPECT_FLOAT_EQ(label->GetMeasuredSize().y, 3 * 22.0f);
}

TEST_F(GuiLabelFit, LineLimitKeepsTheFirstLinesAtFullSize) {
    EGuiLabel* label = s.AddLabel(font, 200, 70, u"A\nA\nA");
    label->GetLabelGroup().maxLineCount.value = 2;
    label->ApplyProperties();
    EXPECT_EQ(label->GetAppliedLineLimit(), 2);
    label->FitText(true);
    EXPECT_FLOAT_EQ(label->GetFitScale(), 1.0f);
    EXPECT_EQ(label->FittedText(), u"A\nA");
    EXPECT_EQ(Fill(label).Count(), 2u);
}

TEST_F(GuiLabelFit, WideLineInTwoLinesOfRoomPrintsBrokenPerCharacter) {
    EGuiLabel* label = s.AddLabel(font, 50, 70, u"AAAA");
    label->FitText(true);
    EXPECT_EQ(label->FittedText(), u"AAAA");
    EXPECT_FLOAT_EQ(label->GetFitScale(), 1.0f);
    // 22 + 22 fit in 50; the third glyph starts the second line.
    EXPECT_EQ(label->GetMeasuredSize(), Vector2(44, 64));
    const Quads q = Fill(label);
    ASSERT_EQ(q.Count(), 4u);
    EXPECT_FLOAT_EQ(q.positions[8].y, q.positions[0].y - 32);
    EXPECT_FLOAT_EQ(q.positions[8].x, q.positions[0].x);
    EXPECT_FLOAT_EQ(q.positions[12].y, q.positions[8].y);
}

TEST_F(GuiLabelFit, OneLineRegionDropsWordEndingBlanksPastTheWidth) {
    // 40 high: one line. "A " fits in 50; the later blanks come after the width is used up.
    EGuiLabel* label = s.AddLabel(font, 50, 40, u"A AA AA");
    label->FitText(true);
    EXPECT_EQ(label->FittedText(), u"A AAAA");
    // Printing still breaks per character: A, blank | A A | A A.
    const Quads q = Fill(label);
    ASSERT_EQ(q.Count(), 5u);
    EXPECT_FLOAT_EQ(q.positions[4].y, q.positions[0].y - 32);
}

TEST_F(GuiLabelFit, NothingPrintsForAGlyphWiderThanTheRegionOrAnEmptyTextOrNoFont) {
    EGuiLabel* narrow = s.AddLabel(font, 15, 100, u"AA");
    EXPECT_EQ(Fill(narrow).Count(), 0u);

    EGuiLabel* empty = s.AddLabel(font, 200, 100, u"");
    empty->GetLabelGroup().text.value = "";
    empty->FitText(true);
    EXPECT_EQ(empty->FittedText(), u" ");
    EXPECT_EQ(Fill(empty).Count(), 0u);

    EGuiLabel* fontless = s.AddLabel(nullptr, 200, 100, u"AB");
    fontless->FitText(true);
    EXPECT_TRUE(fontless->FittedText().empty());
    EXPECT_EQ(Fill(fontless).Count(), 0u);
}

TEST_F(GuiLabelFit, TextThatFitsAtNoSizeKeepsTheSmallestSizesLines) {
    // 3 high: no size holds a line until size 2 (line height 2), where one line fits and the
    // second is cut. The search ends there with that size's broken text; a text that did not
    // fit is not measured.
    EGuiLabel* label = s.AddLabel(font, 200, 3, u"AB\nA");
    label->FitText(true);
    EXPECT_FLOAT_EQ(label->GetFitScale(), 2.0f / 32.0f);
    EXPECT_EQ(label->FittedText(), u"AB");
    EXPECT_EQ(label->GetMeasuredSize(), Vector2(0, 0));
}

TEST_F(GuiLabelFit, RegionTooSmallFitsNothing) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
    label->SetDrawingRegion(Tovra::Math3D::Vector4(0, 0, 0.001f, 1));
    label->FitText(true);
    EXPECT_TRUE(label->FittedText().empty());
    EXPECT_EQ(Fill(label).Count(), 0u);
}

}  // namespace
