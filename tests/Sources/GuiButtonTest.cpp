// Buttons: clicks through the pointer processing (delegates, then the script event), the ignored
// clicks, enabling through the collider with the buttons below following, the state images on a
// texture target, the record, and the default button of the editor's creator list.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Resource/ResourcePath.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiButtonTestSupport.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiTexture.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using namespace GuiButtonSupport;
using Component::Container;
using Gui::EGuiButton;
using Strings = std::vector<std::string>;

namespace {

// Three images that exist, so that each state can be told from the others by its path.
const char* const kNormalImage = "GUI/Window/Gui_IMG_DC_list_bg.png";
const char* const kHoverImage = "GUI/Font/F1_0.png";
const char* const kDisabledImage = "GUI/ListBox/Button1_3.png";

// Compares only the tail, since the full paths begin with a folder that depends on the machine.
// The length test must come first: with an empty text and a 17 character ending, the subtraction
// would wrap around and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test gets a new scene from the ButtonScene base, built before SetUp puts the button on the
// scene's object.
class GuiButtonTest : public ::testing::Test, public ButtonScene {
protected:
    void SetUp() override {
        button = static_cast<EGuiButton*>(object->CreateComponent(EngineNames::EGuiButton));
        ASSERT_NE(button, nullptr);
        button->SetTargetObject(object);
        // A zero duration lets a state's colour be checked right after SetState; tests that need a
        // running tween set 2 seconds themselves.
        UseStateColours(button, 0.0f);
        collider = Gui::GetComponent<Gui::EGuiCollider>(object);
        // The pointer is parked off the object and two frames are run, so each test starts
        // unhovered and in the Normal state.
        MoveTo(kAwayX, kY);
        Frame();
        Frame();
    }
    // A texture in an object of its own, made the button's target before its first state change.
    Gui::EGuiTexture* UseTextureTarget(EGuiButton* onButton) {
        auto* texture = gui.AddWidget<Gui::EGuiTexture>(gui.AddPanel()->owner, 20, 20);
        texture->SetTexturePath(FileIO::Path::EngineData(kNormalImage).GetFullPath().GetText());
        onButton->SetTargetObject(texture->owner);
        // Init follows SetTexturePath because the group is given no normal image: the path the
        // texture already has is the one expected back in Normal. The pressed image is left empty
        // on purpose, and one test relies on that.
        onButton->Init();
        onButton->GetButtonGroup().hover.value = FileIO::Path::EngineData(kHoverImage);
        onButton->GetButtonGroup().disabled.value = FileIO::Path::EngineData(kDisabledImage);
        return texture;
    }
    // Hides the container argument from the tests. The function is copied into the delegate, but
    // what it captured by reference is not, so the click must happen while the test's locals are
    // alive.
    void AddDelegate(const std::function<void()>& run) {
        Gui::AddDelegate(button->clickDelegates, [run](Container*) { run(); });
    }

    EGuiButton* button = nullptr;
    // Looked up once in SetUp. A test that removes the object's collider must fetch the new one
    // itself, as this pointer is not updated.
    Gui::EGuiCollider* collider = nullptr;
};

}  // namespace

TEST_F(GuiButtonTest, ALeftClickRunsTheDelegatesThenTheScriptsReceiveButtonOnClick) {
    // The delegate writes to the same log as the script component, so one list shows both what ran
    // and in which order.
    AddDelegate([&] {
        scriptLog.push_back("delegate sees " +
                            std::string(EGuiButton::GetCurrentButton() == button ? "button" : "none"));
    });
    MoveTo(kX, kY);
    Frame();
    Click();
    EXPECT_EQ(scriptLog, (Strings{"delegate sees button", "Button_OnClick"}));
    // The current button is set only while the click is being handled, and is cleared again
    // afterwards.
    EXPECT_EQ(EGuiButton::GetCurrentButton(), nullptr);
    // Without delegates the script event is still raised.
    button->clickDelegates.Clear();
    scriptLog.clear();
    Click();
    EXPECT_EQ(scriptLog, (Strings{"Button_OnClick"}));
}

TEST_F(GuiButtonTest, RightAndMiddleClicksRaiseNothing) {
    int runs = 0;
    AddDelegate([&] { ++runs; });
    MoveTo(kX, kY);
    Frame();
    Click(1);
    Click(2);
    // The ids are also set by hand and OnClick called directly, so the button's own check is
    // tested apart from the pointer processing.
    for (int touchId : {-2, -3}) {
        Gui::EventState().currentTouchId = touchId;
        button->OnClick();
    }
    // The event state is shared, not owned by the button, so the idle id is put back before
    // anything else reads it.
    Gui::EventState().currentTouchId = Gui::EGuiEventState::kIdleTouchId;
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(scriptLog.empty());
}

