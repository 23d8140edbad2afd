// The nudge a drag scroll view forwards: from the drag scroll view on the content to its scroll
// view, and from the view to its bars, a scroll bar (a slider) that moves its value by the nudge,
// clamps it and tells the scripts, but only while its own enabled flag is on and its object's
// collider is there and enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTweenTestSupport.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Debugger.h"

using namespace Tovra;

namespace slider_nudge_test {

using Component::Container;
using Gui::EGuiScrollBar;
using Gui::EGuiScrollView;
using Math3D::Vector2;
using Math3D::Vector4;

// The script events the GUI writes to the log ("EGui_<object>_<event>").
class NudgeEventLog : public Debugger::LoggerHandler {
public:
    NudgeEventLog() { Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~NudgeEventLog() override { Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        if (std::string(line).find("OnSlider_value") != std::string::npos)
            lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

class GuiSliderNudgeTest : public ::testing::Test {
protected:
    // A 100 x 100 clip rectangle over content 300 wide with a collider and a drag scroll view,
    // and a horizontal scroll bar with its own collider.
    void SetUp() override {
        // The scripts' events go out through the GUI's World.
        Gui::EGuiGlobals::SetWorld(gui.scene.world);
        Gui::EGuiPanel* panel = gui.AddPanel(nullptr, Gui::ClipConstrainButDontClip);
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        view = new EGuiScrollView;
        panel->owner->AddComponent(view);
        Container* content = gui.AddWidget(panel->owner, 300, 100)->owner;
        content->CreateComponent(EngineNames::EGuiCollider);
        drag = new Gui::EGuiDragScrollView;
        content->AddComponent(drag);
        Container* holder = gui.scene.Child();
        bar = new EGuiScrollBar;
        holder->AddComponent(bar);
        bar->SetForeground(gui.AddWidget(holder, 100, 10));
        collider = static_cast<Gui::EGuiCollider*>(holder->CreateComponent(EngineNames::EGuiCollider));
        view->SetHorizontalBar(bar);
        Frame();
        ASSERT_EQ(drag->GetView(), view) << "the drag scroll view finds the view above it";
        bar->SetValue(0.5f);
        Frame();
    }
    void Frame() {
        clock.counter.counter += 16;
        gui.Frame();
    }
    void Nudge(float x, float y) {
        const Vector2 delta(x, y);
        drag->OnMoveBy(&delta);
    }

    GuiTweenTest::SteppedClock clock;
    GuiWidgetTest::GuiWidgetScene gui;
    EGuiScrollView* view = nullptr;
    Gui::EGuiDragScrollView* drag = nullptr;
    EGuiScrollBar* bar = nullptr;
    Gui::EGuiCollider* collider = nullptr;
};

TEST_F(GuiSliderNudgeTest, TheDragScrollViewsNudgeMovesTheBarClampsItAndTellsTheScripts) {
    NudgeEventLog events;
    Nudge(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.7f);
    Nudge(-1.0f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.01f) << "clamped to its lowest value";
    Nudge(5.0f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    // A horizontal bar takes only x.
    Nudge(0.0f, -0.3f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    ASSERT_EQ(events.lines.size(), 4u);
    EXPECT_NE(events.lines[0].find("_OnSlider_value"), std::string::npos) << events.lines[0];
}

TEST_F(GuiSliderNudgeTest, ABarSwitchedOffOrWithoutAnEnabledColliderIgnoresTheNudge) {
    NudgeEventLog events;
    bar->SetEnabled(false);
    Nudge(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f) << "own enabled flag off";
    bar->SetEnabled(true);
    collider->SetEnabled(false);
    Nudge(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f) << "collider switched off";
    collider->SetEnabled(true);
    Container* holder = bar->owner;
    for (int i = holder->GetComponentCount() - 1; i >= 0; --i) {
        if (holder->GetComponent(i) == collider)
            holder->RemoveComponentAt(i);
    }
    Nudge(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f) << "no collider";
    EXPECT_TRUE(events.lines.empty());
}

}  // namespace slider_nudge_test
