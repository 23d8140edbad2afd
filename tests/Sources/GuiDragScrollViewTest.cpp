// The drag scroll view: which scroll view it finds and when it searches again, the press it
// releases when disabled, the events it forwards, and nothing at all without a view above.
#include <gtest/gtest.h>

#include <string>

#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/EngineNames.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiDragScrollView;
using Gui::EGuiScrollView;
using Math3D::Vector2;
using Math3D::Vector4;

namespace {

// The tests call the drag component's event methods directly, in place of a real pointer, and read
// the effect from the scroll view's pressed and wheelSpeed. gui.Frame() comes before the events
// because the component takes up its view when it starts.
class GuiDragScrollViewTest : public ::testing::Test {
protected:
    // A scroll view over a 100 x 100 clip rectangle with 300 x 100 content.
    EGuiScrollView* AddView() {
        // The content is wider than the clip rectangle, 300 against 100, but exactly as high, so
        // there is something to scroll only along x.
        Gui::EGuiPanel* panel = gui.AddPanel(nullptr, Gui::ClipConstrainButDontClip);
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        auto* view = new EGuiScrollView;
        panel->owner->AddComponent(view);
        gui.AddWidget(panel->owner, 300, 100);
        return view;
    }
    // A widget two levels below the parent with a drag scroll view; answers the widget's object.
    Container* AddDraggingWidget(Container* parent) {
        // The container in between keeps the view off the direct parent, so the search has to
        // climb from the item past middle to reach it.
        Container* middle = gui.scene.Child(parent);
        Container* item = gui.AddWidget(middle, 40, 40)->owner;
        drag = static_cast<EGuiDragScrollView*>(item->CreateComponent(EngineNames::EGuiDragScrollView));
        return item;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    // Null until AddDraggingWidget sets it; a second call would overwrite it.
    EGuiDragScrollView* drag = nullptr;
};

}  // namespace

// AddDraggingWidget casts the created component without a check. This test proves that the class
// name really yields the type the other tests rely on.
TEST_F(GuiDragScrollViewTest, RegisteredByClassNameAsAGuiObject) {
    Container* item = AddDraggingWidget(nullptr);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->owner, item);
    EXPECT_TRUE(drag->IsKindOf(BasicType::InternString("EGuiDragScrollView")));
    EXPECT_TRUE(drag->IsKindOf(BasicType::InternString("EGuiBaseObject")));
    EXPECT_TRUE(drag->IsKindOf(BasicType::InternString("RigidMesh")));
    EXPECT_FALSE(drag->IsKindOf(BasicType::InternString("EGuiScrollView")));
    EXPECT_STREQ(drag->GetClassName().GetText(), "EGuiDragScrollView");
}

// The press is still held on the first view when the widget moves. The release must clear it there
// before the component turns to the second view, or the first would stay pressed.
TEST_F(GuiDragScrollViewTest, AfterMovingUnderAnotherViewTheReleaseSearchesAgain) {
    EGuiScrollView* first = AddView();
    EGuiScrollView* second = AddView();
    Container* item = AddDraggingWidget(first->owner);
    gui.Frame();
    ASSERT_EQ(drag->GetView(), first);
    drag->OnPress(true);
    EXPECT_TRUE(first->pressed);
    // The middle container is moved and the item keeps its direct parent, so the change lies
    // higher up the chain. No frame runs before the release, so the new view has to be found
    // without one.
    Gui::Reparent(item->GetParentContainer(), second->owner);
    drag->OnPress(false);
    EXPECT_FALSE(first->pressed) << "the release goes to the view that was pressed";
    EXPECT_EQ(drag->GetView(), second);
    EXPECT_EQ(drag->GetActiveView(), second);
    drag->OnScroll(1.0f);
    EXPECT_FLOAT_EQ(second->wheelSpeed, 0.25f);
    EXPECT_EQ(first->wheelSpeed, 0.0f);
}