TEST_F(GuiButtonTest, AClickWhileNotEnabledRaisesNothingDelegatesIncluded) {
    int runs = 0;
    AddDelegate([&] { ++runs; });
    // The flag is written directly because SetEnabled would switch the collider as well. It is
    // restored before the collider is turned off, so each of the two refusals has a single cause.
    button->containerGroup.enabled.value = false;
    button->OnClick();
    button->containerGroup.enabled.value = true;
    collider->SetEnabled(false);
    button->OnClick();
    MoveTo(kX, kY);
    Frame();
    Click();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(scriptLog.empty());
    collider->SetEnabled(true);
    // The same delegate runs once everything is enabled, so the zero above came from the refusals
    // and not from a delegate that was never attached.
    button->OnClick();
    EXPECT_EQ(runs, 1);
}

TEST_F(GuiButtonTest, AClickRaisedFromInsideADelegateIsDropped) {
    int runs = 0;
    // The inner OnClick arrives while the outer one is still running its delegates. If it were not
    // dropped, the two would call each other without end; as it is, one run and one script event
    // remain.
    AddDelegate([&] {
        ++runs;
        button->OnClick();
    });
    button->OnClick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scriptLog, (Strings{"Button_OnClick"}));
}

TEST_F(GuiButtonTest, SetEnabledSwitchesTheColliderAndMovesTheActiveButtonsBelow) {
    Gui::EGuiTexture* texture = UseTextureTarget(button);
    Container* below = gui.scene.Child(object);
    auto* belowButton = static_cast<EGuiButton*>(below->CreateComponent(EngineNames::EGuiButton));
    Container* hidden = gui.scene.Child(object);
    auto* hiddenButton = static_cast<EGuiButton*>(hidden->CreateComponent(EngineNames::EGuiButton));
    // With its container switched off, this button is not active, so the change passed down to the
    // children must leave it in Normal.
    hidden->GetInstance().enabled.value = false;

    button->SetEnabled(false);
    EXPECT_FALSE(collider->IsEnabled());
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetState(), EGuiButton::Disabled);
    EXPECT_EQ(belowButton->GetState(), EGuiButton::Disabled);
    EXPECT_EQ(hiddenButton->GetState(), EGuiButton::Normal);
    EXPECT_TRUE(EndsWith(texture->GetTexturePath(), kDisabledImage)) << texture->GetTexturePath();
    EXPECT_TRUE(SameColour(texture->GetColor(), ButtonScene::kDisabled));

    // The child is moved out of Disabled by hand. If the repeated call passed the state down
    // again, the child would return to Disabled and give it away.
    belowButton->SetState(EGuiButton::Normal, false);
    button->SetEnabled(false);
    EXPECT_EQ(belowButton->GetState(), EGuiButton::Normal) << "a repeat does nothing";

    button->SetEnabled(true);
    EXPECT_TRUE(collider->IsEnabled());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(button->GetState(), EGuiButton::Normal);
    EXPECT_TRUE(EndsWith(texture->GetTexturePath(), kNormalImage)) << texture->GetTexturePath();
    // Compared with the button's default colour and not kNormal, because kNormal was given to the
    // scene's own widget and the target is now the texture.
    EXPECT_TRUE(SameColour(texture->GetColor(), button->GetDefaultColor()));
}

TEST_F(GuiButtonTest, OwnFlagOnButColliderOffIgnoresThePointerAndShowsDisabledWhenEnabled) {
    // Switched off behind the button's back, unlike through SetEnabled, so IsEnabled is already
    // false while the stored state is still Normal.
    collider->SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    // A touch is made current for the calls below, so they cannot be ignored merely for lack of
    // one.
    Gui::EventState().currentTouch = &Gui::MouseRecord(0);
    Gui::EventState().currentTouchId = -1;
    button->OnHover(true);
    button->OnPress(true);
    button->OnClick();
    Gui::EventState().currentTouch = nullptr;
    Gui::EventState().currentTouchId = Gui::EGuiEventState::kIdleTouchId;
    EXPECT_EQ(button->GetState(), EGuiButton::Normal);
    EXPECT_TRUE(scriptLog.empty());
    // With 2 seconds set, a colour that matches without any frame in between can only have been
    // applied directly.
    UseStateColours(button, 2.0f);
    button->OnEnable();
    EXPECT_EQ(button->GetState(), EGuiButton::Disabled);
    EXPECT_TRUE(SameColour(Shown(), ButtonScene::kDisabled)) << "at once, despite the tween length";
}

