// The scroll view's core: the panel it adopts, the active list, the wheel speed, scrolling to a
// fraction of the content, the pull back inside the clip rectangle, the panel's calls, the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Component/ArchiveFields.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSpringMotion.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiPanel;
using Gui::EGuiScrollView;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Exercises a scroll view that shares its object with a panel. In most tests the fixture's builder
// puts the view on the panel's object first, then hangs a wide content widget below it and runs
// two frames. The tests then call the view directly and compare two readings that have to stay in
// step: the object's local position and the panel's clip region. Content moved one way means a
// clip region moved equally far the other way, so the window seems to stand still. The remaining
// tests cover the shared list of enabled views and the version check in the saved record.
Scene::TransformGroup* ViewGroupOf(Container* c) {
    return dynamic_cast<Scene::TransformGroup*>(c->GetComponent(0));
}

class GuiScrollViewTest : public ::testing::Test {
protected:
    // A 100 x 100 clip rectangle at the origin over content 300 wide and 100 high.
    EGuiScrollView* ViewOverWideContent(int clipType = Gui::ClipConstrainButDontClip) {
        panel = gui.AddPanel(nullptr, clipType);
        // The rectangle is a centre followed by a size, as ClipLeft and ClipRight read it: here
        // the edges start at -50 and 50.
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        object = panel->owner;
        auto* view = new EGuiScrollView;
        object->AddComponent(view);
        gui.AddWidget(object, 300, 100);
        gui.Frame();
        gui.Frame();
        return view;
    }
    // The clip rectangle's left and right edges in the content's space.
    float ClipLeft() {
        const Vector4 clip = panel->GetFinalClipRegion();
        return clip.x - clip.z * 0.5f;
    }
    float ClipRight() {
        const Vector4 clip = panel->GetFinalClipRegion();
        return clip.x + clip.z * 0.5f;
    }

    GuiWidgetTest::GuiWidgetScene gui;
    EGuiPanel* panel = nullptr;
    Container* object = nullptr;
};

}  // namespace

TEST_F(GuiScrollViewTest, FreshViewSettingsAndAPanelThatDidNotClipNowConstrains) {
    EGuiScrollView* view = ViewOverWideContent(Gui::ClipNone);
    EXPECT_EQ(panel->GetClipType(), Gui::ClipConstrainButDontClip);
    EXPECT_EQ(view->GetScrollGroup().name, BasicType::InternString("EGUIScrollVeiw"));
    EXPECT_EQ(view->GetScrollGroup().movement.value, Gui::MovementHorizontal);
    EXPECT_EQ(view->GetScrollGroup().dragEffect.value, Gui::DragEffectMomentumAndSpring);
    EXPECT_TRUE(view->AllowsHorizontal());
    EXPECT_FALSE(view->AllowsVertical());
    EXPECT_EQ(EGuiPanel::FindScrollView(object), view);
}

TEST_F(GuiScrollViewTest, ActiveListFollowsEnablingInOrder) {
    EGuiScrollView* first = ViewOverWideContent();
    Container* other = gui.AddPanel()->owner;
    auto* second = new EGuiScrollView;
    other->AddComponent(second);
    // Held by reference to the live list, so the checks below see later changes without asking for
    // it again.
    const auto& active = EGuiScrollView::ActiveScrollViews();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0], first);
    first->SetEnabled(false);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], second);
    // Enabling again appends at the back: the order becomes second, first, although first was
    // created earlier.
    first->SetEnabled(true);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[1], first);
    // Removal goes by index, so this makes sure the index really is the second view before
    // destroying it. Afterwards the pointer may only be compared, not followed.
    ASSERT_EQ(other->GetComponent(other->GetComponentCount() - 1), second);
    other->RemoveComponentAt(other->GetComponentCount() - 1);
    EXPECT_EQ(std::count(active.begin(), active.end(), second), 0) << "a destroyed view leaves the list";
}

TEST_F(GuiScrollViewTest, WheelStepsAddAQuarterAndASignChangeResetsFirst) {
    EGuiScrollView* view = ViewOverWideContent();
    view->Scroll(1.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.25f);
    EXPECT_TRUE(view->moving);
    view->Scroll(1.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, 0.5f);
    // The reversal drops the 0.5 gathered so far and starts from zero, giving -0.25. Merely adding
    // the step would have given 0.25.
    view->Scroll(-1.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, -0.25f);
    view->wheelFactor = 0.0f;
    view->Scroll(-1.0f);
    EXPECT_FLOAT_EQ(view->wheelSpeed, -0.25f) << "a zero wheel factor ignores the wheel";
}

TEST_F(GuiScrollViewTest, ScrollToFractionPutsTheContentEdgesAtTheClipEdges) {
    EGuiScrollView* view = ViewOverWideContent();
    const Geometry::BoundingBox content = view->GetContentBounds();
    ASSERT_FLOAT_EQ(content.min.x, -150.0f);
    ASSERT_FLOAT_EQ(content.max.x, 150.0f);
    // With the content's left edge at -150 and a window 100 wide, the clip centre goes to -100 and
    // the object to x = 100.
    view->ScrollToFraction(0, 0, false);
    EXPECT_NEAR(ClipLeft(), content.min.x, 1e-3f);
    // The clip window stays where it was in the parent's space.
    EXPECT_NEAR(ViewGroupOf(object)->transform.position.value.x + panel->GetFinalClipRegion().x, 0.0f, 1e-3f);
    // The far end mirrors it: the clip centre is at 100, its right edge at 150, and the object at
    // x = -100.
    view->ScrollToFraction(1, 0, false);
    EXPECT_NEAR(ClipRight(), content.max.x, 1e-3f);
    EXPECT_NEAR(ViewGroupOf(object)->transform.position.value.x + panel->GetFinalClipRegion().x, 0.0f, 1e-3f);
    EXPECT_EQ(ViewGroupOf(object)->transform.position.value.y, 0.0f) << "a horizontal view keeps y";
}