// Disabling stands in for the missing release. The real release arrives afterwards and must not
// end the drag a second time.
TEST_F(GuiDragScrollViewTest, DisabledWhilePressedReleasesTheViewOnce) {
    EGuiScrollView* view = AddView();
    AddDraggingWidget(view->owner);
    gui.Frame();
    // Without the smooth start the press itself begins the drag, so each release ends one.
    view->smoothStart = false;
    // Counts the drag ends the view reports: 1 after the component is disabled, and still 1 after
    // the late release and the enabling.
    int ends = 0;
    view->SetNotifyDragEnd([&] { ++ends; });
    drag->OnPress(true);
    ASSERT_TRUE(view->pressed);
    drag->SetEnabled(false);
    EXPECT_FALSE(view->pressed);
    EXPECT_EQ(ends, 1);
    drag->OnPress(false);  // the pointer's release reaching the disabled component
    drag->SetEnabled(true);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(drag->GetView(), view);
}

// No frame runs between the events, so the speeds add up: 2 x 0.25 gives 0.5, the nudge of 1 along
// x makes it 0.75, and the wheel step of 1 on the disabled component makes it 1.0.
TEST_F(GuiDragScrollViewTest, EventsReachTheViewByTheirOwnRules) {
    EGuiScrollView* view = AddView();
    Container* item = AddDraggingWidget(view->owner);
    gui.Frame();
    drag->OnScroll(2.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.5f) << "delta x 0.25";
    const Vector2 nudge(1.0f, 0.0f);
    drag->OnMoveBy(&nudge);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.75f);
    // The wheel and the nudge test only the container; the press also the component.
    drag->SetEnabled(false);
    drag->OnScroll(1.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 1.0f);
    drag->OnPress(true);
    EXPECT_FALSE(view->pressed);
    drag->SetEnabled(true);
    // Now the component is enabled and its container is not. All three events are dropped, so the
    // speed stays at 1.0.
    item->GetInstance().enabled.value = false;
    drag->OnScroll(1.0f);
    drag->OnMoveBy(&nudge);
    drag->OnPress(true);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 1.0f);
    EXPECT_FALSE(view->pressed);
}

// The widget sits below the first view, but the second is assigned before the first frame. The
// assignment wins over the hierarchy, and IsSearched stays false because the view did not come
// from a search.
TEST_F(GuiDragScrollViewTest, AConfiguredViewStaysWhileTheSearchAgrees) {
    EGuiScrollView* first = AddView();
    EGuiScrollView* second = AddView();
    AddDraggingWidget(first->owner);
    drag->SetView(second);
    gui.Frame();
    EXPECT_EQ(drag->GetView(), second) << "set before the start: kept";
    EXPECT_EQ(drag->GetActiveView(), second);
    EXPECT_FALSE(drag->IsSearched());
    drag->OnScroll(1.0f);
    EXPECT_FLOAT_EQ(second->wheelSpeed, 0.25f);
}

// With no view to act on, the test passes if every call, the disabling and enabling included, runs
// through and the view stays null.
TEST_F(GuiDragScrollViewTest, WithoutAViewAboveEveryEventIsIgnored) {
    AddDraggingWidget(nullptr);
    gui.Frame();
    EXPECT_EQ(drag->GetView(), nullptr);
    const Vector2 nudge(1.0f, 1.0f);
    drag->OnPress(true);
    drag->OnDrag(&nudge);
    drag->OnScroll(1.0f);
    drag->OnMoveBy(&nudge);
    drag->OnPress(false);
    drag->SetEnabled(false);
    drag->SetEnabled(true);
    EXPECT_EQ(drag->GetView(), nullptr);
}

// The view is destroyed while it is still pressed. The component must drop its pointer, or the
// later calls would reach a deleted object.
TEST_F(GuiDragScrollViewTest, ADestroyedViewIsForgotten) {
    EGuiScrollView* view = AddView();
    AddDraggingWidget(view->owner);
    gui.Frame();
    drag->OnPress(true);
    Container* object = view->owner;
    // Components are removed by index, so the view's place is looked up first. After the removal
    // the loop only compares the old pointer and never follows it.
    for (int i = 0; i < object->GetComponentCount(); ++i) {
        if (object->GetComponent(i) == view) {
            object->RemoveComponentAt(i);
        }
    }
    EXPECT_EQ(drag->GetView(), nullptr);
    drag->OnScroll(1.0f);
    // Disabling normally releases a held press, as tested above; here the press was never released
    // and no view is left to receive it.
    drag->SetEnabled(false);
}
