// The engine functions of the GUI widgets: the class tests through the widget chain (a label is a
// widget, a button is not, a slider is a progress bar), the text forms of the label text, texture
// paths and part links, and the failure values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Container.h"
#include "LibraryTestSupport.h"
#include "SceneApiTestSupport.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/EngineNames.h"
#include "script/QXInterfaceApi.h"

namespace {

using SceneApiTest::Floats;
using SceneApiTest::High;
using SceneApiTest::LookupLine;
using SceneApiTest::Low;
using SceneApiTest::Utf8;
using ScriptLibraryTest::LibraryLog;
using Tovra::Component::Container;
namespace EngineNames = Tovra::EngineNames;

// The counter's address comes in as the untyped first argument and is also what the tests pass to
// Remove() later. The changed value itself is not looked at, so one counter can serve several
// properties.
bool CountWidgetChange(void* counter, Tovra::Component::TypeBase*) {
    ++*static_cast<int*>(counter);
    return true;
}

class GuiWidgetApiTest : public ::testing::Test {
protected:
    void SetUp() override { gui.reset(new GuiWidgetTest::GuiWidgetScene); }
    void TearDown() override { gui.reset(); }
    // Creates a scene object under the given parent and adds the component by class name. The cast
    // is unchecked, so the template type must match the name. The tests use the result without
    // ever deleting it.
    template <class Component>
    Component* Make(Tovra::BasicType::InternString className, Container* parent = nullptr) {
        Container* object = gui->scene.Child(parent);
        return static_cast<Component*>(object->CreateComponent(className));
    }

    // Made anew for each test and dropped in TearDown(), so components made in one test must not
    // be kept for another.
    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui;
};

}  // namespace

// Writes five widget properties through the script functions using a label's id, then reads them
// back through the script functions and, for the width, through the label itself.
TEST_F(GuiWidgetApiTest, ALabelsIdWorksWithEveryWidgetFunction) {
    auto* label = Make<Tovra::Gui::EGuiLabel>(EngineNames::EGuiLabel);
    ASSERT_NE(label, nullptr);
    const uint32_t low = Low(label), high = High(label);
    int changes = 0;
    Tovra::Gui::EGuiWidgetPropertyUI& group = label->GetWidgetGroup();
    // All five properties report to the same counter, so after one call of each setter it has to
    // stand at five.
    for (Tovra::Component::TypeBase* value : std::vector<Tovra::Component::TypeBase*>{
             &group.width, &group.height, &group.depth, &group.colors, &group.aspectSource}) {
        value->changed.Add(&changes, &CountWidgetChange);
    }
    LibraryLog log;
    ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_SetWidth(low, high, 321);
    ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_SetHeight(low, high, 45);
    // A negative depth shows that the value crosses as a signed number in both directions.
    ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_SetDepth(low, high, -3);
    ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_SetColors(low, high, 0.25f, 0.5f, 0.75f, 0.5f);
    ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_SetAspectSource(low, high, 2);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetWidth(low, high), 321);
    EXPECT_EQ(label->GetWidth(), 321);
    EXPECT_EQ(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetHeight(low, high), 45);
    EXPECT_EQ(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetDepth(low, high), -3);
    EXPECT_EQ(Floats(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetColors(low, high)),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetAspectSource(low, high), 2);
    EXPECT_EQ(log.Count("Script Lookup"), 0);
    // The counter is a local variable while the label lives on until TearDown(). The callbacks
    // have to be removed before the counter goes out of scope, or a later change would write to a
    // dead address.
    for (Tovra::Component::TypeBase* value : std::vector<Tovra::Component::TypeBase*>{
             &group.width, &group.height, &group.depth, &group.colors, &group.aspectSource}) {
        value->changed.Remove(&changes);
    }
}

// The button has a valid id but is not in the widget chain, so the widget getter answers 0 and
// logs one lookup line, while the button's own functions accept the same id.
TEST_F(GuiWidgetApiTest, AButtonIsNoWidget) {
    auto* button = Make<Tovra::Gui::EGuiButton>(EngineNames::EGuiButton);
    ASSERT_NE(button, nullptr);
    LibraryLog log;
    EXPECT_EQ(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetWidth(Low(button), High(button)), 0);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{LookupLine(button->GetId(), "EGuiWidgetPropertyUI", "GetWidth")});
    // Its own functions take it.
    ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_SetTweenClickType(Low(button), High(button), 3);
    EXPECT_EQ(ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_GetTweenClickType(Low(button), High(button)), 3);
    ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_SetTweenHoverType(Low(button), High(button), 2);
    EXPECT_EQ(button->GetButtonGroup().tweenHoverType.value, 2);
    ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_SetPressed(Low(button), High(button), u"enginedata/GUI/none.png");
    Tovra::BasicType::String pressed;
    // The getter is compared with the property's own text form and not with the text passed in,
    // since the two need not be equal. Only the file name is required to survive.
    button->GetButtonGroup().pressed.ToString(pressed);
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_GetPressed(Low(button), High(button))),
              pressed.GetText());
    EXPECT_NE(std::string(pressed.GetText()).find("none.png"), std::string::npos);
    // The one line is still that of the refused GetWidth; the button calls after it added none.
    EXPECT_EQ(log.Count("Script Lookup"), 1);
}

