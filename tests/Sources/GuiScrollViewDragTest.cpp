// The scroll view driven through the pointer as the program drives it: a drag scroll view on a
// widget two levels below the view's object forwards the press and the drag steps; the view
// follows the pointer on its drag plane, gathers momentum, softens beyond the edges, pulls the
// content back on release (spring, snap or at every step) and coasts after the release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiPointerTestSupport.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSpringMotion.h"

using namespace Tovra;
using namespace GuiPointerTest;
using Component::Container;
using Gui::EGuiScrollView;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

Scene::TransformGroup* GroupOf(Container* c) {
    return static_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

// What the view held just before and just after one drag step reached the drag scroll view.
struct DragStep {
    Vector3 momentumBefore;
    Vector3 momentumAfter;
    float xBefore = 0.0f;
    float xAfter = 0.0f;
    float yAfter = 0.0f;
};

class GuiScrollViewDragTest : public ::testing::Test, public PointerScene {
protected:
    // The view's object holds a 100 x 100 clip rectangle at the origin; below it a plain
    // container, and below that the 300 x 100 widget with a collider and a drag scroll view
    // between two recorders. The content overhangs the clip rectangle by 100 on each side.
    void SetUp() override {
        AddCamera();
        panel = gui.AddPanel(nullptr, Gui::ClipConstrainButDontClip);
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        object = panel->owner;
        view = new EGuiScrollView;
        object->AddComponent(view);
        Container* middle = gui.scene.Child(object);
        widget = gui.AddWidget(middle, 300, 100)->owner;
        widget->CreateComponent(EngineNames::EGuiCollider);
        widget->AddComponent(new Recorder("pre", &log, &hook));
        drag = new Gui::EGuiDragScrollView;
        widget->AddComponent(drag);
        widget->AddComponent(new Recorder("post", &log, &hook));
        hook = [this](const std::string& event) {
            if (event.rfind("pre:OnDrag(", 0) == 0) {
                steps.emplace_back();
                steps.back().momentumBefore = view->momentum;
                steps.back().xBefore = X();
            } else if (event.rfind("post:OnDrag(", 0) == 0 && !steps.empty()) {
                steps.back().momentumAfter = view->momentum;
                steps.back().xAfter = X();
                steps.back().yAfter = GroupOf(object)->transform.position.value.y;
            }
        };
        MoveTo(100, 50);
        Frame();
        Frame();
    }
    float X() { return GroupOf(object)->transform.position.value.x; }
    // Presses at the pointer, then moves it by (dx, dy) pixels once per frame, the given times.
    void PressAndDrag(int dx, int dy, int times, int x = 100, int y = 50) {
        MoveTo(x, y);
        Frame();
        Down();
        Frame();
        for (int i = 1; i <= times; ++i) {
            MoveTo(x + dx * i, y + dy * i);
            Frame();
        }
    }
    // The content's left edge on the clip rectangle's left edge: the view's object at x 100.
    void AlignLeftEdges() {
        view->ScrollToFraction(0, 0, false);
        // Many small coasting moves leave float drift between the position and the clip offset.
        ASSERT_NEAR(X(), 100.0f, 0.05f);
    }

    Gui::EGuiPanel* panel = nullptr;
    Container* object = nullptr;
    EGuiScrollView* view = nullptr;
    Container* widget = nullptr;
    Gui::EGuiDragScrollView* drag = nullptr;
    std::vector<DragStep> steps;
};

}  // namespace

TEST_F(GuiScrollViewDragTest, TheDragScrollViewTwoLevelsBelowFindsTheView) {
    EXPECT_EQ(drag->GetView(), view);
    EXPECT_EQ(drag->GetActiveView(), view);
    EXPECT_TRUE(drag->IsSearched());
}

