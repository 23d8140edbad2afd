// Panels: their order, the one all-panel update per GUI frame, alpha, clip tests, membership,
// the panel's rectangle, constraining, records, and what widgets do when their panel goes away.
#include <gtest/gtest.h>

#include <cstring>

#include "GuiRecordTestSupport.h"
#include "Component/ArchiveFields.h"
#include "Scene/Camera.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiPanel;
using GuiWidgetTest::QuadWidget;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// googletest builds a new fixture for each test, so each one starts with its own scene. The list
// of active panels and the last update frame are read through static functions of EGuiPanel, not
// from the scene.
class GuiPanelTest : public ::testing::Test {
protected:
    EGuiPanel* Panel(int clipType = Gui::ClipNone, Container* parent = nullptr) {
        return gui.AddPanel(parent, clipType);
    }
    // The panel's clip rectangle centred on the origin, 100 x 100.
    EGuiPanel* ClipPanel(int clipType) {
        EGuiPanel* panel = Panel(clipType);
        // The four numbers are centre x, centre y, width and height, so the region runs from -50
        // to 50 on both axes. The cases below count on these edges.
        panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 100, 100);
        return panel;
    }
    // Lets widgets join their panel and get their draw calls, so that counts and flags read
    // afterwards start from a settled scene.
    void TwoFrames() {
        gui.Frame();
        gui.Frame();
    }

    GuiWidgetTest::GuiWidgetScene gui;
};

// The panel here has no owner and no scene, so the values are those of the constructor. The
// group's name and the class name differ in case, EGUIPanel against EGuiPanel, and the two must
// not be swapped.
TEST_F(GuiPanelTest, GroupDefaultsAndClass) {
    EGuiPanel panel;
    Gui::EGUIPanelPropertyUI& g = panel.GetPanelGroup();
    EXPECT_STREQ(g.name.GetText(), "EGUIPanel");
    EXPECT_EQ(g.panelAlpha.value, 1.0f);
    EXPECT_EQ(g.panelDepth.value, 0);
    EXPECT_EQ(g.clipSoftness.value, Vector2(4, 4));
    EXPECT_EQ(g.clipRange.value, Vector4(0, 0, 300, 200));
    EXPECT_EQ(g.clipType.value, 0);
    EXPECT_STREQ(panel.GetClassName().GetText(), "EGuiPanel");
    EXPECT_TRUE(panel.IsKindOf(EngineNames::EGuiBaseObject));
    EXPECT_TRUE(panel.IsKindOf(EngineNames::RigidMesh));
    EXPECT_FALSE(panel.IsKindOf(EngineNames::EGuiWidget));
}

TEST_F(GuiPanelTest, PanelsSortByDepthThenComponentId) {
    EGuiPanel* a = Panel();
    EGuiPanel* b = Panel();
    EGuiPanel* c = Panel();
    // The panel made last gets the lowest depth, so the expected order c, a, b shows depth
    // deciding before the id does.
    c->GetPanelGroup().panelDepth.value = -1;
    // The tie between a and b is settled by id, so the expectations below hold only if the earlier
    // panel has the smaller one.
    ASSERT_LT(a->GetId(), b->GetId());
    EXPECT_TRUE(EGuiPanel::CompareDepthThenId(a, b));
    EXPECT_FALSE(EGuiPanel::CompareDepthThenId(b, a));
    // A panel does not come before itself: sorting needs a strict order, and a true here would
    // break it.
    EXPECT_FALSE(EGuiPanel::CompareDepthThenId(a, a));
    EXPECT_TRUE(EGuiPanel::CompareDepthThenId(c, a));
    gui.Frame();
    EXPECT_EQ(EGuiPanel::ActivePanels(), (std::vector<EGuiPanel*>{c, a, b}));
}

