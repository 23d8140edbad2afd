// The label's own operations: font size limits, setting text, the line limit's timing, growing to
// its text, losing and regaining its font, its record and the list of enabled labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Resource/ResourcePath.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiLabelTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace GuiLabelTest;
using Tovra::Component::Container;
using Tovra::Math3D::Vector2;

namespace {

// Exercises a label through its public calls and its raw property values, and checks what its
// cached state shows afterwards. Much of it turns on timing: a value written straight into the
// label group shows in the measured size, the fitted text or the applied line limit only once a
// refit, an apply or a change notification has run. Tests therefore clear the dirty flag or force
// a fit first, so that a later change can be put down to one call. The rest covers the font link,
// the list of enabled labels, and records and whole scenes saved to memory and loaded back.
class GuiLabelApi : public ::testing::Test {
protected:
    // Counts occurrences instead of testing for presence, so a label listed twice shows as 2 and
    // fails the tests that expect 1.
    long CountInActiveLabels(EGuiLabel* label) {
        const std::vector<EGuiLabel*>& list = EGuiLabel::ActiveLabels();
        return std::count(list.begin(), list.end(), label);
    }

    // Must stay declared before the font: members are initialised in order of declaration, and the
    // font's initialiser calls into this scene.
    LabelScene s;
    EGuiFont* font = s.AddFont(32);
};

TEST_F(GuiLabelApi, NewLabelHasTheGroupDefaults) {
    // A bare label, in no container and with no font set, so the values read here are those the
    // constructor leaves.
    EGuiLabel label;
    EXPECT_EQ(label.GetText(), u"text 텍스트");
    EXPECT_STREQ(label.GetLabelGroup().text.value.GetText(), u8"text 텍스트");
    EXPECT_EQ(label.GetLabelGroup().fontSize.value, 16);
    EXPECT_EQ(label.GetLabelGroup().maxLineCount.value, 0);
    EXPECT_EQ(label.GetFont(), nullptr);
    EXPECT_TRUE(label.MustFitText());
    EXPECT_STREQ(label.GetTexturePath(), "");
    EXPECT_EQ(label.GetMainTexture(), nullptr);
    EXPECT_TRUE(label.IsKindOf(Tovra::BasicType::InternString("EGuiLabel")));
    EXPECT_TRUE(label.IsKindOf(Tovra::BasicType::InternString("EGuiWidget")));
}

TEST_F(GuiLabelApi, FontSizeIsKeptWithinZeroTo256) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"A");
    label->SetFontSize(300);
    EXPECT_EQ(label->GetLabelGroup().fontSize.value, 256);
    label->SetFontSize(-5);
    EXPECT_EQ(label->GetLabelGroup().fontSize.value, 0);
    // Out of range in the property itself: clamped and stored when applied.
    label->GetLabelGroup().fontSize.value = 999;
    label->ApplyProperties();
    EXPECT_EQ(label->GetLabelGroup().fontSize.value, 256);
}

TEST_F(GuiLabelApi, SetTextOfTheCurrentTextActsOnlyWhenForced) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
    // Fits at size 32 first, so that the size kept for comparison belongs to the current text and
    // font size.
    label->FitText(true);
    const Vector2 before = label->GetMeasuredSize();
    // Half the font size, written without notification: only a refit shows it.
    label->GetLabelGroup().fontSize.value = 16;
    // Cleared by hand, so that a flag found set further down can only come from the SetText call
    // before it.
    label->dirty = false;
    label->SetText(false, u"AB");
    EXPECT_FALSE(label->dirty);
    EXPECT_EQ(label->GetMeasuredSize(), before);
    label->SetText(true, u"AB");
    EXPECT_TRUE(label->dirty);
    // The forced call refits at size 16 where the first fit used 32, so the same text measures
    // half as wide.
    EXPECT_FLOAT_EQ(label->GetMeasuredSize().x, before.x / 2);
    EXPECT_EQ(label->GetText(), u"AB");
}

// Writes the text in several ways after it has been read and fitted once. A label that went on
// answering from what it had worked out for "AB" would fail here, whether the write went through
// SetText or straight into the property.
TEST_F(GuiLabelApi, TextWrittenAfterItWasReadIsTheTextReadAndFitted) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*write)(EGuiLabel*);
        std::u16string text;
    };
    // "VB" is as long as the "AB" it replaces, so noticing a change by length alone would miss it.
    const Case cases[] = {
        {"SetText", [](EGuiLabel* l) { l->SetText(false, u"B\nV"); }, u"B\nV"},
        {"the property", [](EGuiLabel* l) { l->GetLabelGroup().text.value = u8"\uD55C\nB"; }, u"\uD55C\nB"},
        {"the property, same length", [](EGuiLabel* l) { l->GetLabelGroup().text.value = "VB"; }, u"VB"},
        {"the property, emptied", [](EGuiLabel* l) { l->GetLabelGroup().text.value = ""; }, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new label for each case, so that the write always replaces a text already read and
        // fitted as "AB".
        EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
        ASSERT_EQ(label->GetText(), u"AB");
        label->FitText(true);
        ASSERT_EQ(label->FittedText(), u"AB");
        c.write(label);
        EXPECT_EQ(label->GetText(), c.text);
        label->FitText(true);
        // An empty text is fitted as a single blank, while GetText still returns it empty.
        EXPECT_EQ(label->FittedText(), c.text.empty() ? u" " : c.text);
    }
}

