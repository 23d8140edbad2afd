// What a GUI subtree draws, measured in the space of a group; and the corners the outlines trace.
#include <gtest/gtest.h>

#include <cmath>

#include "Sources/GuiOutline.h"
#include "Sources/GuiWidgetTestSupport.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiPanel;
using GuiWidgetTest::QuadWidget;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Builds small GUI trees and checks the box that encloses what they draw, expressed in a chosen
// group's space, then the world positions of a rectangle's corners. The bounds tests place quads
// of known size and switch containers, widgets and panel clipping on or off, so each expected box
// shows which parts were counted. The outline test moves, turns and scales one group and follows
// its corners.
class GuiBoundsOutlineTest : public ::testing::Test {
protected:
    // Compares each axis within 1e-4, because the quarter turn uses a rounded square root and
    // exact equality could fail.
    static bool Close(const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    }
    GuiWidgetTest::GuiWidgetScene gui;
};

TEST_F(GuiBoundsOutlineTest, NothingDrawnGivesTheBoxAtTheOrigin) {
    Container* content = gui.scene.Child();
    Scene::TransformGroup* group = WorldTest::GroupOf(content);
    // The group sits away from the world origin, yet the empty box is zero because it is given in
    // the group's own space.
    WorldTest::Place(content, 5, 5, 5);
    Geometry::BoundingBox box = Gui::CalculateRelativeBounds(group);
    EXPECT_EQ(box.min, Vector3(0, 0, 0));
    EXPECT_EQ(box.max, Vector3(0, 0, 0));
    QuadWidget* widget = gui.AddWidget(content);
    widget->SetEnabled(false);
    box = Gui::CalculateRelativeBounds(group);
    EXPECT_EQ(box.max, Vector3(0, 0, 0)) << "a disabled widget draws nothing";
    // The first argument is the space to measure in; with none, the result is again the zero box.
    box = Gui::CalculateRelativeBounds(nullptr, group);
    EXPECT_EQ(box.min, Vector3(0, 0, 0));
}

TEST_F(GuiBoundsOutlineTest, PointsThatAreAllNegativeGiveANegativeMaximum) {
    Container* content = gui.scene.Child();
    QuadWidget* widget = gui.AddWidget(content, 10, 20);
    // A 10 by 20 quad centred here spans x -100 ± 5 and y -50 ± 10. A maximum that started from
    // zero would wrongly stay at 0.
    WorldTest::Place(widget->owner, -100, -50, 0);
    const Geometry::BoundingBox box = Gui::CalculateRelativeBounds(WorldTest::GroupOf(content));
    EXPECT_EQ(box.min, Vector3(-105, -60, 0));
    EXPECT_EQ(box.max, Vector3(-95, -40, 0));
}

TEST_F(GuiBoundsOutlineTest, AClippingPanelBelowGivesItsClipCornersAndHidesItsChildren) {
    EGuiPanel* own = gui.AddPanel(nullptr, Gui::ClipSoft);
    // This clip is smaller than the 10 by 10 quad added below, so a minimum x of -5 proves that
    // the content's own panel does not cut it.
    own->GetPanelGroup().clipRange.value = Vector4(0, 0, 2, 2);
    Container* content = own->owner;
    QuadWidget* top = gui.AddWidget(content, 10, 10);
    EGuiPanel* below = gui.AddPanel(content, Gui::ClipSoft);
    // The range is centre then size: x 100 ± 10 gives 90 to 110, y 0 ± 20 gives -20 to 20. Joined
    // with the quad's ± 5, the box runs from (-5, -20) to (110, 20).
    below->GetPanelGroup().clipRange.value = Vector4(100, 0, 20, 40);
    QuadWidget* hidden = gui.AddWidget(below->owner, 1000, 1000);
    (void)top;
    (void)hidden;
    Geometry::BoundingBox box = Gui::CalculateRelativeBounds(WorldTest::GroupOf(content));
    // The content's own panel is not a clip; the one below is.
    EXPECT_EQ(box.min, Vector3(-5, -20, 0));
    EXPECT_EQ(box.max, Vector3(110, 20, 0));

    below->GetPanelGroup().clipType.value = Gui::ClipNone;
    box = Gui::CalculateRelativeBounds(WorldTest::GroupOf(content));
    EXPECT_EQ(box.max, Vector3(500, 500, 0)) << "a panel without clipping shows its children";
    below->SetEnabled(false);
    box = Gui::CalculateRelativeBounds(WorldTest::GroupOf(content));
    EXPECT_EQ(box.max, Vector3(5, 5, 0)) << "a disabled panel skips its subtree";
}