TEST_F(GuiPanelTest, OneAllPanelUpdatePerGuiFrame) {
    EGuiPanel* first = Panel();
    EGuiPanel* second = Panel();
    QuadWidget* one = gui.AddWidget(first->owner);
    QuadWidget* two = gui.AddWidget(second->owner);
    TwoFrames();
    // The baseline for both widgets together, so a refill of either one shows in the sum.
    const int fills = one->fills + two->fills;
    EXPECT_EQ(EGuiPanel::LastUpdateFrame(), Globals::GetFrame());
    // Every panel's LateUpdate runs, but only the first does the work.
    one->Invalidate(false);
    // The frame number has not moved since the last update, so neither call may refill, although
    // one widget is marked. The mark must survive them for the next frame to act on.
    first->LateUpdate();
    second->LateUpdate();
    EXPECT_EQ(one->fills + two->fills, fills);
    gui.Frame();
    // Exactly one more: the marked widget is filled once, not once per panel, and the unmarked one
    // is not filled at all.
    EXPECT_EQ(one->fills + two->fills, fills + 1) << "the next frame refills the marked widget once";
}

TEST_F(GuiPanelTest, AfterAllPanelsWereDisabledTheFirstNewOneUpdatesInTheSameFrame) {
    EGuiPanel* old = Panel();
    gui.Frame();
    ASSERT_EQ(EGuiPanel::LastUpdateFrame(), Globals::GetFrame());
    old->SetEnabled(false);
    EXPECT_TRUE(EGuiPanel::ActivePanels().empty());
    // Taking out the last active panel sets the frame back to -1. Otherwise a panel added later in
    // the same frame would find the frame's update already done and wait for the next one.
    EXPECT_EQ(EGuiPanel::LastUpdateFrame(), -1);
    EGuiPanel* fresh = Panel();
    // Called directly instead of through a scene frame, so the frame number stays the same. This
    // one call both lists the panel and runs the update.
    fresh->Animate();
    EXPECT_EQ(EGuiPanel::ActivePanels(), std::vector<EGuiPanel*>{fresh});
    EXPECT_EQ(EGuiPanel::LastUpdateFrame(), Globals::GetFrame());
}