TEST_F(GuiScrollViewTest, ContentWithoutWidgetsIsTheEmptyBoxAndScrollsNowhere) {
    panel = gui.AddPanel(nullptr, Gui::ClipConstrainButDontClip);
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
    auto* view = new EGuiScrollView;
    panel->owner->AddComponent(view);
    gui.Frame();
    const Geometry::BoundingBox b = view->GetContentBounds();
    EXPECT_EQ(b.min, Vector3(0, 0, 0));
    EXPECT_EQ(b.max, Vector3(0, 0, 0));
    // Both fractions ask for the far end, so a movement on either axis would show in the position.
    view->ScrollToFraction(1, 1, false);
    EXPECT_EQ(ViewGroupOf(panel->owner)->transform.position.value, Vector3(0, 0, 0));
    EXPECT_EQ(panel->clipOffset.x, 0.0f);
}

TEST_F(GuiScrollViewTest, ReleasedBeyondTheLeftEdgeSpringsOrSnapsBack) {
    for (int effect : {Gui::DragEffectMomentumAndSpring, Gui::DragEffectNone}) {
        SCOPED_TRACE(effect);
        // Clears out the previous round's objects. The builder then sets panel and object anew, so
        // nothing may use the old pointers in between.
        gui.scene.root->RemoveAllChildren();
        EGuiScrollView* view = ViewOverWideContent();
        view->GetScrollGroup().dragEffect.value = effect;
        // Starts exactly at the left edge, which makes the 40.4 units moved next the whole
        // overshoot: x goes from 100 to 140.4.
        view->ScrollToFraction(0, 0, false);
        // The content's left edge 40.4 units right of the clip's left edge.
        view->MoveLocal(Vector3(40.4f, 0, 0));
        // Momentum on both axes, so that the snapping round can tell a cleared x from an untouched
        // y.
        view->momentum = Vector3(3, 2, 0);
        const float x = ViewGroupOf(object)->transform.position.value.x;
        // The first argument asks for the move at once. Without it the call only starts a spring,
        // yet it answers true in both cases because a pull was needed.
        EXPECT_TRUE(view->PullInside(effect == Gui::DragEffectNone, true, true));
        if (effect == Gui::DragEffectMomentumAndSpring) {
            auto* spring = Gui::GetComponent<Gui::EGuiSpringPanel>(object);
            ASSERT_NE(spring, nullptr);
            EXPECT_TRUE(spring->IsEnabled());
            EXPECT_EQ(spring->strength, 8.0f);
            // The spring aims at a whole unit: 140.4 - 40.4 rounds to 100. No frame has run since,
            // so the object has not moved yet.
            EXPECT_EQ(spring->target.x, std::round(x - 40.4f));
            EXPECT_EQ(ViewGroupOf(object)->transform.position.value.x, x) << "the spring moves it, later";
        } else {
            EXPECT_NEAR(ViewGroupOf(object)->transform.position.value.x, x - 40.4f, 1e-3f);
            EXPECT_NEAR(ClipLeft(), -150.0f, 1e-3f);
            EXPECT_EQ(view->momentum.x, 0.0f);
            EXPECT_EQ(view->momentum.y, 2.0f) << "only the pulled axis loses its momentum";
            EXPECT_FALSE(view->PullInside(true, true, true)) << "already inside";
        }
    }
}

TEST_F(GuiScrollViewTest, PullInsideWithoutAPanelAnswersFalse) {
    Container* bare = gui.scene.Child();
    auto* view = new EGuiScrollView;
    bare->AddComponent(view);
    gui.Frame();
    EXPECT_FALSE(view->PullInside(false, true, true));
    EXPECT_FALSE(view->PullInside(true, true, true));
    // Neither call has a clip region to work with, so even the plain move by 5 units must leave
    // the object where it is.
    view->ScrollToFraction(1, 0, false);
    view->MoveLocal(Vector3(5, 0, 0));
    EXPECT_EQ(ViewGroupOf(bare)->transform.position.value.x, 0.0f) << "a view without a panel does nothing";
}

TEST_F(GuiScrollViewTest, RecordVersionTwoFailsNamingTheSourceAndLine) {
    EGuiScrollView* view = ViewOverWideContent();
    FileIO::MemFile memory;
    FileIO::Archive out(&memory);
    // Writes the record by hand: a version one above the current one, followed by valid base data,
    // so a load that carried on would find something to read.
    Component::ArchiveFields::WriteU16(out, 2);
    // The qualified name bypasses the virtual call. The view's own Save would put its own version
    // in front.
    ASSERT_TRUE(view->Gui::EGuiBaseObject::Save(out));
    memory.Rewind();
    FileIO::Archive in(&memory);
    std::unique_ptr<EGuiScrollView> loaded(static_cast<EGuiScrollView*>(EGuiScrollView::Create()));
    EXPECT_FALSE(loaded->Load(in));
    // Only the two bytes of the version were consumed, so the load stopped before the base data.
    EXPECT_EQ(memory.Tell(), 2);
    EXPECT_NE(std::string(in.GetErrorText().GetText()).find("Sources\\EGuiScrollView Line 797"),
              std::string::npos);

    FileIO::MemFile good;
    FileIO::Archive save(&good);
    ASSERT_TRUE(view->Save(save));
    good.Rewind();
    // The record begins with its version, so reading a single 16-bit number from the front is
    // enough to check what Save writes.
    uint16_t version = 0;
    FileIO::Archive peek(&good);
    ASSERT_TRUE(Component::ArchiveFields::ReadU16(peek, version));
    EXPECT_EQ(version, 1);
}
