// Button colours: the state tints that follow the pointer, the tween length, disabling back to
// the Normal colour, the cached target widget outliving nothing, and scenes naming the base-only
// classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/SceneTestSupport.h"
#include "Sources/GuiButtonColor.h"
#include "Sources/GuiButtonTestSupport.h"
#include "Sources/GuiModule.h"

using namespace Tovra;
using namespace GuiButtonSupport;
using Gui::EGuiButtonColor;

namespace {

// The colour component targets its own object, so the pointer's object and the tinted widget are
// the same one, and Shown() reads the tint directly.
class ColourScene : public ButtonScene {
public:
    ColourScene() {
        colour = new EGuiButtonColor;
        object->AddComponent(colour);
        colour->SetTargetObject(object);
    }
    EGuiButtonColor* colour = nullptr;
};

}  // namespace

TEST(GuiButtonColorTest, TheStoredStateAgainStartsNoTweenEvenAfterItsColourChanged) {
    ColourScene s;
    s.UseStateColours(s.colour, 0.0f);
    s.colour->SetState(EGuiButtonColor::Hover, false);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kHover));
    // The colour changes from green to yellow while the state stays Hover. SetState with the
    // stored state leaves the shown colour alone, so the widget must still be green.
    s.colour->GetColorGroup().hover.value = Math3D::Color(1.0f, 1.0f, 0.0f, 1.0f);
    s.colour->SetState(EGuiButtonColor::Hover, false);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kHover));
    // The new colour takes effect at the next change of state.
    s.colour->SetState(EGuiButtonColor::Normal, false);
    s.colour->SetState(EGuiButtonColor::Hover, false);
    EXPECT_TRUE(SameColour(s.Shown(), Math3D::Color(1.0f, 1.0f, 0.0f, 1.0f)));
}

TEST(GuiButtonColorTest, ZeroOrNegativeDurationCompletesEveryChangeAtOnceAndAPositiveOneTakesItsTime) {
    for (float duration : {0.0f, -1.0f}) {
        // A new scene for each duration, so a colour left by the first pass cannot satisfy the
        // second.
        ColourScene s;
        s.UseStateColours(s.colour, duration);
        s.colour->SetState(EGuiButtonColor::Pressed, false);
        EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kPressed)) << duration;
        s.colour->SetState(EGuiButtonColor::Disabled, false);
        EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kDisabled)) << duration;
        s.colour->SetState(EGuiButtonColor::Normal, false);
        EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kNormal)) << duration;
    }
    ColourScene s;
    s.UseStateColours(s.colour, 2.0f);
    s.colour->SetState(EGuiButtonColor::Pressed, false);
    // The frames after the first add up against the 2 second tween: 500 ms leaves the tint between
    // Normal and Pressed, and two more of 1000 ms make 2500 ms, past the end, where the colour
    // must be exactly Pressed.
    s.Frame();
    s.Frame(500);
    EXPECT_FALSE(SameColour(s.Shown(), ButtonScene::kPressed));
    EXPECT_FALSE(SameColour(s.Shown(), ButtonScene::kNormal));
    s.Frame(1000);
    s.Frame(1000);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kPressed));
}

TEST(GuiButtonColorTest, ReleaseElsewhereShowsNormalAndReleaseOverTheHoveredObjectShowsHover) {
    ColourScene s;
    s.UseStateColours(s.colour, 0.0f);
    s.MoveTo(kX, kY);
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Hover);
    s.Down();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Pressed);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kPressed));
    // The pointer leaves with the button still held, so the release happens away from the object
    // and the state falls to Normal, not Hover.
    s.MoveTo(kAwayX, kY);
    s.Frame();
    s.Up();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Normal);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kNormal));

    // The same press again, but released without moving away: the object is still hovered, so
    // Hover follows Pressed directly.
    s.MoveTo(kX, kY);
    s.Frame();
    s.Down();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Pressed);
    s.Up();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Hover);
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kHover));
}