TEST_F(GuiPanelTest, AlphaIsClampedAndOnlyAChangeOrForceRefills) {
    EGuiPanel* panel = Panel();
    QuadWidget* one = gui.AddWidget(panel->owner);
    QuadWidget* two = gui.AddWidget(panel->owner);
    TwoFrames();
    ASSERT_NE(one->GetDrawCall(), nullptr);
    struct Case {
        float value;
        bool force;
        float stored;
        bool refilled;
    };
    // The cases build on each other, each starting from the alpha the one before stored. 1.5 is
    // cut to 1, which is the value already held, so nothing refills; 0 is raised to 0.01 and
    // refills; 0.01 again does nothing until it is forced.
    const Case cases[] = {{1.5f, false, 1.0f, false},
                          {0.0f, false, 0.01f, true},
                          {0.01f, false, 0.01f, false},
                          {0.01f, true, 0.01f, true},
                          {0.5f, false, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The flags are cleared by hand because no frame runs between the cases; a flag left over
        // from one would pass for the next one's refill.
        one->GetDrawCall()->rebuild = false;
        two->GetDrawCall()->rebuild = false;
        panel->changed = false;
        panel->SetAlpha(c.value, c.force);
        EXPECT_EQ(panel->GetAlpha(), c.stored);
        EXPECT_EQ(panel->changed, c.refilled);
        EXPECT_EQ(one->GetDrawCall()->rebuild, c.refilled);
        EXPECT_EQ(two->GetDrawCall()->rebuild, c.refilled);
    }
    gui.Frame();
    // The last case left the panel at 0.5, and that value has to reach the widget once a frame has
    // run.
    EXPECT_FLOAT_EQ(one->ComputeFinalAlpha(Globals::GetFrame()), 0.5f)
        << "the widget's alpha follows the panel";
}

TEST_F(GuiPanelTest, RectanglesOutsideTheClipBoundsAreHidden) {
    EGuiPanel* panel = ClipPanel(Gui::ClipSoft);
    gui.Frame();
    struct Case {
        const char* name;
        float x0, x1;
        bool inside;
    };
    // The region ends at -50 and 50. A rectangle from -70 to -50 only touches the edge and still
    // counts as visible, while one starting at 51 does not, so the softness does not widen the
    // region.
    const Case cases[] = {
        {"all left, negative", -80, -60, false},
        {"touching the left edge", -70, -50, true},
        {"across the edge", -60, -40, true},
        {"all right", 51, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The corners go round from bottom left over top left and top right to bottom right. Their
        // heights, -10 to 10, lie well inside, so x alone decides.
        EXPECT_EQ(panel->IsRectVisible(Vector3(c.x0, -10, 0), Vector3(c.x0, 10, 0), Vector3(c.x1, 10, 0),
                                       Vector3(c.x1, -10, 0)),
                  c.inside);
    }
}

TEST_F(GuiPanelTest, WhichClippingTypesClipWidgets) {
    struct Case {
        const char* name;
        int clipType;
        bool cullOutside;
        bool inside;
    };
    const Case cases[] = {
        {"None, cullOutside off", Gui::ClipNone, false, true},
        {"SoftClip", Gui::ClipSoft, false, false},
        {"TextureMask", Gui::ClipTextureMask, false, false},
        {"ConstrainButDontClip, cullOutside off", Gui::ClipConstrainButDontClip, false, true},
        {"ConstrainButDontClip, cullOutside on", Gui::ClipConstrainButDontClip, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGuiPanel* panel = ClipPanel(c.clipType);
        QuadWidget* widget = gui.AddWidget(panel->owner, 10, 10);
        widget->cullOutside = c.cullOutside;
        // Far beyond the region's edge at 50, so the widget stays visible only where the clipping
        // type, together with cullOutside, does not cull at all.
        WorldTest::Place(widget->owner, 5000, 0, 0);
        TwoFrames();
        EXPECT_EQ(widget->insideClip, c.inside);
        EXPECT_EQ(widget->IsVisible(), c.inside);
        // Clears the scene so that the next case's panel and widget stand alone. The pointers of
        // this case are not used after it.
        gui.scene.root->RemoveAllChildren();
    }
}

TEST_F(GuiPanelTest, RemovingAWidgetKeepsTheOthersInOrder) {
    EGuiPanel* panel = Panel();
    std::vector<QuadWidget*> widgets;
    // Added out of order, so that the sorted list cannot come from the order of adding.
    for (int depth : {4, 1, 3, 2}) {
        QuadWidget* widget = gui.AddWidget(panel->owner);
        widget->GetWidgetGroup().depth.value = depth;
        widgets.push_back(widget);
    }
    gui.Frame();
    // Reads the panel's list anew on each call, so the same lambda serves before and after each
    // removal.
    auto depths = [&] {
        std::vector<int> out;
        for (Gui::EGuiWidget* widget : panel->GetWidgets()) {
            out.push_back(widget->GetDepth());
        }
        return out;
    };
    ASSERT_EQ(depths(), (std::vector<int>{1, 2, 3, 4}));
    // Index 2 is the order of adding, which is the widget of depth 3, not the third in the sorted
    // list.
    panel->RemoveWidget(widgets[2]);
    EXPECT_EQ(depths(), (std::vector<int>{1, 2, 4}));
    // One that never got a draw call leaves as well.
    QuadWidget bare;
    // This widget was never placed in the scene and is put into the list by hand. It is a local
    // that ends before the panel does, so it has to be out of the list by then.
    panel->AddWidget(&bare);
    ASSERT_EQ(bare.GetDrawCall(), nullptr);
    panel->RemoveWidget(&bare);
    EXPECT_EQ(depths(), (std::vector<int>{1, 2, 4}));
    // A null widget is ignored and takes no place in the list.
    panel->AddWidget(nullptr);
    EXPECT_EQ(panel->GetWidgets().size(), 3u);
}

TEST_F(GuiPanelTest, SetRectRoundsAndMakesEvenSizes) {
    EGuiPanel* panel = ClipPanel(Gui::ClipSoft);
    panel->SetRect(10.4f, 20.6f, 99, 3);
    // The centre is rounded, 10.4 to 10 and 20.6 to 21, and odd sizes drop to the next even
    // number, 99 to 98 and 3 to 2. With even sizes the half width and half height are whole
    // numbers.
    EXPECT_EQ(panel->GetPanelGroup().clipRange.value, Vector4(10, 21, 98, 2));
    EXPECT_TRUE(panel->changed);
    panel->changed = false;
    // The x differs by 0.0005 only, so the panel must not be marked as changed.
    panel->SetClipRegion(Vector4(10.0005f, 21, 98, 2));
    EXPECT_FALSE(panel->changed) << "changes of 0.001 or less are ignored";
    panel->clipOffset = Vector2(1, 2);
    const std::vector<Vector3> corners = panel->GetLocalCorners();
    // The offset moves the centre from (10, 21) to (11, 23). Half of 98 by 2 is 49 by 1, so x runs
    // from -38 to 60 and y from 22 to 24. Corner 0 is the bottom left and corner 2 the top right.
    EXPECT_EQ(corners[0], Vector3(-38, 22, 0));
    EXPECT_EQ(corners[2], Vector3(60, 24, 0));
    // The offset is added to the centre and the size stays as it is.
    EXPECT_EQ(panel->GetFinalClipRegion(), Vector4(11, 23, 98, 2));
}

TEST_F(GuiPanelTest, AnchoredPanelsKeepTheSoftnessAsTheirLeastSize) {
    QuadWidget* target = gui.AddWidget(gui.scene.root.get(), 100, 100);
    for (Vector2 softness : {Vector2(10, 6), Vector2(0, 0)}) {
        SCOPED_TRACE(softness.x);
        EGuiPanel* panel = ClipPanel(Gui::ClipSoft);
        panel->GetPanelGroup().clipSoftness.value = softness;
        // The target is set first and then resolved, and ApplyAnchors is called directly: no frame
        // runs in this test, so each step has to be made by hand.
        panel->SetAnchorTarget(target->GetMainGroup());
        panel->ResolveAnchors();
        Gui::EGuiRectPropertyUI& anchors = panel->GetGroup();
        anchors.leftAnchorAbsolute.value = 0;
        // The absolute values are offsets from the target's own sides. The right side lands at 50
        // - 100 = -50, on top of the left one, so the width would be 0; the height comes to 0 in
        // the same way.
        anchors.rightAnchorAbsolute.value = -100;
        anchors.downAnchorAbsolute.value = 0;
        anchors.upAnchorAbsolute.value = -100;
        panel->ApplyAnchors();
        const Vector4 range = panel->GetPanelGroup().clipRange.value;
        // With softness (10, 6) the empty region grows to 10 by 6. With softness (0, 0) the floor
        // of 2 applies, so a size of zero never comes out.
        EXPECT_EQ(range.z, std::max(softness.x, 2.0f));
        EXPECT_EQ(range.w, std::max(softness.y, 2.0f));
        // Against the target's sides at -50 and 50 the region spans them.
        anchors.rightAnchorAbsolute.value = 0;
        anchors.upAnchorAbsolute.value = 0;
        panel->ApplyAnchors();
        EXPECT_EQ(panel->GetPanelGroup().clipRange.value, Vector4(0, 0, 100, 100));
    }
    EGuiPanel* none = Panel();
    // A panel without clipping takes no anchors, and applying them must leave its clip range
    // untouched.
    EXPECT_FALSE(none->AcceptsAnchors());
    const Vector4 before = none->GetPanelGroup().clipRange.value;
    none->ApplyAnchors();
    EXPECT_EQ(none->GetPanelGroup().clipRange.value, before);
}

TEST_F(GuiPanelTest, APanelWithoutClippingStandsForTheView) {
    // No camera at all: the main view's rectangle, which is empty.
    EGuiPanel* alone = Panel();
    for (const Vector3& corner : alone->GetWorldCorners()) {
        EXPECT_EQ(corner, Vector3(0, 0, 0));
    }
    EXPECT_EQ(alone->GetFinalClipRegion(), Vector4(0, 0, 0, 0));

    // A camera for the panel's layer, else the main view, gives the view at its middle depth.
    Scene::Camera* view = gui.scene.AddCamera(gui.scene.Child());
    ASSERT_TRUE(view->SetupView(640, 480));
    view->viewportWidth = 640;
    view->viewportHeight = 480;
    Globals::SetMainView(view);
    EGuiPanel* panel = Panel();
    // Resolving is also what chooses rectCamera, so it has to come before the corners are read.
    panel->ResolveAnchors();
    ASSERT_EQ(panel->rectCamera, view);
    const float viewMiddle = (view->property.nearViewPlane.value + view->property.farViewPlane.value) * 0.5f;
    EXPECT_EQ(panel->GetWorldCorners(), Gui::GetCameraCorners(view, viewMiddle));
    // The region is centred on the origin and has the view's size in pixels.
    EXPECT_EQ(panel->GetFinalClipRegion(), Vector4(0, 0, 640, 480));

    Container* guiCameraHolder = gui.scene.Child();
    guiCameraHolder->GetInstance().layer.value = 8;
    Scene::Camera* guiCamera = gui.scene.AddCamera(guiCameraHolder);
    guiCamera->property.focalLength.value = 0.0f;
    ASSERT_TRUE(guiCamera->SetupView(200, 100));
    // A new panel, because the one above has already settled on the main view. The main view is
    // still set, so getting guiCamera shows that the camera on layer 8 is preferred to it.
    EGuiPanel* seen = Panel();
    seen->ResolveAnchors();
    ASSERT_EQ(seen->rectCamera, guiCamera);
    const float middle =
        (guiCamera->property.nearViewPlane.value + guiCamera->property.farViewPlane.value) * 0.5f;
    const std::vector<Vector3> corners = seen->GetWorldCorners();
    EXPECT_EQ(corners, Gui::GetCameraCorners(guiCamera, middle));
    // Fixes the order of the corners: 0 is the lower left and 2 the upper right.
    EXPECT_LT(corners[0].x, corners[2].x);
    EXPECT_LT(corners[0].y, corners[2].y);
}

TEST_F(GuiPanelTest, ConstrainingPullsContentInside) {
    struct Case {
        const char* name;
        int clipType;
        float minX, maxX;
        bool moves;
        float dx;
    };
    // The region runs from -50 to 50. Content from -60 to -10 moves right by 10. Under SoftClip
    // the default softness of 4 shrinks the region to -46, so the move is 14. Content ending at 70
    // moves left by 20. Content from -75 to 75 is wider than the region and covers it, so it
    // stays.
    const Case cases[] = {
        {"50 wide, 10 out on the left", Gui::ClipTextureMask, -60, -10, true, 10},
        {"150 wide, covering", Gui::ClipTextureMask, -75, 75, false, 0},
        {"SoftClip pulls 4 further", Gui::ClipSoft, -60, -10, true, 14},
        {"out on the right", Gui::ClipTextureMask, 20, 70, true, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGuiPanel* panel = ClipPanel(c.clipType);
        Container* content = gui.scene.Child(panel->owner);
        // The height lies inside the region, so no vertical move mixes into the result.
        Geometry::BoundingBox bounds(c.minX, -10, 0, c.maxX, 10, 0);
        EXPECT_EQ(panel->ConstrainTarget(WorldTest::GroupOf(content), bounds), c.moves);
        EXPECT_EQ(WorldTest::GroupOf(content)->transform.position.value, Vector3(c.dx, 0, 0));
        // The bounds are passed by reference and move along with the target, so a caller can go on
        // using them without measuring again.
        EXPECT_EQ(bounds.min.x, c.minX + c.dx);
    }
}

TEST_F(GuiPanelTest, ALockedTargetStaysAndSoDoItsBounds) {
    EGuiPanel* panel = ClipPanel(Gui::ClipTextureMask);
    Container* content = gui.scene.Child(panel->owner);
    content->GetInstance().locked.value = true;
    Geometry::BoundingBox bounds(-60, -10, 0, -10, 10, 0);
    // Here false means that the content would have to move but may not. Position and bounds must
    // both stay, or the bounds would no longer describe the content.
    EXPECT_FALSE(panel->ConstrainTarget(WorldTest::GroupOf(content), bounds));
    EXPECT_EQ(bounds.min.x, -60.0f);
    EXPECT_EQ(WorldTest::GroupOf(content)->transform.position.value, Vector3(0, 0, 0));

    // The one-argument form measures the widgets under the group.
    content->GetInstance().locked.value = false;
    QuadWidget* widget = gui.AddWidget(content, 50, 20);
    // 50 wide and centred on -35, the widget covers -60 to -10, the same span as the bounds given
    // by hand above, so the same move of 10 is expected.
    WorldTest::Place(widget->owner, -35, 0, 0);
    EXPECT_TRUE(panel->ConstrainTarget(WorldTest::GroupOf(content)));
    EXPECT_EQ(WorldTest::GroupOf(content)->transform.position.value, Vector3(10, 0, 0));
}

TEST_F(GuiPanelTest, WidgetsOutliveTheirPanel) {
    EGuiPanel* outer = Panel();
    Container* innerHolder = gui.scene.Child(outer->owner);
    auto* inner = new EGuiPanel;
    innerHolder->AddComponent(inner);
    std::vector<QuadWidget*> widgets;
    for (int i = 0; i < 3; ++i) {
        widgets.push_back(gui.AddWidget(innerHolder));
    }
    TwoFrames();
    ASSERT_EQ(widgets[0]->GetPanel(), inner);
    // Disabled first: the panel forgets its list without telling the widgets.
    inner->SetEnabled(false);
    // Disabling leaves the widgets pointing at the panel. The removal below therefore has to reach
    // them although the panel no longer lists them.
    ASSERT_EQ(widgets[0]->GetPanel(), inner);
    int slot = 0;
    // RemoveComponentAt takes a slot, so the panel is looked up by its address. The loop has no
    // upper bound and relies on the panel being in this holder.
    while (innerHolder->GetComponent(slot) != inner) {
        ++slot;
    }
    ASSERT_TRUE(innerHolder->RemoveComponentAt(slot));
    for (QuadWidget* widget : widgets) {
        // Both links must be gone: a widget that kept either one would go on using a panel it no
        // longer belongs to.
        EXPECT_EQ(widget->GetPanel(), nullptr);
        EXPECT_EQ(widget->GetDrawCall(), nullptr);
    }
    WorldTest::Place(widgets[0]->owner, 30, 0, 0);
    // Disabled before the frame runs, so this widget sits out the move to the outer panel and has
    // to join later, once it is enabled again.
    widgets[1]->SetEnabled(false);
    gui.Frame();
    EXPECT_EQ(widgets[0]->GetPanel(), outer) << "joins the next panel up";
    widgets[1]->SetEnabled(true);
    TwoFrames();
    EXPECT_EQ(widgets[1]->GetPanel(), outer);
    EXPECT_NE(widgets[1]->GetDrawCall(), nullptr);
    Container* doomed = widgets[2]->owner;
    // Detached from its parent before it is deleted, so that the parent does not keep a pointer to
    // a freed child.
    doomed->GetParentContainer()->DetachChildAt(doomed->GetParentContainer()->IndexOfChild(doomed));
    delete doomed;
    gui.Frame();
    // The deleted widget has to leave the panel's list as well, which leaves two of the three.
    EXPECT_EQ(outer->GetWidgets().size(), 2u);
}

TEST_F(GuiPanelTest, AMovedWidgetMovesItsColliderBox) {
    EGuiPanel* panel = Panel();
    QuadWidget* widget = gui.AddWidget(panel->owner, 20, 10);
    auto* collider =
        static_cast<Gui::EGuiCollider*>(widget->owner->CreateComponent(EngineNames::EGuiCollider));
    ASSERT_NE(collider, nullptr);
    TwoFrames();
    Geometry::BoundingBox box;
    collider->GetWorldBox(box);
    // Half of 20 by 10 on the negative side of the origin.
    EXPECT_EQ(box.min, Vector3(-10, -5, 0));
    WorldTest::Place(widget->owner, 100, 0, 0);
    // No frame runs between the move and this call, so the box has to follow the widget's present
    // position, and the left side goes from -10 to 90.
    collider->GetWorldBox(box);
    EXPECT_EQ(box.min, Vector3(90, -5, 0));
}

TEST_F(GuiPanelTest, PanelRecordCarriesClipRangeOffsetLabelAndOrder) {
    EGuiPanel panel;
    panel.GetPanelGroup().clipRange.value = Vector4(1, 2, 30, 40);
    panel.clipOffset = Vector2(5, 6);
    panel.orderLabel = "front";
    panel.renderOrder = -7;
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(panel);
    // The panel's own part ends the record: version (2 bytes), six floats (24), label length (4),
    // the five letters of "front", and the order (4), 39 bytes in all. Counting back from the end
    // keeps the test independent of what is written before it.
    const size_t tail = bytes.size() - (2 + 24 + 4 + 5 + 4);
    uint16_t version = 0;
    // The fields are packed without padding and may lie at odd addresses, so they are copied out
    // and not read through a cast pointer.
    std::memcpy(&version, &bytes[tail], 2);
    EXPECT_EQ(version, 1);
    float floats[6];
    std::memcpy(floats, &bytes[tail + 2], 24);
    // The floats are the clip range followed by the offset, so index 3 is the height and index 5
    // the offset's y.
    EXPECT_EQ(floats[3], 40.0f);
    EXPECT_EQ(floats[5], 6.0f);
    int32_t length = 0;
    std::memcpy(&length, &bytes[tail + 26], 4);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[tail + 30]), 5), "front");
    int32_t order = 0;
    std::memcpy(&order, &bytes[tail + 35], 4);
    EXPECT_EQ(order, -7);

    bool loaded = false;
    EGuiPanel fresh;
    // LoadBytes returns the error text, empty when there is none, and reports success separately
    // through its last argument.
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fresh.GetPanelGroup().clipRange.value, Vector4(1, 2, 30, 40));
    EXPECT_EQ(fresh.clipOffset, Vector2(5, 6));
    EXPECT_EQ(fresh.orderLabel, "front");
    EXPECT_EQ(fresh.renderOrder, -7);

    // A label length beyond the record fails without reading further.
    std::vector<uint8_t> damaged = bytes;
    const int32_t huge = 0x7fffff00;
    // Only the length field of the copy changes. The rest stays valid, so the failure can come
    // from nothing but the length, and the original bytes remain for the version check below.
    std::memcpy(&damaged[tail + 26], &huge, 4);
    EGuiPanel broken;
    GuiRecordTest::LoadBytes(broken, damaged, loaded);
    EXPECT_FALSE(loaded);

    // Raises the low byte of the version from 1 to 2. A newer record has to be refused, with both
    // version numbers in the message.
    bytes[tail] = 2;
    EGuiPanel newer;
    const std::string error = GuiRecordTest::LoadBytes(newer, bytes, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("Read Object Version 2(current 1)"), std::string::npos) << error;
    EXPECT_NE(error.find("Program Sources\\EGuiPanel Line 416"), std::string::npos) << error;
}