// Goes through alpha, value and the two part links with a slider's id. The parts are children of
// the slider's own object, and each carries a texture.
TEST_F(GuiWidgetApiTest, ASlidersIdWorksWithTheFourProgressBarFunctions) {
    auto* slider = Make<Tovra::Gui::EGuiSlider>(EngineNames::EGuiSlider);
    ASSERT_NE(slider, nullptr);
    const uint32_t low = Low(slider), high = High(slider);
    Container* fill = gui->scene.Child(slider->owner);
    // The name is given because the getter shows it: the link reads back as "Fill(" plus the id
    // and a closing bracket.
    fill->Rename("Fill");
    auto* fillTexture =
        static_cast<Tovra::Gui::EGuiTexture*>(fill->CreateComponent(EngineNames::EGuiTexture));
    Container* back = gui->scene.Child(slider->owner);
    static_cast<void>(back->CreateComponent(EngineNames::EGuiTexture));

    LibraryLog log;
    ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_SetAlpha(low, high, 0.25f);
    // 0.25 and 0.5 are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetAlpha(low, high), 0.25f);
    ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_SetValue(low, high, 0.5f);
    EXPECT_EQ(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetValue(low, high), 0.5f);

    // An empty part has no component.
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetForward(low, high)), "0 - unknown");
    const std::string fillId = std::to_string(fill->GetId());
    const std::u16string fillText = SceneApiTest::Wide(fillId);
    // The setter gets the bare id and the getter answers with name and id, so the text that comes
    // out differs from the text that went in.
    ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_SetForward(low, high, fillText.c_str());
    EXPECT_EQ(slider->GetForeground(), fillTexture) << "the change list links the object's texture";
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetForward(low, high)),
              "Fill(" + fillId + ")");
    // No object has the name "Anything"; the link is still made, because the number in the
    // brackets decides.
    const std::u16string backText = SceneApiTest::Wide("Anything(" + std::to_string(back->GetId()) + ")");
    ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_SetBack(low, high, backText.c_str());
    EXPECT_EQ(slider->GetBarGroup().back.id, back->GetId());
    EXPECT_EQ(log.Count("Script Lookup"), 0);

    // Deleted, the foreground is unknown again.
    slider->owner->RemoveChildAt(slider->owner->FindChildIndex(fill));
    // Removing the child only queues its deletion, so the queue is emptied before the link is read
    // again. The fill pointers must not be used after this.
    Container::FlushDeferredDeletes();
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetForward(low, high)), "0 - unknown");
}