TEST_F(GuiBoundsOutlineTest, ADisabledContainerStopsTheWalkAndBoundsAreRelative) {
    Container* content = gui.scene.Child();
    QuadWidget* near = gui.AddWidget(content, 4, 4);
    Container* off = gui.scene.Child(content);
    gui.AddWidget(off, 400, 400);
    // Were this branch still walked, its 400 wide quad would stretch the box to 200 on each side.
    off->SetEnabledValue(false);
    (void)near;
    // Moving the content moves its children's world matrices with it.
    WorldTest::Place(content, 10, 0, 0);
    const Geometry::BoundingBox box = Gui::CalculateRelativeBounds(WorldTest::GroupOf(content));
    EXPECT_EQ(box.min, Vector3(-2, -2, 0));
    EXPECT_EQ(box.max, Vector3(2, 2, 0));
    // The same content measured from the root: shifted by the content's place.
    const Geometry::BoundingBox fromRoot = Gui::CalculateRelativeBounds(gui.scene.rootGroup, near);
    EXPECT_EQ(fromRoot.min, Vector3(8, -2, 0));
}

TEST_F(GuiBoundsOutlineTest, OutlinesFollowTheGroup) {
    Container* holder = gui.scene.Child();
    Scene::TransformGroup* group = WorldTest::GroupOf(holder);
    WorldTest::Place(holder, 3, 4, 0);
    const Vector3 point[4] = {Vector3(1, 1, 0), Vector3(1, 1, 0), Vector3(1, 1, 0), Vector3(1, 1, 0)};
    Vector3 world[4];
    Gui::OutlineWorldCorners(group, point, world);
    for (const Vector3& corner : world) {
        EXPECT_EQ(corner, Vector3(4, 5, 0)) << "a zero-size rectangle: four lines at one point";
    }

    // Turned a quarter about z and scaled by 2.
    const float half = std::sqrt(0.5f);
    // With z and w both sqrt(0.5), the sine and cosine of 45 degrees, the quaternion turns by 90
    // degrees.
    group->SetLocalRotation(0, 0, half, half);
    group->SetLocalScale(2, 2, 2);
    // Corners run bottom left, top left, top right, bottom right; the checks below rely on the
    // first two.
    const Vector3 square[4] = {Vector3(-1, -1, 0), Vector3(-1, 1, 0), Vector3(1, 1, 0), Vector3(1, -1, 0)};
    Gui::OutlineWorldCorners(group, square, world);
    const Vector3 bottomLeft = world[0];
    const Vector3 topLeft = world[1];
    // Either turning direction is accepted: (-1, 1) scales to (-2, 2), turns to (-2, -2) or (2,
    // 2), and moving by (3, 4) gives (1, 2) or (5, 6).
    EXPECT_TRUE(Close(topLeft, Vector3(1, 2, 0)) || Close(topLeft, Vector3(5, 6, 0)))
        << topLeft.x << " " << topLeft.y;
    // The edges stay 4 long and turn by a quarter.
    const float dx = topLeft.x - bottomLeft.x, dy = topLeft.y - bottomLeft.y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4.0f, 1e-4f);
    EXPECT_NEAR(dy, 0.0f, 1e-4f) << "the left edge, upright before, now lies along x";
}

}  // namespace