TEST(GuiButtonColorTest, DisablingInHoverOrPressedReturnsTheNormalColourAtOnceAndStopsTheTween) {
    for (int16_t state : {EGuiButtonColor::Hover, EGuiButtonColor::Pressed}) {
        ColourScene s;
        s.UseStateColours(s.colour, 2.0f);
        // This frame initialises the component before its state changes; the last part of the test
        // asserts that one frame is enough.
        s.Frame();
        s.colour->SetState(state, false);
        s.Frame();
        s.Frame(300);
        // Fatal on null, because the tween is dereferenced from here on.
        ASSERT_NE(s.Tween(), nullptr);
        EXPECT_TRUE(s.Tween()->IsEnabled());
        EXPECT_FALSE(SameColour(s.Shown(), ButtonScene::kNormal)) << state;
        // Only about 300 ms of the 2 seconds have run, so the colour is partway to the tint.
        // Disabling has to set the Normal colour itself and also switch the tween off.
        s.colour->SetEnabled(false);
        EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Normal);
        EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kNormal)) << state;
        EXPECT_FALSE(s.Tween()->IsEnabled());
        // Two more seconds would carry a tween that was still running to its end, and the tint
        // would come back over the Normal colour.
        s.Frame(1000);
        s.Frame(1000);
        EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kNormal)) << state;
    }
    ColourScene s;
    s.UseStateColours(s.colour, 2.0f);
    s.Frame();
    // Makes sure the missing tween below comes from the state being Normal already, not from a
    // component that was never initialised.
    ASSERT_TRUE(s.colour->IsInitialised());
    s.colour->SetEnabled(false);
    EXPECT_EQ(s.Tween(), nullptr) << "disabling in Normal starts nothing";
    EXPECT_TRUE(SameColour(s.Shown(), ButtonScene::kNormal));
}

TEST(GuiButtonColorTest, ATargetWidgetDestroyedAfterInitIsNotTouchedWhenTheObjectIsHovered) {
    ColourScene s;
    s.UseStateColours(s.colour, 0.0f);
    // The widget lives in an object of its own, so it can be destroyed while the hovered object
    // and its colour component live on.
    GuiWidgetTest::QuadWidget* other = s.gui.AddWidget(s.gui.AddPanel()->owner, 20, 20);
    Component::Container* target = other->owner;
    s.colour->SetTargetObject(target);
    s.MoveTo(kAwayX, kY);
    s.Frame();
    // Shows that the widget was found before it is destroyed; without this, the null expected
    // later would prove nothing.
    ASSERT_EQ(s.colour->GetTargetWidget(), other);
    for (int i = 0; i < target->GetComponentCount(); ++i) {
        if (target->GetComponent(i) == other) {
            target->RemoveComponentAt(i);  // deletes the widget
            break;
        }
    }
    EXPECT_EQ(s.colour->GetTargetWidget(), nullptr);
    // The state must still follow the pointer with no widget left to tint, and disabling must
    // bring it back to Normal the same way.
    s.MoveTo(kX, kY);
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Hover);
    s.colour->SetEnabled(false);
    EXPECT_EQ(s.colour->GetState(), EGuiButtonColor::Normal);
}

TEST(GuiButtonColorTest, ASceneNamingABaseOnlyClassSkipsItsRecordAndLoadsTheRest) {
    Gui::EGuiModuleInit();
    for (const char* name : {"EGuiButtonColor", "EGuiWidgetContainer"}) {
        // Reports whatever class name it is given, so the saved scene holds a record under a
        // base-only name without an object of that class being made.
        class Named : public Component::ContainerComponent {
        public:
            explicit Named(const char* text) : className(text) {}
            BasicType::InternString GetClassName() const override { return className; }
            BasicType::InternString className;
        };
        std::unique_ptr<Component::Container> scene(SceneTest::NewRoot());
        scene->CreateComponent(SceneTest::ValueComponent::ClassName());
        scene->AddComponent(new Named(name));
        auto* after = static_cast<SceneTest::ValueComponent*>(
            scene->CreateComponent(SceneTest::ValueComponent::ClassName()));
        after->values.number.value = 55;
        const std::vector<uint8_t> bytes = SceneTest::SaveToBytes(*scene);

        SceneTest::LogCapture log;
        std::unique_ptr<Component::Container> fresh(SceneTest::NewRoot());
        // Loading reports failure although the other components arrive, so false here means a
        // partial scene, not an empty one.
        EXPECT_FALSE(SceneTest::LoadFromBytes(*fresh, bytes)) << name;
        EXPECT_EQ(log.CountAlerts(std::string("Cannot Create ") + name + ". Check the engine version."), 1);
        EXPECT_EQ(log.CountLines("was partial"), 1) << name;
        // Three components were saved and the middle one is dropped, so the last moves from index
        // 2 to 1. Its 55 shows that reading resumed at the right place after the skipped record.
        ASSERT_EQ(fresh->GetComponentCount(), 2) << name;
        EXPECT_EQ(static_cast<SceneTest::ValueComponent*>(fresh->GetComponent(1))->values.number.value, 55);
    }
}