// Asked every frame, the answer follows the object's collider as it is switched, removed, added
// again and replaced, each step after the button was asked once.
TEST_F(GuiButtonTest, IsEnabledFollowsTheColliderOfItsObject) {
    // Goes from the last index down, so a removal does not shift the components still to be
    // visited.
    const auto removeCollider = [this] {
        for (int i = object->GetComponentCount() - 1; i >= 0; --i) {
            if (dynamic_cast<Gui::EGuiCollider*>(object->GetComponent(i)) != nullptr) {
                object->RemoveComponentAt(i);
            }
        }
    };
    // ASSERT_NE leaves by a plain return, so this lambda has to return nothing.
    const auto addCollider = [this](bool enabled) {
        auto* added = static_cast<Gui::EGuiCollider*>(object->CreateComponent(EngineNames::EGuiCollider));
        ASSERT_NE(added, nullptr);
        added->SetEnabled(enabled);
    };
    // The steps build on each other and must run in this order. An object without a collider
    // counts as enabled, hence true after the removal. The replacement removes and adds within one
    // step, so the button is not asked in between and has no chance to notice the gap.
    const struct {
        const char* step;
        std::function<void()> run;
        bool enabled;
    } steps[] = {
        {"as made", [] {}, true},
        {"collider switched off", [this] { collider->SetEnabled(false); }, false},
        {"collider removed", removeCollider, true},
        {"a switched-off collider added", [&] { addCollider(false); }, false},
        {"replaced by a switched-on one", [&] { removeCollider(), addCollider(true); }, true},
        {"that one switched off", [this] { Gui::GetComponent<Gui::EGuiCollider>(object)->SetEnabled(false); },
         false},
    };
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(button->IsEnabled(), s.enabled) << s.step;
    }
}

TEST_F(GuiButtonTest, WithoutAColliderSetEnabledChangesNothing) {
    Container* bare = gui.scene.Child();
    auto* lone = static_cast<EGuiButton*>(bare->CreateComponent(EngineNames::EGuiButton));
    // The collider is what SetEnabled switches; with none on the object, neither the answer of
    // IsEnabled nor the state may change.
    lone->SetEnabled(false);
    EXPECT_TRUE(lone->IsEnabled());
    EXPECT_EQ(lone->GetState(), EGuiButton::Normal);
}

TEST_F(GuiButtonTest, AnEmptyImagePropertyGivesTheTextureAnEmptyPath) {
    Gui::EGuiTexture* texture = UseTextureTarget(button);
    // UseTextureTarget sets no pressed image, so the texture gets an empty path and does not keep
    // the former image. Hover then shows that a later state's image still replaces it.
    button->SetState(EGuiButton::Pressed, false);
    EXPECT_STREQ(texture->GetTexturePath(), "");
    button->SetState(EGuiButton::Hover, false);
    EXPECT_TRUE(EndsWith(texture->GetTexturePath(), kHoverImage)) << texture->GetTexturePath();
}

TEST_F(GuiButtonTest, DisablingAPressedButtonShowsTheDefaultColourAndTheNormalImageAtOnce) {
    Gui::EGuiTexture* texture = UseTextureTarget(button);
    UseStateColours(button, 2.0f);
    // Pressed gets an image other than the normal one, otherwise the return to the normal image
    // could not be seen.
    button->GetButtonGroup().pressed.value = FileIO::Path::EngineData(kHoverImage);
    button->SetState(EGuiButton::Pressed, false);
    Frame();
    Frame(500);
    // After about a quarter of the 2 seconds the tint is under way, so the exact default colour
    // below must come from OnDisable and not from a tween that never started.
    EXPECT_FALSE(SameColour(texture->GetColor(), button->GetDefaultColor()));
    button->OnDisable();
    EXPECT_EQ(button->GetState(), EGuiButton::Normal);
    EXPECT_TRUE(SameColour(texture->GetColor(), button->GetDefaultColor()));
    EXPECT_TRUE(EndsWith(texture->GetTexturePath(), kNormalImage)) << texture->GetTexturePath();
}

TEST_F(GuiButtonTest, TheRecordKeepsTheTargetAndTheGroupValues) {
    button->GetButtonGroup().hover.value = FileIO::Path::EngineData(kHoverImage);
    button->GetButtonGroup().tweenClickType.value = 2;
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    ASSERT_TRUE(button->Save(out));
    memory.Rewind();
    FileIO::Archive in(&memory);
    // The loaded button is added to no container, so the test has to delete it.
    std::unique_ptr<EGuiButton> loaded(static_cast<EGuiButton*>(EGuiButton::Create()));
    ASSERT_TRUE(loaded->Load(in));
    // The target comes back as the very same live container, not as a copy of it.
    EXPECT_EQ(loaded->GetTargetObject(), object);
    EXPECT_TRUE(loaded->GetButtonGroup().hover.value.Compare(FileIO::Path::EngineData(kHoverImage)));
    EXPECT_EQ(loaded->GetButtonGroup().tweenClickType.value, 2);
    // This colour was set in SetUp, so the check covers the values of the colour group beside
    // those of the button's own group.
    EXPECT_TRUE(SameColour(loaded->GetColorGroup().hover.value, ButtonScene::kHover));
}

