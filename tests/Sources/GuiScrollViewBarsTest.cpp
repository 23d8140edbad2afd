// The scroll view's bars: one change subscription per bar however often the view is enabled,
// none left behind when the view or the bar goes, the bar size, and the fading of a bar.
#include <gtest/gtest.h>

#include "GuiTweenTestSupport.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiScrollView.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiSpringMotion.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiScrollBar;
using Gui::EGuiScrollView;
using Math3D::Vector4;

namespace {

// Checks how a scroll view and its bar stay in step while either is enabled, moved, faded or
// destroyed. View builds the panel, the scroll view and its content, and Bar builds a bar in a
// separate container, so that one can go without the other. SetHorizontalBar ties the two
// together, and Frame then moves the clock and runs the scene, which is where fading and springs
// advance.
class GuiScrollViewBarsTest : public ::testing::Test {
protected:
    // A 100 x 100 clip rectangle at the origin over content of the given width.
    EGuiScrollView* View(int contentWidth) {
        Gui::EGuiPanel* panel = gui.AddPanel(nullptr, Gui::ClipConstrainButDontClip);
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        object = panel->owner;
        auto* view = new EGuiScrollView;
        object->AddComponent(view);
        // The content sits in a child of the object, so the scroll view stays the object's last
        // component. A width above 100 overhangs the clip rectangle; 50 fits inside it.
        gui.AddWidget(object, contentWidth, 100);
        return view;
    }
    EGuiScrollBar* Bar() {
        Container* holder = gui.scene.Child();
        auto* bar = new EGuiScrollBar;
        holder->AddComponent(bar);
        // The bar's alpha is its foreground's.
        bar->SetForeground(gui.AddWidget(holder, 100, 10));
        return bar;
    }
    void Frame(int milliseconds) {
        // The clock moves before the frame runs, so that the frame already sees the new time.
        clock.counter.counter += milliseconds;
        gui.Frame();
    }

    // Before the scene, so the World's timer reads the stepped clock.
    GuiTweenTest::SteppedClock clock;
    GuiWidgetTest::GuiWidgetScene gui;
    Container* object = nullptr;
};

}  // namespace

TEST_F(GuiScrollViewBarsTest, EnablingAgainKeepsOneSubscriptionPerBar) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    // If each enabling added a subscription without dropping the old one, three rounds would leave
    // four.
    for (int i = 0; i < 3; ++i) {
        view->SetEnabled(false);
        view->SetEnabled(true);
    }
    int live = 0;
    for (const auto& entry : bar->changeDelegates.GetEntries()) {
        // Entries that are null or have no callable run nothing, so they are left out of the
        // count.
        live += entry && entry->callable ? 1 : 0;
    }
    EXPECT_EQ(live, 1);
}

TEST_F(GuiScrollViewBarsTest, ABarThatChangesFollowsAndAfterTheViewIsGoneRunsNothing) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    bar->SetValue(1.0f);
    // Value 1 puts the content's right edge at the clip's right edge.
    const Vector4 clip = view->GetPanel()->GetFinalClipRegion();
    // x is the centre of the clip region and z its width. Content 300 wide around the origin ends
    // at 150, so the clip centre must be at 100: 100 + 100 * 0.5 = 150.
    EXPECT_NEAR(clip.x + clip.z * 0.5f, 150.0f, 1e-3f);
    // The removal below goes by index, so this makes sure that the last component really is the
    // view.
    ASSERT_EQ(object->GetComponent(object->GetComponentCount() - 1), view);
    object->RemoveComponentAt(object->GetComponentCount() - 1);
    bar->SetValue(0.2f);  // ASan: the view must not be reached
}

TEST_F(GuiScrollViewBarsTest, ABarDestroyedFirstIsNotTouched) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    Container* holder = bar->owner;
    int index = 0;
    while (index < holder->GetComponentCount() && holder->GetComponent(index) != bar) {
        ++index;
    }
    ASSERT_TRUE(holder->RemoveComponentAt(index));
    EXPECT_EQ(view->GetHorizontalBar(), nullptr);
    // Switching the view off and on takes it through dropping and renewing its subscriptions while
    // the bar is already gone.
    view->SetEnabled(false);
    view->SetEnabled(true);
    Frame(16);
}