TEST_F(GuiPanelTest, WidgetRecordCarriesItsTwoFlags) {
    QuadWidget widget;
    widget.fitCollider = true;
    std::vector<uint8_t> bytes = GuiRecordTest::SavedBytes(widget);
    ASSERT_GE(bytes.size(), 4u);
    // The last four bytes are the version in two bytes, low byte first, then fitCollider and then
    // cullOutside, one byte each. A change in the order of the flags would swap them in saved
    // records.
    const size_t tail = bytes.size() - 4;
    EXPECT_EQ(bytes[tail], 1);
    EXPECT_EQ(bytes[tail + 1], 0);
    EXPECT_EQ(bytes[tail + 2], 1);
    EXPECT_EQ(bytes[tail + 3], 0);
    bool loaded = false;
    QuadWidget fresh;
    // Set to the opposite of what the record holds, so the check below shows that loading writes a
    // stored false too and does not only switch flags on.
    fresh.cullOutside = true;
    EXPECT_EQ(GuiRecordTest::LoadBytes(fresh, bytes, loaded), "");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(fresh.fitCollider);
    EXPECT_FALSE(fresh.cullOutside);

    // The widget's part of the record has a version of its own and refuses a newer one just as the
    // panel's does, naming its own source in the message.
    bytes[tail] = 2;
    QuadWidget newer;
    const std::string error = GuiRecordTest::LoadBytes(newer, bytes, loaded);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("Program Sources\\EGuiWidget Line 557"), std::string::npos) << error;
}

}  // namespace
