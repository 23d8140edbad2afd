// Image buttons and toggles: the names asked for by pointer state, an image button without a
// sprite below it, and the records of both classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/SceneTestSupport.h"
#include "Sources/GuiSprite.h"
#include "Sources/GuiWidgetContainer.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiImageButton;

namespace {

// Drives an image button by calling its event methods directly and reads back the sprite name it
// last asked for. The fixture makes the button without any sprite; a test adds one below it, sets
// the names and then enables the button, which is when the target is looked up. The order matters,
// because a sprite added after enabling is not the target until the next enabling.
class GuiImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = gui.scene.Child();
        button = static_cast<EGuiImageButton*>(object->CreateComponent(EngineNames::EGuiImageButton));
        ASSERT_NE(button, nullptr);
    }
    // A sprite two levels below the button's object.
    Gui::EGuiSprite* AddSpriteBelow() {
        Container* middle = gui.scene.Child(object);
        Container* leaf = gui.scene.Child(middle);
        return static_cast<Gui::EGuiSprite*>(leaf->CreateComponent(EngineNames::EGuiSprite));
    }
    // Writes the four fields and nothing more; the button asks for a name only when it is enabled
    // or gets an event.
    void Name(const char* normal, const char* hover, const char* pressed, const char* disabled) {
        button->normalSprite = normal;
        button->hoverSprite = hover;
        button->pressedSprite = pressed;
        button->disabledSprite = disabled;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    Container* object = nullptr;
    EGuiImageButton* button = nullptr;
};

}  // namespace

TEST_F(GuiImageButtonTest, FourEmptyNamesNeverChangeTheTarget) {
    Gui::EGuiSprite* sprite = AddSpriteBelow();
    button->OnEnable();
    ASSERT_EQ(button->GetTarget(), sprite);
    // With all four names empty there is nothing to fill from, so every event below must go on
    // asking for nothing.
    button->FillEmptyNames();
    for (bool flag : {true, false}) {
        button->OnHover(flag);
        button->OnPress(flag);
        EXPECT_EQ(button->GetRequestedName(), "");
        EXPECT_FALSE(sprite->IsEntryResolved());
    }
}

TEST_F(GuiImageButtonTest, PressingADisabledImageButtonAsksForThePressedNameAndReleasingShowsDisabled) {
    AddSpriteBelow();
    Name("normal", "hover", "pressed", "disabled");
    button->OnEnable();
    EXPECT_EQ(button->GetRequestedName(), "normal");
    button->OnHover(true);
    EXPECT_EQ(button->GetRequestedName(), "hover");
    button->SetEnabled(false);
    button->OnHover(true);
    EXPECT_EQ(button->GetRequestedName(), "hover") << "a disabled button ignores hover";
    // Unlike hover, a press is not held back by the disabled state. The release then chooses by
    // the current state and so asks for the disabled name, not for normal or hover.
    button->OnPress(true);
    EXPECT_EQ(button->GetRequestedName(), "pressed");
    button->OnPress(false);
    EXPECT_EQ(button->GetRequestedName(), "disabled");
}

TEST_F(GuiImageButtonTest, WithoutASpriteBelowItStaysInertAfterBeingEnabled) {
    Name("normal", "hover", "pressed", "disabled");
    // Going off and on again makes a real enabling, which looks for a sprite below and finds none.
    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetTarget(), nullptr);
    // All four names are set here, so the request stays empty because there is no target, not
    // because there was no name to ask for.
    button->OnPress(true);
    button->OnHover(true);
    button->OnPress(false);
    EXPECT_EQ(button->GetRequestedName(), "");
    // A sprite added later is found at the next enabling.
    Gui::EGuiSprite* sprite = AddSpriteBelow();
    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetTarget(), sprite);
}

TEST_F(GuiImageButtonTest, ToggleAndImageButtonRecordsSaveAndLoad) {
    object->CreateComponent(EngineNames::EGuiToggle);
    // Counted after the toggle is added and including whatever the scene gave the object, so no
    // fixed number has to be kept up to date.
    const int count = object->GetComponentCount();
    const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*object);
    Container* fresh = gui.scene.Child();
    ASSERT_TRUE(SceneTest::LoadFromBytes(*fresh, bytes));
    // Equal counts mean that loading neither dropped a component nor added the loaded ones to any
    // that the new object already had.
    ASSERT_EQ(fresh->GetComponentCount(), count);
    EXPECT_NE(Gui::GetComponent<EGuiImageButton>(fresh), nullptr);
    EXPECT_NE(Gui::GetComponent<Gui::EGuiToggle>(fresh), nullptr);
    EXPECT_TRUE(
        Gui::GetComponent<Gui::EGuiToggle>(fresh)->IsKindOf(BasicType::InternString("EGuiWidgetContainer")));
}