TEST_F(GuiScrollViewBarsTest, ContentSmallerThanTheViewLeavesBothPaddings) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    // The bar is passed in directly and never connected to the view, so no frame is needed before
    // its size is read.
    view->RefreshBar(bar, -50.0f, -50.0f, 100.0f, 200.0f);
    EXPECT_LE(bar->GetBarSize(), 0.98f);
    EXPECT_GT(bar->GetBarSize(), 0.97f);
}

TEST_F(GuiScrollViewBarsTest, ABarOnContentThatFitsFadesAtThreePerSecondToOneHundredth) {
    EGuiScrollView* view = View(50);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    EXPECT_FLOAT_EQ(bar->GetAlpha(), 0.01f)
        << "connecting hides a bar whose content fits, then the fade floors it";
    bar->SetAlpha(1.0f);
    // 100 ms at three per second takes off 0.3, so alpha goes from 1 to 0.7 and then 0.4. The 200
    // ms frame would take off 0.6 and end at -0.2, which the floor turns into 0.01.
    Frame(100);
    EXPECT_NEAR(bar->GetAlpha(), 0.7f, 1e-4f);
    Frame(100);
    EXPECT_NEAR(bar->GetAlpha(), 0.4f, 1e-4f);
    Frame(200);
    EXPECT_NEAR(bar->GetAlpha(), 0.01f, 1e-4f);
    Frame(200);
    EXPECT_NEAR(bar->GetAlpha(), 0.01f, 1e-4f) << "not 0";
}

TEST_F(GuiScrollViewBarsTest, APanelSpringOnTheViewKeepsTheBarUpToDate) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    // Starts from the left end, so that a spring pulling the content to the left has room to raise
    // the bar's value.
    view->ScrollToFraction(0, 0, true);
    const float before = bar->GetValue();
    auto* group = static_cast<Scene::TransformGroup*>(object->GetComponent(0));
    const Math3D::Vector3 at = group->transform.position.value;
    ASSERT_NE(Gui::EGuiSpringPanel::Begin(object, Math3D::Vector3(at.x - 100, at.y, at.z), 10), nullptr);
    Frame(16);
    EXPECT_LT(group->transform.position.value.x, at.x) << "the spring moved the content";
    EXPECT_GT(bar->GetValue(), before) << "and the bar followed in the same step";
}

TEST_F(GuiScrollViewBarsTest, APositionSpringThatRefreshesTheViewRecalculatesItsContent) {
    EGuiScrollView* view = View(300);
    EGuiScrollBar* bar = Bar();
    view->SetHorizontalBar(bar);
    Frame(16);
    // Brings the bar up to date with the 300 wide content first, so that the later size is
    // compared with a current one.
    view->RefreshBars(true);
    const float sizeBefore = bar->GetBarSize();
    // A second widget two levels down moves out to the right: the content grows.
    Container* item = gui.AddWidget(gui.scene.Child(object), 100, 100)->owner;
    auto* spring = new Gui::EGuiSpringPosition;
    spring->refreshScrollView = true;
    spring->strength = 1000;  // arrives in the first step
    // A widget 100 wide centred at 500 ends at 550, so the content grows from 300 to 700 and the
    // 100 wide view shows a seventh of it instead of a third.
    spring->target = Math3D::Vector3(500, 0, 0);
    item->AddComponent(spring);
    Frame(16);
    // The test never hands the view to the spring, so the spring must have found it from its own
    // container.
    EXPECT_EQ(spring->GetView(), view);
    EXPECT_FALSE(spring->IsEnabled());
    EXPECT_LT(bar->GetBarSize(), sizeBefore) << "a smaller share of the wider content shows";
}