TEST_F(GuiLabelApi, EmptyTextOnAnEmptyLabelChangesNothing) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
    label->SetText(false, u"");
    EXPECT_EQ(label->GetText(), u"");
    EXPECT_EQ(label->FittedText(), u" ");
    label->dirty = false;
    label->SetText(false, u"");
    EXPECT_FALSE(label->dirty);
    EXPECT_STREQ(label->GetLabelGroup().text.value.GetText(), "");
}

// The limit in force is a copy taken when the properties are applied. A negative value is taken
// over as 0, the same as the default, and the property's own value has no effect until then.
TEST_F(GuiLabelApi, NegativeLineLimitAppliesAsNone) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"A\nA\nA");
    label->GetLabelGroup().maxLineCount.value = 2;
    label->ApplyProperties();
    EXPECT_EQ(label->GetAppliedLineLimit(), 2);
    label->GetLabelGroup().maxLineCount.value = -3;
    EXPECT_EQ(label->GetAppliedLineLimit(), 2) << "not before the next apply";
    label->ApplyProperties();
    EXPECT_EQ(label->GetAppliedLineLimit(), 0);
}

TEST_F(GuiLabelApi, LoadedLineLimitWaitsForALayoutValueToChange) {
    using Tovra::Component::TypeInt;
    struct Case {
        const char* name;
        // A pointer to member, so that the same steps run on whichever of the three layout values
        // the case names.
        TypeInt Tovra::Gui::EGuiLabelPropertyUI::*value;
    };
    const Case cases[] = {{"SpacingX", &Tovra::Gui::EGuiLabelPropertyUI::spacingX},
                          {"SpacingY", &Tovra::Gui::EGuiLabelPropertyUI::spacingY},
                          {"FontSize", &Tovra::Gui::EGuiLabelPropertyUI::fontSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGuiLabel* label = s.AddLabel(font, 200, 200, u"A\nA\nA");
        // As a load leaves it: the value is there, no observer ran.
        label->GetLabelGroup().maxLineCount.value = 2;
        // Even a forced fit keeps to the limit already in force, so all three lines remain
        // although the property says 2.
        label->FitText(true);
        EXPECT_EQ(label->FittedText(), u"A\nA\nA");
        TypeInt& changed = label->GetLabelGroup().*(c.value);
        // Runs the observers without changing the value. The notification alone makes the label
        // take up the waiting limit, and the next fit cuts the text to two lines.
        changed.changed.Invoke(&changed);
        label->FitText(true);
        EXPECT_EQ(label->FittedText(), u"A\nA");
    }
    // A change of MaxLineCount itself waits too.
    EGuiLabel* label = s.AddLabel(font, 200, 200, u"A\nA\nA");
    label->GetLabelGroup().maxLineCount.value = 1;
    label->GetLabelGroup().maxLineCount.changed.Invoke(&label->GetLabelGroup().maxLineCount);
    label->FitText(true);
    EXPECT_EQ(label->FittedText(), u"A\nA\nA");
}

TEST_F(GuiLabelApi, SnapToPixelsGrowsToTheTextOnly) {
    // Line height 10 drawn at 18: one A (advance 23) measures 41.4 x 18.
    EGuiFont* small = s.AddFont(10);
    // Replaces the fixture's advance of 22. At size 18 on a line height of 10 the width is 23 * 18
    // / 10 = 41.4, which tells rounding up (42) from rounding to nearest (41); 22 would give 39.6,
    // and 40 either way.
    small->GetGlyphTable()->GetGlyph('A', false)->xadvance = 23;
    EGuiLabel* label = s.AddLabel(small, 10, 10, u"A", 18);
    label->SnapToPixels();
    // Measured with room for everything: one line.
    EXPECT_NEAR(label->GetMeasuredSize().x, 41.4f, 1e-4f);
    EXPECT_FLOAT_EQ(label->GetMeasuredSize().y, 18.0f);
    EXPECT_EQ(label->GetWidth(), 42);
    EXPECT_EQ(label->GetHeight(), 18);
    EGuiLabel* big = s.AddLabel(small, 300, 200, u"A", 18);
    // The text is far smaller than 300 x 200, so the size must stay: snapping grows a label but
    // does not shrink it to its text.
    big->SnapToPixels();
    EXPECT_EQ(big->GetWidth(), 300);
    EXPECT_EQ(big->GetHeight(), 200);
    ASSERT_NE(big->GetMainGroup(), nullptr);
    EXPECT_EQ(big->GetMainGroup()->transform.scale.value, Tovra::Math3D::Vector3(1, 1, 1));
}

TEST_F(GuiLabelApi, DeletedFontLeavesTheLabelEmptyUntilAnotherIsSet) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"AB");
    s.Frame();
    ASSERT_EQ(CountInActiveLabels(label), 1);
    ASSERT_EQ(Fill(label).Count(), 2u);
    // AddFont gave the font a container of its own, so removing that container takes away the font
    // and nothing else.
    Container* holder = font->owner;
    Container* parent = holder->GetParentContainer();
    // RemoveChildAt wants an index, so the holder is looked up among its siblings. The loop ends
    // at the removal, and neither the holder nor the fixture's font pointer is used after it.
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (parent->GetChild(i) == holder) {
            parent->RemoveChildAt(i);
            break;
        }
    }
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_EQ(label->GetFontLink().id, 0u);
    EXPECT_TRUE(label->dirty);
    // Without a font the label still answers FillGeometry, with no quads instead of the two for
    // "AB".
    EXPECT_EQ(Fill(label).Count(), 0u);
    label->SetFont(s.AddFont(32));
    EXPECT_EQ(Fill(label).Count(), 2u);
}