TEST_F(GuiButtonTest, ANewerRecordFailsNamingItsSourceAndLine) {
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    // The qualified call writes only the base part of the record. The 2 that follows stands where
    // the colour part's version is read, so loading gets through the base and then fails there,
    // with an error naming the colour source and not the button's.
    ASSERT_TRUE(button->RigidMesh::Save(out));
    Component::ArchiveFields::WriteU16(out, 2);
    memory.Rewind();
    FileIO::Archive in(&memory);
    std::unique_ptr<EGuiButton> loaded(static_cast<EGuiButton*>(EGuiButton::Create()));
    EXPECT_FALSE(loaded->Load(in));
    EXPECT_NE(std::string(in.GetErrorText().GetText()).find("Sources\\EGuiButtonColor Line 310"),
              std::string::npos)
        << in.GetErrorText().GetText();
}

TEST_F(GuiButtonTest, TheDefaultButtonHasItsPartsAndSendsButtonOnClick) {
    // The engine's folders are named as at program start.
    Resource::ResourcePath::Instance();
    Container* panel = gui.AddPanel()->owner;
    Container* made = EGuiButton::CreateButtonContainer(panel);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName().GetText(), "Button");
    // Counting the components, where a lookup would do, also catches a part that was added twice.
    EXPECT_EQ(Gui::GetComponents<EGuiButton>(made).size(), 1u);
    EXPECT_EQ(Gui::GetComponents<Gui::EGuiCollider>(made).size(), 1u);
    auto* texture = Gui::GetComponent<Gui::EGuiTexture>(made);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 200);
    EXPECT_EQ(texture->GetHeight(), 100);
    EXPECT_EQ(texture->GetDepth(), 1);
    EXPECT_TRUE(EndsWith(texture->GetTexturePath(), "enginedata/GUI/ListBox/Button1_1.png"))
        << texture->GetTexturePath();
    EXPECT_TRUE(std::ifstream(texture->GetTexturePath()).good()) << "the image is one of the engine's files";
    EXPECT_EQ(made->GetInstance().layer.value, 8);
    // Fatal, because the child at index 0 is used next.
    ASSERT_EQ(made->GetChildCount(), 1);
    Container* labelObject = made->GetChild(0);
    EXPECT_STREQ(labelObject->GetName().GetText(), "Label");
    auto* label = Gui::GetComponent<Gui::EGuiLabel>(labelObject);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDepth(), 2);
    EXPECT_EQ(label->GetText(), u"버튼");
    EXPECT_EQ(Gui::GetComponent<Gui::EGuiCollider>(labelObject), nullptr) << "the caption takes no clicks";
    auto* madeButton = Gui::GetComponent<EGuiButton>(made);
    EXPECT_TRUE(EndsWith(madeButton->GetButtonGroup().hover.value.GetFullPath().GetText(),
                         "enginedata/GUI/ListBox/Button1_2.png"));

    // The old object is out of the way: only the new button is under the pointer.
    object->GetInstance().enabled.value = false;
    // The click goes through the real pointer processing, so it reaches the script only if the new
    // button's own collider takes the pointer.
    MoveTo(100, 50);
    Frame();
    Frame();
    Click();
    EXPECT_EQ(scriptLog, (Strings{"Button_OnClick"}));
}

TEST_F(GuiButtonTest, PointerOverAndOutTellTheScriptsAndChangeTheStateOnlyWhenHighlightingDrags) {
    button->PointerOver();
    button->PointerOut();
    EXPECT_EQ(scriptLog, (Strings{"Button_OnOver", "Button_OnOut"}));
    EXPECT_EQ(button->GetState(), EGuiButton::Normal) << "no current touch: the events alone";
    // With the flag set, the same two calls change the state even though there is still no current
    // touch: over gives Pressed, out gives Normal.
    button->dragHighlight = true;
    button->PointerOver();
    EXPECT_EQ(button->GetState(), EGuiButton::Pressed);
    EXPECT_TRUE(SameColour(Shown(), ButtonScene::kPressed));
    button->PointerOut();
    EXPECT_EQ(button->GetState(), EGuiButton::Normal);
    // Disabled: the events still go out, the state stays.
    collider->SetEnabled(false);
    button->PointerOver();
    EXPECT_EQ(button->GetState(), EGuiButton::Normal);
    // Two events from the first pair, two from the highlighted pair and one from the disabled call
    // make five.
    EXPECT_EQ(scriptLog.size(), 5u);
}