TEST_F(GuiScrollViewDragTest, AFreshHorizontalViewIgnoresAVerticalDrag) {
    ASSERT_EQ(view->GetScrollGroup().movement.value, Gui::MovementHorizontal);
    ASSERT_EQ(view->GetScrollGroup().dragEffect.value, Gui::DragEffectMomentumAndSpring);
    PressAndDrag(0, 10, 3);
    ASSERT_EQ(steps.size(), 3u) << "the drag steps reach the view";
    EXPECT_TRUE(view->pressed);
    EXPECT_EQ(GroupOf(object)->transform.position.value, Vector3(0, 0, 0));
    EXPECT_EQ(view->momentum, Vector3(0, 0, 0));
    Up();
    Frame();
    EXPECT_FALSE(view->pressed);
    EXPECT_EQ(GroupOf(object)->transform.position.value, Vector3(0, 0, 0));
}

TEST_F(GuiScrollViewDragTest, ATenUnitStepFromRestGivesMomentumAndFollowsThePointer) {
    PressAndDrag(10, 0, 2);
    ASSERT_EQ(steps.size(), 2u);
    // The smooth start measures from the press: the step that starts the drag moves nothing.
    EXPECT_EQ(steps[0].xAfter, 0.0f);
    EXPECT_EQ(steps[0].momentumAfter, Vector3(0, 0, 0));
    EXPECT_EQ(steps[1].momentumBefore, Vector3(0, 0, 0));
    EXPECT_NEAR(steps[1].momentumAfter.x, 2.345f, 1e-4f);
    EXPECT_EQ(steps[1].momentumAfter.y, 0.0f);
    EXPECT_NEAR(steps[1].xAfter, 10.0f, 1e-3f) << "one pixel is one unit";
    // The clip window stays where it was.
    EXPECT_NEAR(panel->clipOffset.x, -10.0f, 1e-3f);
}

TEST_F(GuiScrollViewDragTest, BeyondTheEdgeAStepMovesHalfAndHalvesTheMomentum) {
    AlignLeftEdges();
    PressAndDrag(10, 0, 3);
    ASSERT_EQ(steps.size(), 3u);
    // Inside: the whole step.
    EXPECT_NEAR(steps[1].xAfter - steps[1].xBefore, 10.0f, 1e-3f);
    // 10 units beyond the left edge: half the step and half the momentum.
    const DragStep& soft = steps[2];
    EXPECT_NEAR(soft.xAfter - soft.xBefore, 5.0f, 1e-3f);
    const float m = soft.momentumBefore.x;
    EXPECT_NEAR(soft.momentumAfter.x, ((m + 3.5f) * 0.67f + m * 0.33f) * 0.5f, 1e-4f);

    view->softEdges = false;
    MoveTo(140, 50);
    Frame();
    EXPECT_NEAR(steps.back().xAfter - steps.back().xBefore, 10.0f, 1e-3f) << "without soft edges";
}

