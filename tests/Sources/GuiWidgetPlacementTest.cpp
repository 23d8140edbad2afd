// Where widgets go and how large they are: corners about the centre pivot, explicit rectangles,
// the aspect rules, width changes of anchored widgets, anchors against known sides and a
// point-like target behind its camera; and the change marks that colour changes leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Component::Container;
using GuiWidgetTest::QuadWidget;
using Math3D::Color;
using Math3D::Vector3;

namespace {

// The scene helper resets the GUI globals and initialises the GUI module when it is built, and
// empties the tree and resets again when it goes, so no test here needs a SetUp of its own.
class GuiWidgetPlacementTest : public ::testing::Test {
protected:
    // Each widget gets a container of its own directly under the root, so its local position
    // equals its world position unless a test changes the root.
    QuadWidget* Widget(int width = 100, int height = 100) {
        return gui.AddWidget(gui.scene.root.get(), width, height);
    }
    // This is the group's position relative to its parent, which is the place of the pivot and not
    // of a corner.
    static Vector3 Position(Gui::EGuiWidget* widget) {
        return widget->GetMainGroup()->transform.position.value;
    }

    GuiWidgetTest::GuiWidgetScene gui;
};

TEST_F(GuiWidgetPlacementTest, CornersLieAboutTheCentreAndSetRectMakesEvenSizes) {
    QuadWidget* widget = Widget();
    // The corners run bottom left, top left, top right, bottom right, relative to the pivot. With
    // pivot 4 in the centre, a size of 100 reaches from -50 to 50.
    const std::vector<Vector3> corners = widget->GetLocalCorners();
    EXPECT_EQ(corners[0], Vector3(-50, -50, 0));
    EXPECT_EQ(corners[1], Vector3(-50, 50, 0));
    EXPECT_EQ(corners[2], Vector3(50, 50, 0));
    EXPECT_EQ(corners[3], Vector3(50, -50, 0));
    EXPECT_EQ(widget->GetWidgetGroup().pivot, 4);

    // The odd sizes 33 and 41 drop to 32 and 40, but the position comes from the sizes asked for:
    // 10 + 16.5 = 26.5 and 20 + 20.5 = 40.5, rounded to 27 and 41. The bottom-left corner
    // therefore ends at 27 - 16 = 11 and 41 - 20 = 21, one unit off the corner asked for.
    widget->SetRect(10, 20, 33, 41);
    EXPECT_EQ(widget->GetWidth(), 32);
    EXPECT_EQ(widget->GetHeight(), 40);
    EXPECT_EQ(Position(widget), Vector3(27, 41, 0));
    // World corners follow the group.
    EXPECT_EQ(widget->GetWorldCorners()[0], Vector3(11, 21, 0));
}

TEST_F(GuiWidgetPlacementTest, AspectRules) {
    struct Case {
        const char* name;
        int aspect;
        int ratio;
        int width, height;
        int wantWidth, wantHeight, wantRatio;
    };
    // With a fixed aspect the dependent side is derived in whole numbers: 101 / 2 gives height 50,
    // and 7 x 3 gives width 21. In free mode the sizes are kept and the ratio is rewritten as
    // width / height without its fraction, so 150 / 100 stores 1 and 90 / 100 stores 0. A zero
    // height or ratio must not lead to a division.
    const Case cases[] = {
        {"based on width", Gui::AspectBasedOnWidth, 2, 101, 10, 101, 50, 2},
        {"based on height", Gui::AspectBasedOnHeight, 3, 10, 7, 21, 7, 3},
        {"free, 150 x 100", Gui::AspectFree, 5, 150, 100, 150, 100, 1},
        {"free, 90 x 100", Gui::AspectFree, 5, 90, 100, 90, 100, 0},
        {"free, height 0 stores 0", Gui::AspectFree, 5, 50, 0, 50, 0, 0},
        {"ratio 0 derives nothing", Gui::AspectBasedOnWidth, 0, 40, 10, 40, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadWidget* widget = Widget();
        widget->GetWidgetGroup().aspectSource.value = c.aspect;
        widget->aspectRatio = c.ratio;
        widget->SetSize(c.width, c.height);
        EXPECT_EQ(widget->GetWidth(), c.wantWidth);
        EXPECT_EQ(widget->GetHeight(), c.wantHeight);
        EXPECT_EQ(widget->aspectRatio, c.wantRatio);
        EXPECT_TRUE(widget->moved);
    }
}

TEST_F(GuiWidgetPlacementTest, WidthAndHeightFollowTheAspectRuleAndTheMinimum) {
    QuadWidget* byHeight = Widget();
    byHeight->GetWidgetGroup().aspectSource.value = Gui::AspectBasedOnHeight;
    // The width is derived from the height here, so setting it directly changes nothing; only
    // SetHeight takes effect. The second widget shows the reverse.
    byHeight->SetWidth(60);
    EXPECT_EQ(byHeight->GetWidth(), 100);
    byHeight->SetHeight(60);
    EXPECT_EQ(byHeight->GetHeight(), 60);

    QuadWidget* byWidth = Widget();
    byWidth->GetWidgetGroup().aspectSource.value = Gui::AspectBasedOnWidth;
    byWidth->SetHeight(60);
    EXPECT_EQ(byWidth->GetHeight(), 100);

    QuadWidget* free = Widget();
    // 2 is the smallest size, also for a negative request.
    free->SetWidth(-5);
    EXPECT_EQ(free->GetWidth(), 2);
    // The last argument moves the top edge. Lowering it by 500000 would put it far below the
    // bottom edge, so the height stops at the minimum.
    free->AdjustEdges(0, 0, 0, -500000);
    EXPECT_EQ(free->GetHeight(), 2) << "edges never make a size below the minimum";
    // The third argument moves the right edge; 100 + 200000 is cut to the upper limit of 100000.
    free->AdjustEdges(0, 0, 200000, 0);
    EXPECT_EQ(free->GetWidth(), 100000);
}

TEST_F(GuiWidgetPlacementTest, AnAnchoredWidthGrowsByAnEvenSplitAndTheOffsetsFollow) {
    QuadWidget* target = Widget();
    QuadWidget* widget = Widget();
    widget->SetAnchorTarget(target->GetMainGroup());
    // SetAnchorTarget names the target for all four sides; the anchors are checked for validity
    // only after this step has resolved them.
    widget->ResolveAnchors();
    ASSERT_TRUE(widget->leftAnchor.IsValid());
    ASSERT_TRUE(widget->rightAnchor.IsValid());
    // The difference of 3 is halved to 1 in whole numbers and each side moves out by that much:
    // 100 + 2 = 102. Equal steps on both sides keep the centre at 0.
    widget->SetWidth(103);
    EXPECT_EQ(widget->GetWidth(), 102);
    EXPECT_EQ(Position(widget), Vector3(0, 0, 0));
    // The edges at -51 and 51 against the target's sides at -50 and 50.
    EXPECT_EQ(widget->GetGroup().leftAnchorAbsolute.value, -1);
    EXPECT_EQ(widget->GetGroup().rightAnchorAbsolute.value, 1);
    // From 102 to 103 the difference is 1, and half of it is 0 in whole numbers, so no edge moves.
    // Repeating an odd width thus does not make the widget creep.
    widget->SetWidth(103);
    EXPECT_EQ(widget->GetWidth(), 102) << "a difference of 1 splits into nothing";
}

// The largest int asked of an anchored widget's width or height, by any pivot: the edges move by
// whole units beyond what an int sums, and the size stops at 100,000.
TEST_F(GuiWidgetPlacementTest, AnAnchoredWidgetAskedForTheLargestSizeStopsAt100000) {
    const int most = std::numeric_limits<int>::max();
    for (int16_t pivot : {Gui::PivotTopLeft, Gui::PivotCenter, Gui::PivotBottomRight}) {
        SCOPED_TRACE(pivot);
        QuadWidget* target = Widget();
        // Starting at the smallest size makes the requested growth almost the whole int range.
        QuadWidget* widget = Widget(2, 2);
        widget->SetPivot(pivot);
        widget->SetAnchorTarget(target->GetMainGroup());
        widget->ResolveAnchors();
        // Without valid anchors the calls below would not test the resizing of an anchored widget.
        ASSERT_TRUE(widget->IsAnchored());
        widget->SetWidth(most);
        widget->SetHeight(most);
        EXPECT_EQ(widget->GetWidth(), 100000);
        EXPECT_EQ(widget->GetHeight(), 100000);
    }
}

TEST_F(GuiWidgetPlacementTest, OffsetsFromATallTargetCountFromItsBottomAndTopAndKeepThePlacement) {
    // The target spans y 100 .. 300: the bottom anchor (relative 0) counts from 100, the top
    // anchor (relative 1) from 300.
    QuadWidget* target = Widget(100, 200);
    WorldTest::Place(target->owner, 0.0f, 200.0f, 0.0f);
    QuadWidget* widget = Widget(40, 60);
    widget->SetAnchorTarget(target->GetMainGroup());
    widget->ResolveAnchors();
    // The target's group belongs to a widget, so the anchor finds that widget and measures from
    // its sides rather than from a single point.
    ASSERT_EQ(widget->bottomAnchor.GetTargetRect(), target);
    ASSERT_EQ(widget->bottomAnchor.relative, 0.0f);
    ASSERT_EQ(widget->topAnchor.relative, 1.0f);
    // The same y gives a different offset for each side, because each is counted from its own
    // target edge: 350 - 100 = 250 for the bottom and 350 - 300 = 50 for the top.
    widget->bottomAnchor.SetAbsoluteFromY(350.0f, nullptr);
    widget->topAnchor.SetAbsoluteFromY(350.0f, nullptr);
    EXPECT_EQ(widget->GetGroup().downAnchorAbsolute.value, 250);
    EXPECT_EQ(widget->GetGroup().upAnchorAbsolute.value, 50);

    // Placed by code from y 350 to 410, the widget stays there through the next anchor pass.
    widget->SetRect(-20, 350, 40, 60);
    // SetRect has to rewrite the offsets along with the position: the bottom stays at 350 - 100 =
    // 250 and the top becomes 410 - 300 = 110. With the old top offset of 50, the next anchor pass
    // would pull the top edge back down to 350.
    EXPECT_EQ(widget->GetGroup().downAnchorAbsolute.value, 250);
    EXPECT_EQ(widget->GetGroup().upAnchorAbsolute.value, 110);
    ASSERT_EQ(Position(widget), Vector3(0, 380, 0));
    // The frame runs the anchors again; the same place and size afterwards show that the stored
    // offsets agree with the placement.
    gui.Frame();
    EXPECT_EQ(Position(widget), Vector3(0, 380, 0));
    EXPECT_EQ(widget->GetWidth(), 40);
    EXPECT_EQ(widget->GetHeight(), 60);
}

TEST_F(GuiWidgetPlacementTest, ApplyAnchorsBlendsTheTargetSidesInTheirOwnUnitsAndKeepsTheMinimum) {
    // Target sides at x = -540, 540 and y = -270, 270, in the units of the widget's parent.
    QuadWidget* target = Widget(1080, 540);
    QuadWidget* widget = Widget();
    widget->SetAnchorTarget(target->GetMainGroup());
    widget->leftAnchor.relative = 0.5f;
    widget->rightAnchor.relative = 0.5f;
    widget->bottomAnchor.relative = 0.25f;
    widget->topAnchor.relative = 0.75f;
    // This refers to the widget's own property, so the later change of the right offset reaches
    // the widget without being assigned back.
    Gui::EGuiRectPropertyUI& anchors = widget->GetGroup();
    anchors.leftAnchorAbsolute.value = 10;
    anchors.rightAnchorAbsolute.value = 30;
    anchors.downAnchorAbsolute.value = 0;
    anchors.upAnchorAbsolute.value = 20;
    // Cleared by hand, so that the mark checked below can come only from ApplyAnchors.
    widget->dirty = false;
    widget->ApplyAnchors();
    // left 0 + 10, right 0 + 30; bottom -270 x 0.75 + 270 x 0.25 = -135, top -67.5 + 202.5 + 20 = 155.
    EXPECT_EQ(Position(widget), Vector3(20, 10, 0));
    // The size is the distance between the blended edges, 30 - 10 = 20 and 155 + 135 = 290, and
    // the position is their midpoint: (10 + 30) / 2 = 20 and (155 - 135) / 2 = 10.
    EXPECT_EQ(widget->GetWidth(), 20);
    EXPECT_EQ(widget->GetHeight(), 290);
    EXPECT_TRUE(widget->dirty);
    EXPECT_TRUE(widget->anchorInFront);

    // Both side edges now lie at x = 10. The width would be 0, and the minimum of 2 takes its
    // place.
    anchors.rightAnchorAbsolute.value = 10;
    widget->ApplyAnchors();
    EXPECT_EQ(widget->GetWidth(), 2);
}

TEST_F(GuiWidgetPlacementTest, APointTargetBehindItsCameraHidesACullingWidget) {
    Container* guiCameraHolder = gui.scene.Child();
    guiCameraHolder->GetInstance().layer.value = 8;
    // With w = 0 and y = 1 this quaternion is a half turn about the y axis.
    WorldTest::GroupOf(guiCameraHolder)->SetLocalRotation(0.0f, 1.0f, 0.0f, 0.0f);
    Scene::Camera* guiCamera = gui.scene.AddCamera(guiCameraHolder);
    guiCamera->property.focalLength.value = 0.0f;
    guiCamera->property.nearViewPlane.value = 0.0f;
    guiCamera->property.farViewPlane.value = 100.0f;
    ASSERT_TRUE(guiCamera->SetupView(640, 480));
    Container* worldCameraHolder = gui.scene.Child();
    // The object below shares layer 2 with this camera, which is how its anchor picks this camera
    // and not the GUI camera on layer 8.
    worldCameraHolder->GetInstance().layer.value = 2;
    Scene::Camera* worldCamera = gui.scene.AddCamera(worldCameraHolder);
    worldCamera->property.focalLength.value = 35.0f;
    worldCamera->property.nearViewPlane.value = 1.0f;
    worldCamera->property.farViewPlane.value = 100.0f;
    ASSERT_TRUE(worldCamera->SetupView(640, 480));
    Container* object = gui.scene.Child();
    object->GetInstance().layer.value = 2;
    const Vector3 forward = WorldTest::GroupOf(worldCameraHolder)->GetDirection();
    // Ten units against the viewing direction puts the object behind the camera.
    WorldTest::Place(object, forward.x * -10.0f, forward.y * -10.0f, forward.z * -10.0f);

    Gui::EGuiPanel* panel = gui.AddPanel();
    QuadWidget* widget = gui.AddWidget(panel->owner);
    // The target is a plain group without a widget, so it has no sides to anchor to and counts as
    // one point.
    widget->SetAnchorTarget(WorldTest::GroupOf(object));
    widget->ResolveAnchors();
    ASSERT_EQ(widget->leftAnchor.targetCamera, worldCamera);
    // The widget has found its panel only after a frame has run, and the visibility checks below
    // depend on that panel.
    gui.Frame();
    ASSERT_EQ(widget->GetPanel(), panel);

    // Culling is switched on first and off afterwards on the same widget, so the second round also
    // shows that a hidden widget comes back.
    for (bool cull : {true, false}) {
        SCOPED_TRACE(cull ? "cullOutside on" : "cullOutside off");
        widget->cullOutside = cull;
        // The flag follows at once, without a frame: the point is behind the camera both times,
        // but with culling off the widget still counts as in front.
        widget->ApplyAnchors();
        EXPECT_EQ(widget->anchorInFront, !cull);
        // Two frames: the World updates its members in the order they were made, so within one
        // frame the panel may take the widget's alpha before the widget has placed itself again.
        gui.Frame();
        gui.Frame();
        EXPECT_EQ(widget->ComputeFinalAlpha(Gui::EGuiGlobals::GetFrame()), cull ? 0.0f : 1.0f);
        EXPECT_EQ(widget->IsVisible(), !cull);
        if (cull) {
            // Draw is called with null arguments only in the hidden case, where it must report
            // that nothing was drawn.
            EXPECT_FALSE(widget->Draw(nullptr, nullptr));
        }
    }
}

TEST_F(GuiWidgetPlacementTest, AnAlphaChangeMarksTheChildRectanglesARedChangeOnlyTheWidget) {
    Gui::EGuiPanel* panel = gui.AddPanel();
    QuadWidget* parent = gui.AddWidget(panel->owner);
    QuadWidget* child = gui.AddWidget(parent->owner);
    // The first frame links the widgets to their panel and parent. The second one lets the marks
    // of that linking clear, so the marks below come from the colour changes alone.
    gui.Frame();
    ASSERT_EQ(parent->GetPanel(), panel);
    ASSERT_EQ(child->GetParentRect(), parent);
    gui.Frame();
    ASSERT_FALSE(parent->dirty);
    ASSERT_FALSE(child->dirty);

    // Only red differs from the colour in place. The child does not take its parent's red, so it
    // keeps its geometry and stays unmarked.
    parent->SetColor(Color(0.5f, 1, 1, 1), false);
    EXPECT_TRUE(parent->dirty);
    EXPECT_FALSE(child->dirty);
    gui.Frame();
    ASSERT_FALSE(child->dirty);
    // Red is the same as before and only alpha falls, from 1 to 0.5. That reaches the child as
    // well, so it must be marked together with its parent.
    parent->SetColor(Color(0.5f, 1, 1, 0.5f), false);
    EXPECT_TRUE(parent->dirty);
    EXPECT_TRUE(child->dirty);
    gui.Frame();
    parent->SetColor(parent->GetColor(), false);
    EXPECT_FALSE(parent->dirty) << "an unchanged colour marks nothing";
}

TEST_F(GuiWidgetPlacementTest, DisableAndEnableLeaveOneEntryInTheParentsChildList) {
    Gui::EGuiPanel* panel = gui.AddPanel();
    QuadWidget* parent = gui.AddWidget(panel->owner);
    QuadWidget* child = gui.AddWidget(parent->owner);
    gui.Frame();
    ASSERT_EQ(parent->GetChildRects().size(), 1u);
    // Switching off takes the child out of its parent's list at once, with no frame needed.
    child->SetEnabled(false);
    EXPECT_EQ(parent->GetChildRects().size(), 0u);
    child->SetEnabled(true);
    gui.Frame();
    // Both enabling and the frame after it could enter the child, so the count must be exactly 1:
    // neither missing nor listed twice.
    EXPECT_EQ(std::count(parent->GetChildRects().begin(), parent->GetChildRects().end(), child), 1);
}

TEST_F(GuiWidgetPlacementTest, SnapToPixelsRoundsThePositionAndKeepsTheScaleSigns) {
    QuadWidget* widget = Widget();
    // The halves show the rounding direction, away from zero on both sides: 1.5 gives 2 and -2.5
    // gives -3. The 0.4 drops to 0.
    widget->GetMainGroup()->SetLocalPosition(1.5f, -2.5f, 0.4f);
    widget->GetMainGroup()->SetLocalScale(-3.0f, 0.0f, 7.0f);
    widget->SnapToPixels();
    EXPECT_EQ(Position(widget), Vector3(2, -3, 0));
    // Only the sign of each scale is kept: -3 becomes -1 and 7 becomes 1. A scale of 0 stays 0 and
    // is not raised to 1.
    EXPECT_EQ(widget->GetMainGroup()->transform.scale.value, Vector3(-1, 0, 1));
}

}  // namespace

// The box the pointer's ray cast tests: a 40 x 20 widget's four world corners added to a box
// without a list, through its pivot and its group's place, turn and scale; the same box as the
// listed world corners give.
TEST_F(GuiWidgetPlacementTest, WorldCornersAddedToABoxFollowPivotAndGroup) {
    // The sine and cosine of 45 degrees are both the root of 0.5. A quaternion holds half the
    // angle, so z = w = this value is a turn of 90 degrees, which makes the 40 x 20 widget 20 wide
    // and 40 high.
    const float half = std::sqrt(0.5f);
    // The group's position is where the pivot lies. With the bottom-left pivot at (10, 5) the box
    // runs from there to (50, 25); with the top-right pivot at the origin it runs from (-40, -20)
    // to (0, 0).
    struct Case {
        const char* name;
        int16_t pivot;
        Vector3 position;
        float turnZ, turnW;  // a quaternion about z
        float scale;
        Vector3 min, max;
    } cases[] = {
        {"centre pivot, moved", 4, Vector3(10, 5, 0), 0, 1, 1, Vector3(-10, -5, 0), Vector3(30, 15, 0)},
        {"bottom-left pivot", 6, Vector3(10, 5, 0), 0, 1, 1, Vector3(10, 5, 0), Vector3(50, 25, 0)},
        {"top-right pivot", 2, Vector3(0, 0, 0), 0, 1, 1, Vector3(-40, -20, 0), Vector3(0, 0, 0)},
        {"scaled twice", 4, Vector3(0, 0, 0), 0, 1, 2, Vector3(-40, -20, 0), Vector3(40, 20, 0)},
        {"turned a quarter", 4, Vector3(0, 0, 0), half, half, 1, Vector3(-10, -20, 0), Vector3(10, 20, 0)},
    };
    for (const Case& c : cases) {
        QuadWidget* widget = Widget(40, 20);
        widget->SetPivot(static_cast<int16_t>(c.pivot));
        Scene::TransformGroup* group = widget->GetMainGroup();
        // The position is set after the pivot, so the value of the case is the one that holds.
        group->SetLocalPosition(c.position.x, c.position.y, c.position.z);
        group->SetLocalRotation(0, 0, c.turnZ, c.turnW);
        group->SetLocalScale(c.scale, c.scale, c.scale);
        Geometry::BoundingBox added;
        // The box must start empty. The bottom-left case spans x from 10 to 50, and a box that
        // already held the origin would give 0 as its minimum.
        added.Reset();
        widget->AddWorldCorners(added);
        // A small tolerance is needed because the turned case goes through a rounded square root.
        for (const auto& [got, want] : {std::make_pair(added.min, c.min), std::make_pair(added.max, c.max)}) {
            EXPECT_NEAR(got.x, want.x, 0.001f) << c.name;
            EXPECT_NEAR(got.y, want.y, 0.001f) << c.name;
            EXPECT_NEAR(got.z, want.z, 0.001f) << c.name;
        }
        Geometry::BoundingBox listed;
        listed.Reset();
        for (const Vector3& corner : widget->GetWorldCorners()) {
            listed.AddPoint(corner);
        }
        // No tolerance here: both ways must give identical floats, so a change to the arithmetic
        // of one has to be made in the other too.
        EXPECT_EQ(added.min, listed.min) << c.name;
        EXPECT_EQ(added.max, listed.max) << c.name;
    }
}
