// The editor's "EGuiLabel" creator under the default GUI, drawn for real with the committed F1
// font: glyph pixels show inside the label's rectangle and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Component/ContainerSetList.h"
#include "Resource/ConfigFile.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiSpace.h"
#include "app/FrameCapture.h"
#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

#include "GuiFrameFixture.h"
using Math3D::Color;
using Math3D::Vector3;

namespace {

class GuiLabelRenderTest : public GuiFrameTest::GuiFrameFixture {
protected:
    // The window, a camera on the background colour and the default GUI at one unit a pixel, so
    // that a 200 x 100 label fills most of the frame; the GUI's root container, null without one.
    Component::Container* OpenFrameWithGui() {
        Gui::EGuiPanel* panel = OpenWindowWithDefaultGui(kWidth, kHeight, Color(0.1f, 0.1f, 0.4f, 1.0f));
        return panel != nullptr ? panel->owner : nullptr;
    }

    // The creator puts the label's lower-left corner on the root's origin, the frame's centre.
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;
};

TEST_F(GuiLabelRenderTest, CreatorLabelShowsItsGlyphsInsideItsRectangle) {
    Component::Container* uiRoot = OpenFrameWithGui();
    ASSERT_NE(uiRoot, nullptr);
    // The creator the editor lists as "EGuiLabel" in group "etc", run on the UI root.
    Component::ContainerCreator creator = nullptr;
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    for (int g = 0; g < groups->GetCount(); ++g) {
        Component::ContainerSetGroupRecord* group = (*groups)[g];
        for (int c = 0; c < group->creators->GetCount(); ++c) {
            if ((*group->creators)[c]->displayName == BasicType::InternString("EGuiLabel")) {
                EXPECT_STREQ(group->groupName.GetText(), "etc");
                creator = (*group->creators)[c]->creator;
            }
        }
    }
    ASSERT_NE(creator, nullptr);
    Component::Container* made = creator(uiRoot);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName().GetText(), "Label");
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(made);
    ASSERT_NE(label, nullptr);
    Gui::EGuiFont* font = label->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->owner->GetName().GetText(), "Font");
    EXPECT_GT(font->GetGlyphTable()->GetGlyphCount(), 100);
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(label->GetText(), u"한글 Test 123");
    EXPECT_EQ(label->GetWidth(), 200);
    EXPECT_EQ(label->GetHeight(), 100);

    for (int i = 0; i < 3; ++i) {
        Gui::EGuiGlobals::AdvanceFrame();
        scene->world->Update();
    }
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    if (const char* out = std::getenv("VL_LABEL_FRAME_PPM")) {
        WorldTest::WritePpm(out, image, width);
    }
    Scene::Camera* guiCamera = Gui::GetComponent<Scene::Camera>(uiRoot->GetChild(0));
    ASSERT_NE(guiCamera, nullptr);
    // The label's rectangle in pixels, from its world corners.
    const std::vector<Vector3> corners = label->GetWorldCorners();
    int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
    for (const Vector3& corner : corners) {
        const Vector3 ndc = Gui::WorldToNdc(guiCamera, corner);
        const int px = static_cast<int>((ndc.x + 1.0f) * 0.5f * kWidth);
        const int py = static_cast<int>((1.0f - ndc.y) * 0.5f * kHeight);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    EXPECT_TRUE(x0 >= 0 && x1 < kWidth && y0 >= 0 && y1 < kHeight) << "the whole label in the frame";
    EXPECT_NEAR(x1 - x0, 200, 2);
    EXPECT_NEAR(y1 - y0, 100, 2);
    const std::array<int, 3> background = Bytes(Color(0.1f, 0.1f, 0.4f, 1.0f));
    int inside = 0, bright = 0, outside = 0, area = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::array<int, 3> p = At(image, x, y);
            const bool lit = !Near(p, background, 6);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
                ++area;
                inside += lit;
                // White glyphs: their cores are near white, not a checker or a tinted stand-in.
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
            } else {
                outside += lit;
            }
        }
    }
    EXPECT_GT(bright, 20) << "glyph cores";
    EXPECT_GT(inside, 60);
    // Glyphs cover a part of the rectangle only; a filled stand-in quad per glyph would cover more.
    EXPECT_LT(inside, area / 3) << inside << " of " << area;
    EXPECT_EQ(outside, 0);
}

TEST_F(GuiLabelRenderTest, ALabelEmptiedAndFilledAgainDrawsOnlyItsTextOfTheFrame) {
    Component::Container* uiRoot = OpenFrameWithGui();
    ASSERT_NE(uiRoot, nullptr);
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(Gui::EGuiLabel::CreateLabelContainer(uiRoot));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetFont(), nullptr);

    // Glyph pixels of the frame: white cores of glyphs, and anything off the background.
    const std::array<int, 3> background = Bytes(Color(0.1f, 0.1f, 0.4f, 1.0f));
    struct Step {
        const char* what;
        std::u16string text;
        bool drawn;
    };
    const Step steps[] = {
        {"a text", u"Test 123", true}, {"emptied", u"", false},   {"filled again", u"MMMM", true},
        {"only a blank", u" ", false}, {"one glyph", u"W", true},
    };
    int lastLit = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        label->SetText(false, step.text);
        for (int i = 0; i < 2; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        int lit = 0, bright = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::array<int, 3> p = At(image, x, y);
                lit += !Near(p, background, 6);
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        }
        if (step.drawn) {
            EXPECT_GT(bright, 5);
            EXPECT_NE(lit, lastLit) << "another text, other pixels";
        } else {
            EXPECT_EQ(lit, 0) << "nothing of the earlier text is left";
        }
        lastLit = lit;
    }
}