TEST_F(GuiLabelApi, EnablingAndDisablingKeepsTheLabelListedOnceWhileEnabled) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"A");
    s.Frame();
    for (int i = 0; i < 3; ++i) {
        label->SetEnabled(false);
        EXPECT_EQ(CountInActiveLabels(label), 0);
        label->SetEnabled(true);
        EXPECT_EQ(CountInActiveLabels(label), 1);
        // Attaching a label that is already enabled and listed must not add a second entry.
        label->AttachToParent();
        EXPECT_EQ(CountInActiveLabels(label), 1);
    }
}

// Saves one label into memory and returns the bytes. The file is rewound before reading because
// saving leaves the position at the end. The check is an EXPECT because gtest's ASSERT macros
// return without a value and so cannot be used in a function that returns one.
std::vector<uint8_t> SaveRecord(EGuiLabel& label) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    EXPECT_TRUE(label.Save(ar));
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Hands back the result of Load instead of checking it, so that a test can also expect a record to
// be refused.
bool LoadRecord(EGuiLabel& label, const std::vector<uint8_t>& bytes) {
    Tovra::FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    Tovra::FileIO::Archive ar(&memory);
    return label.Load(ar);
}

TEST_F(GuiLabelApi, RecordKeepsTheFontLinkAndVersionZeroHasNone) {
    EGuiLabel* label = s.AddLabel(font, 200, 100, u"A");
    // Id 0 stands for no link, so a font with that id would let the comparison below pass without
    // a link having been stored.
    ASSERT_NE(font->GetId(), 0u);
    std::vector<uint8_t> bytes = SaveRecord(*label);
    EGuiLabel loaded;
    ASSERT_TRUE(LoadRecord(loaded, bytes));
    EXPECT_EQ(loaded.GetFontLink().id, font->GetId());
    EXPECT_EQ(loaded.GetFont(), font);

    // The record ends in u16 1 and the u64 link: as version 0 it ends after the version.
    ASSERT_GE(bytes.size(), 10u);
    // Dropping the 8 bytes of the link leaves the two version bytes last, and both are then set to
    // 0.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 8);
    old[old.size() - 2] = 0;
    old[old.size() - 1] = 0;
    EGuiLabel fromOld;
    ASSERT_TRUE(LoadRecord(fromOld, old));
    EXPECT_EQ(fromOld.GetFontLink().id, 0u);
    EXPECT_EQ(fromOld.GetFont(), nullptr);

    std::vector<uint8_t> newer = bytes;
    // Ten bytes from the end, 2 of version and 8 of link, is where the version starts. Raising it
    // from 1 makes the record newer than the label knows, and Load must return false.
    newer[newer.size() - 10] = 2;
    EGuiLabel fromNewer;
    EXPECT_FALSE(LoadRecord(fromNewer, newer));
}

}  // namespace