// Covers the text forms a link may take: a bare number, a number in brackets after any name or
// none, and texts that clear the link. In the last case the bracketed number wins over the leading
// 9, and it is the largest 64-bit value, so nothing may be cut to 32 bits.
TEST_F(GuiWidgetApiTest, TheBackSetterReadsTheIdWhateverTheNameAndClearsWithoutANumber) {
    auto* bar = Make<Tovra::Gui::EGuiProgressBar>(EngineNames::EGuiProgressBar);
    ASSERT_NE(bar, nullptr);
    const struct {
        const char16_t* text;
        uint64_t id;
    } cases[] = {
        {u"Name(123)", 123},
        {u"123", 123},
        {u"Other name(123)", 123},
        {u"(77)", 77},
        {u"unknown", 0},
        {u"0 - unknown", 0},
        {u"", 0},
        {u"9(18446744073709551615)", 18446744073709551615ULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        // Starts from 5, which none of the cases expects, so an id left unchanged can't pass for a
        // correct one, not even where the result is 0.
        bar->GetBarGroup().back.id = 5;
        int changes = 0;
        bar->GetBarGroup().back.changed.Add(&changes, &CountWidgetChange);
        ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_SetBack(Low(bar), High(bar), c.text);
        EXPECT_EQ(bar->GetBarGroup().back.id, c.id);
        // One notification per set, for clearing as well as for linking.
        EXPECT_EQ(changes, 1);
        // The counter ends with this pass of the loop, so its callback has to go first.
        bar->GetBarGroup().back.changed.Remove(&changes);
    }
}

TEST_F(GuiWidgetApiTest, LabelTextAndTexturePathCrossUnchanged) {
    auto* label = Make<Tovra::Gui::EGuiLabel>(EngineNames::EGuiLabel);
    ASSERT_NE(label, nullptr);
    // Mixes Latin, Korean and punctuation characters that take one, two or three bytes in UTF-8,
    // while the script side passes UTF-16. A conversion that drops or cuts a character changes the
    // result.
    const std::u16string text = u"Gr\u00fc\u00dfe, \uc138\uacc4 \u2014 ok";
    ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_SetText(Low(label), High(label), text.c_str());
    // The returned pointer is turned into a string first, so that the characters are compared and
    // not the addresses.
    EXPECT_EQ(std::u16string(ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_GetText(Low(label), High(label))), text);
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the letter e would become part of the escape before it.
    EXPECT_STREQ(label->GetLabelGroup().text.value.GetText(),
                 "Gr\xc3\xbc\xc3\x9f"
                 "e, \xec\x84\xb8\xea\xb3\x84 \xe2\x80\x94 ok");
    ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_SetFontSize(Low(label), High(label), 18);
    EXPECT_EQ(ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_GetFontSize(Low(label), High(label)), 18);

    auto* texture = Make<Tovra::Gui::EGuiTexture>(EngineNames::EGuiTexture);
    ASSERT_NE(texture, nullptr);
    ENG_CAPI_EGuiTextureEGUITexturePropertyUI_SetPixelPerfect(Low(texture), High(texture), 7);
    // The setter was given 7 and the getter answers 1, so the property keeps only whether it is
    // on, not the number.
    EXPECT_EQ(ENG_CAPI_EGuiTextureEGUITexturePropertyUI_GetPixelPerfect(Low(texture), High(texture)), 1);
    ENG_CAPI_EGuiTextureEGUITexturePropertyUI_SetBorder(Low(texture), High(texture), 1, 2, 3, 4);
    // Four different values, so a swapped side would show.
    EXPECT_EQ(Floats(ENG_CAPI_EGuiTextureEGUITexturePropertyUI_GetBorder(Low(texture), High(texture))),
              (std::vector<float>{1, 2, 3, 4}));
    ENG_CAPI_EGuiTextureEGUITexturePropertyUI_SetTextureFile(Low(texture), High(texture),
                                                             u"enginedata/GUI/missing-picture.png");
    Tovra::BasicType::String path;
    texture->GetTextureGroup().textureFile.ToString(path);
    EXPECT_NE(std::string(path.GetText()).find("missing-picture.png"), std::string::npos);
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiTextureEGUITexturePropertyUI_GetTextureFile(Low(texture), High(texture))),
              path.GetText());
}

// Each call must fail by itself with a value the script can use, and leave exactly one line in the
// log.
TEST_F(GuiWidgetApiTest, AnUnknownIdGivesTheFailureValuesAndChangesNothing) {
    // The number needs both halves: the high part is 0x7FFFF and the low part 0xFFF54321. The
    // logged id matches only if the two are joined again correctly.
    const uint64_t unknown = 0x7FFFFFFF54321ULL;
    const uint32_t low = static_cast<uint32_t>(unknown);
    const uint32_t high = static_cast<uint32_t>(unknown >> 32);
    LibraryLog log;
    EXPECT_EQ(Floats(ENG_CAPI_EGuiTextureEGUITexturePropertyUI_GetBorder(low, high)),
              (std::vector<float>{0, 0, 0, 0}));
    // The failure colour is not all zeros: its last value is 1, unlike the border above.
    EXPECT_EQ(Floats(ENG_CAPI_EGuiWidgetEGuiWidgetPropertyUI_GetColors(low, high)),
              (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_GetText(low, high)), "");
    // An unknown id gives an empty text, whereas a valid progress bar with an empty link gives "0
    // - unknown". A script can tell the two apart.
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiProgressBarEGuiProgressBarPropertyUI_GetForward(low, high)), "");
    EXPECT_EQ(Utf8(ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_GetNormal(low, high)), "");
    ENG_CAPI_EGuiTextureEGUITexturePropertyUI_SetBorder(low, high, 1, 2, 3, 4);
    // A setter returns nothing, so its log line is the only trace of the failure. The lines come
    // in the order of the calls and carry the name of the property group, not of the class.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             LookupLine(unknown, "EGUITexturePropertyUI", "GetBorder"),
                             LookupLine(unknown, "EGuiWidgetPropertyUI", "GetColors"),
                             LookupLine(unknown, "EGuiLabelPropertyUI", "GetText"),
                             LookupLine(unknown, "EGuiProgressBarPropertyUI", "GetForward"),
                             LookupLine(unknown, "EGuiButtonPropertyUI", "GetNormal"),
                             LookupLine(unknown, "EGUITexturePropertyUI", "SetBorder"),
                         }));
}