// A text of as many glyphs as the last goes into the buffer the label already has: the frame
// must show the new glyphs (thin ones after wide ones light far fewer pixels), not the old.
TEST_F(GuiLabelRenderTest, ATextOfTheSameLengthShowsInTheNextFrame) {
    Component::Container* uiRoot = OpenFrameWithGui();
    ASSERT_NE(uiRoot, nullptr);
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(Gui::EGuiLabel::CreateLabelContainer(uiRoot));
    ASSERT_NE(label, nullptr);
    const std::array<int, 3> background = Bytes(Color(0.1f, 0.1f, 0.4f, 1.0f));
    auto litFor = [&](const std::u16string& text) {
        label->SetText(false, text);
        for (int i = 0; i < 2; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                lit += !Near(At(image, x, y), background, 6);
            }
        }
        return lit;
    };
    const int wide = litFor(u"WMWM");
    const int thin = litFor(u"i.i.");
    const int wideAgain = litFor(u"MWMW");
    EXPECT_GT(wide, 0);
    EXPECT_LT(thin * 2, wide) << "the thin glyphs, not the wide ones of the frame before";
    EXPECT_GT(wideAgain, thin * 2);
}

// The font tool run on DejaVu Sans, the font scripts/install-deps installs: it has ASCII but none of
// the Hangul of the engine's default texts. The tool writes the font all the same and names each
// missing character in one line (and prints the files); the engine reads the font and a label draws
// its text with it.
TEST_F(GuiLabelRenderTest, AFontMadeFromTheInstalledDejaVuSansDrawsALabel) {
    const std::string tool = TestSupport::BuiltTool("vistaleaf-make-gui-font");
    if (!std::filesystem::exists(tool)) {
        GTEST_SKIP() << "the font tool is built where FreeType is found";
    }
    const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(dejaVu)) << "scripts/install-deps installs fonts-dejavu-core";
    TestSupport::ScratchFolder scratch;
    const TestSupport::Outcome made =
        TestSupport::RunTool(tool, {dejaVu, scratch / "enginedata"}, scratch.Get());
    ASSERT_EQ(0, made.status) << made.log;
    // One line names what is missing; the two files written are printed.
    EXPECT_EQ(3, made.CountLines("")) << made.log;
    EXPECT_EQ(1, made.CountLines(scratch / "enginedata/GUI/Font/F1_0.png")) << made.log;
    EXPECT_EQ(1, made.CountLines(scratch / "enginedata/GUI/Font/F1.fnt")) << made.log;
    EXPECT_EQ(1, made.CountLines("no glyph for 21 of the 116 characters")) << made.log;
    // The Hangul of the default texts, and not one ASCII character.
    for (const char* code :
         {"U+D14D", "U+C2A4", "U+D2B8", "U+D55C", "U+AE00", "U+BC84", "U+D2BC", "U+AC00", "U+D558"})
        EXPECT_EQ(1, made.CountLines(code)) << code << " in\n" << made.log;
    EXPECT_EQ(0, made.CountLines("U+00")) << made.log;

    Component::Container* uiRoot = OpenFrameWithGui();
    ASSERT_NE(uiRoot, nullptr);
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(Gui::EGuiLabel::CreateLabelContainer(uiRoot));
    ASSERT_NE(label, nullptr);
    Gui::EGuiFont* font = label->GetFont();
    ASSERT_NE(font, nullptr);
    const std::string page = scratch / "enginedata/GUI/Font/F1_0.png";
    font->GetFontGroup().textureFile.FromString(page.c_str());
    font->GetFontGroup().fontPath.FromString((scratch / "enginedata/GUI/Font/F1.fnt").c_str());
    font->OnLoaded();
    label->SetTexturePath(page.c_str());
    // The tool's font, not the committed one (which has Hangul).
    ASSERT_NE(font->GetGlyphTable()->GetGlyph('T', false), nullptr);
    EXPECT_EQ(font->GetGlyphTable()->GetGlyph(0xD55C, false), nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);

    const std::array<int, 3> background = Bytes(Color(0.1f, 0.1f, 0.4f, 1.0f));
    auto drawn = [&](const std::u16string& text, int* lit) {
        label->SetText(false, text);
        for (int i = 0; i < 2; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            scene->world->Update();
        }
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        int bright = 0;
        *lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::array<int, 3> p = At(image, x, y);
                *lit += !Near(p, background, 6);
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        }
        return bright;
    };
    int lit = 0;
    EXPECT_GT(drawn(u"Test 123", &lit), 20) << "white glyph cores";
    EXPECT_LT(lit, kWidth * kHeight / 10) << "glyphs, not filled quads";
    // Characters the font lacks draw nothing.
    EXPECT_EQ(drawn(u"\uD55C\uAE00", &lit), 0);
    EXPECT_EQ(lit, 0);
}

}  // namespace