namespace {

// Works as SaveRecord does, but for a container with everything below it.
std::vector<uint8_t> SaveScene(Container& root) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    EXPECT_TRUE(root.Save(ar));
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

TEST(GuiLabelScene, KoreanTextAndTheFontLinkSurviveASavedScene) {
    // The engine's folders by their aliases, as the program has them.
    Tovra::Resource::ResourcePath::Instance();
    LabelScene s;
    std::unique_ptr<Container> scene(new Container);
    // The container acts as its own root, and the one loaded into later is set up the same way.
    scene->SetRootContainer(scene.get());
    Container* made = EGuiLabel::CreateLabelContainer(scene.get());
    ASSERT_NE(made, nullptr);
    auto* label = Tovra::Gui::GetComponent<EGuiLabel>(made);
    ASSERT_NE(label, nullptr);
    const std::u16string text = u"한국어 텍스트 OK";
    label->SetText(false, text);
    EXPECT_EQ(label->GetText(), text);
    EXPECT_STREQ(label->GetLabelGroup().text.value.GetText(), u8"한국어 텍스트 OK");
    EGuiFont* font = label->GetFont();
    ASSERT_NE(font, nullptr);
    // The engine's font by its alias, which holds wherever the program is started from.
    EXPECT_STREQ(font->GetFontGroup().fontPath.value.ToAliasText().GetText(), "$enginedata/GUI/Font/F1.fnt");
    EXPECT_STREQ(font->GetTexturePath().ToAliasText().GetText(), "$enginedata/GUI/Font/F1_0.png");

    const std::vector<uint8_t> bytes = SaveScene(*scene);
    const std::string utf8 = u8"한국어 텍스트 OK";
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(utf8), std::string::npos) << "stored as UTF-8";
    // The path and the glyph count are copied out now, because the font they come from goes with
    // the children removed below.
    const std::string fontPath = font->GetFontGroup().fontPath.value.GetFullPath().GetText();
    const int glyphCount = font->GetGlyphTable()->GetGlyphCount();
    // The loaded objects keep the stored ids: the originals go first.
    scene->RemoveAllChildren();

    std::unique_ptr<Container> fresh(new Container);
    fresh->SetRootContainer(fresh.get());
    Tovra::FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    Tovra::FileIO::Archive ar(&memory);
    ASSERT_TRUE(fresh->Load(ar));
    // Runs after the whole tree is read; the text, the font link and the glyph table are checked
    // only after it.
    fresh->OnLoaded();
    ASSERT_EQ(fresh->GetChildCount(), 1);
    Container* loadedHolder = fresh->GetChild(0);
    EXPECT_STREQ(loadedHolder->GetName().GetText(), "Label");
    auto* loaded = Tovra::Gui::GetComponent<EGuiLabel>(loadedHolder);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetText(), text);
    ASSERT_EQ(loadedHolder->GetChildCount(), 1);
    auto* loadedFont = Tovra::Gui::GetComponent<EGuiFont>(loadedHolder->GetChild(0));
    ASSERT_NE(loadedFont, nullptr);
    // The link must lead to the font loaded beside the label, found here as the holder's only
    // child.
    EXPECT_EQ(loaded->GetFont(), loadedFont);
    EXPECT_EQ(loadedFont->GetFontGroup().fontPath.value.GetFullPath().GetText(), fontPath);
    EXPECT_EQ(loadedFont->GetGlyphTable()->GetGlyphCount(), glyphCount);
    EXPECT_GT(loadedFont->GetGlyphTable()->GetGlyphCount(), 100);
    fresh->RemoveAllChildren();
}

}  // namespace

// The pointer's ray cast adds a label's corners to its collider's box: a text still to fit is
// fitted first, as for the listed corners, and both give the same box.
TEST_F(GuiLabelApi, CornersAddedToABoxFitTheTextFirst) {
    EGuiLabel* label = s.AddLabel(font, 120, 40, u"AB");
    label->GetMainGroup()->SetLocalPosition(30.0f, 10.0f, 0.0f);
    // A new material or size leaves the text to fit at the next use.
    label->SetWidth(160);
    // Makes sure there is a fit outstanding, as otherwise the check after AddWorldCorners would
    // prove nothing.
    ASSERT_TRUE(label->MustFitText());
    Tovra::Geometry::BoundingBox added;
    added.Reset();
    // Called before GetWorldCorners, which fits the text as well and would hide a missing fit
    // here.
    label->AddWorldCorners(added);
    EXPECT_FALSE(label->MustFitText());
    Tovra::Geometry::BoundingBox listed;
    listed.Reset();
    for (const Tovra::Math3D::Vector3& corner : label->GetWorldCorners()) {
        listed.AddPoint(corner);
    }
    EXPECT_EQ(added.min, listed.min);
    EXPECT_EQ(added.max, listed.max);
    // The box is centred on the position (30, 10): half of 160 gives x from 30 - 80 = -50 to 30 +
    // 80 = 110, and half of 40 gives y from -10 to 30. The old width of 120 would give x from -30
    // to 90.
    EXPECT_EQ(added.min, Tovra::Math3D::Vector3(-50, -10, 0));
    EXPECT_EQ(added.max, Tovra::Math3D::Vector3(110, 30, 0));
}