TEST_F(GuiScrollViewDragTest, ReleaseBeyondTheLeftEdgeByDragEffect) {
    struct Case {
        int effect;
        bool keepInsideWhileDragging;
    };
    for (const Case& c : {Case{Gui::DragEffectMomentumAndSpring, true}, Case{Gui::DragEffectNone, false},
                          Case{Gui::DragEffectMomentum, true}}) {
        SCOPED_TRACE(c.effect);
        view->GetScrollGroup().dragEffect.value = c.effect;
        view->keepInsideWhileDragging = c.keepInsideWhileDragging;
        if (auto* spring = Gui::GetComponent<Gui::EGuiSpringPanel>(object)) {
            spring->SetEnabled(false);
        }
        AlignLeftEdges();
        steps.clear();
        PressAndDrag(10, 0, 3);
        ASSERT_EQ(steps.size(), 3u);
        if (c.effect == Gui::DragEffectMomentum) {
            // Pulled back inside at every step.
            for (const DragStep& step : steps) {
                EXPECT_NEAR(step.xAfter, 100.0f, 1e-3f);
            }
        } else {
            EXPECT_GT(X(), 110.0f) << "dragged beyond the edge";
        }
        Up();
        Frame();
        auto* spring = Gui::GetComponent<Gui::EGuiSpringPanel>(object);
        if (c.effect == Gui::DragEffectMomentumAndSpring) {
            ASSERT_NE(spring, nullptr);
            EXPECT_TRUE(spring->IsEnabled());
            EXPECT_EQ(spring->strength, 8.0f);
            EXPECT_EQ(spring->target.x, 100.0f) << "the restricted, rounded position";
            EXPECT_GT(X(), 100.0f) << "the spring moves it over the next frames";
            // The momentum still coasts while the spring pulls; both die away.
            for (int i = 0; i < 500 && (spring->IsEnabled() || view->moving); ++i) {
                Frame(16);
            }
            EXPECT_FALSE(spring->IsEnabled());
            EXPECT_NEAR(X(), 100.0f, 1.0f);
        } else {
            EXPECT_TRUE(spring == nullptr || !spring->IsEnabled()) << "no spring";
            EXPECT_NEAR(X(), 100.0f, 1e-3f) << "snapped back at once";
            EXPECT_EQ(view->momentum.x, 0.0f);
        }
        // The clip window never moved.
        EXPECT_NEAR(X() + panel->GetFinalClipRegion().x, 0.0f, 0.05f);
        for (int i = 0; i < 100 && view->moving; ++i) {
            Frame();
        }
    }
}

TEST_F(GuiScrollViewDragTest, WhilePressedLateUpdateOnlyDampensThenTheReleaseCoastsAndStops) {
    std::vector<std::string> notes;
    view->SetNotifyDragBegin([&] { notes.push_back("begin"); });
    view->SetNotifyDragEnd([&] { notes.push_back("end"); });
    view->SetNotifyCoasting([&] {
        if (notes.empty() || notes.back() != "coasting") {
            notes.push_back("coasting");
        }
    });
    view->SetNotifyStopped([&] { notes.push_back("stopped"); });
    PressAndDrag(-10, 0, 2);
    const Vector3 m = view->momentum;
    const float x = X();
    ASSERT_LT(m.x, -1.0f);
    Frame();  // pressed and still: 10 ms of damping at strength 9, no movement
    EXPECT_EQ(X(), x);
    EXPECT_NEAR(view->momentum.x, m.x * std::pow(1.0f - 0.009f, 10.0f), 1e-4f);
    EXPECT_EQ(view->wheelSpeed, 0.0f);

    Up();
    // The World updates the GUI camera and the view in the order of their addresses: the release
    // may reach the view after its LateUpdate of that frame, so the coasting shows by the next one.
    Frame();
    Frame();
    EXPECT_LT(X(), x) << "the content coasts on after the release";
    float last = X();
    int frames = 0;
    while (view->moving && frames < 1000) {
        Frame();
        EXPECT_LE(X(), last);
        last = X();
        ++frames;
    }
    EXPECT_FALSE(view->moving);
    EXPECT_EQ(view->momentum, Vector3(0, 0, 0));
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "end", "coasting", "stopped"}));
}

TEST_F(GuiScrollViewDragTest, TheWheelCoastsAlongTheMovementAxis) {
    drag->OnScroll(2.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.5f) << "delta x 0.25";
    Frame();
    EXPECT_LT(X(), 0.0f) << "a positive wheel moves the content towards -x";
    EXPECT_EQ(GroupOf(object)->transform.position.value.y, 0.0f);
    EXPECT_LT(view->wheelSpeed, 0.5f);
    // A nudge without bars is a wheel step on the allowed axis.
    const Math3D::Vector2 nudge(0.0f, -3.0f);
    drag->OnMoveBy(&nudge);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.0f) << "x of the nudge on a horizontal view";
    view->GetScrollGroup().movement.value = Gui::MovementVertical;
    drag->OnMoveBy(&nudge);
    EXPECT_FLOAT_EQ(view->wheelSpeed, -0.75f);
}
