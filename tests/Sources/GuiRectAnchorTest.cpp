// Rectangles and anchors through a concrete test rectangle: the anchor schedule, target
// assignment, absolute offsets, point-like targets, the parent chain and its lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Scene/WorldTestSupport.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiRectTestSupport.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiSpace.h"

using namespace Tovra;
using Component::Container;
using Gui::EGuiRect;
using GuiRectTest::FixedRect;
using Math3D::Vector3;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

class GuiRectAnchorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::Reset();
        Gui::EGuiModuleInit();
    }
    // The rectangles hold a pointer to log, and log is declared after scene, so it would be
    // destroyed first. Removing the containers here takes the rectangles away while log still
    // exists. The globals are reset last, so nothing carries over into the next test.
    void TearDown() override {
        scene.root->RemoveAllChildren();
        Globals::Reset();
    }

    FixedRect* AddRect(Container* c, const char* name = "") {
        auto* rect = new FixedRect(name, &log);
        EXPECT_TRUE(c->AddComponent(rect));
        return rect;
    }
    // Assigns the value as a property editor or script does: the change callbacks run.
    static bool AssignTarget(EGuiRect* rect, uint64_t id) {
        // The result is the callbacks' own answer: true when the id led to a target, false when
        // nothing is registered under it. A plain write to the id would leave the anchors as they
        // were.
        auto& value = rect->GetGroup().anchorTargetObject;
        value.id = id;
        return value.changed.Invoke(&value);
    }
    // The GUI frame number has to advance before the world updates, because anchors that follow on
    // every update are applied at most once per GUI frame. With the number unchanged, the update
    // would apply nothing.
    void Frame() {
        Globals::AdvanceFrame();
        scene.world->Update();
    }

    WorldTest::WorldScene scene;
    std::vector<std::string> log;
};

}  // namespace

// Property order counts here as well as the names, since the properties are looked up by index.
// The count is asserted first so that a shorter group stops the test before the loop reads past
// its end.
TEST_F(GuiRectAnchorTest, GroupDefaultsAndFactors) {
    FixedRect rect;
    Gui::EGuiRectPropertyUI& group = rect.GetGroup();
    EXPECT_STREQ(group.name.GetText(), "EGuiRect");
    const char* const keys[] = {"UpdateAnchors",      "LeftAnchorAbsolute", "RightAnchorAbsolute",
                                "DownAnchorAbsolute", "UpAnchorAbsolute",   "AnchorTargetObject"};
    ASSERT_EQ(group.GetPropertyCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(group.GetProperty(i)->name.GetText(), keys[i]);
    }
    // 1 is the mode that applies the anchors in every GUI frame; the test for updates relies on
    // this default and sets no mode itself.
    EXPECT_EQ(group.updateAnchors.value, 1);
    EXPECT_EQ(group.leftAnchorAbsolute.value, -50);
    EXPECT_EQ(group.rightAnchorAbsolute.value, 50);
    EXPECT_EQ(group.downAnchorAbsolute.value, -50);
    EXPECT_EQ(group.upAnchorAbsolute.value, 50);
    EXPECT_EQ(group.anchorTargetObject.GetTypeId(), 22);
    EXPECT_STREQ(group.anchorTargetObject.classFilter.GetText(), "Container");
    // The relative factors pick the side of the target, 0 for left and bottom, 1 for right and
    // top. The absolute offsets of -50 and 50 are then added, so by default the rectangle reaches
    // 50 units beyond its target on each side.
    EXPECT_EQ(rect.leftAnchor.relative, 0.0f);
    EXPECT_EQ(rect.rightAnchor.relative, 1.0f);
    EXPECT_EQ(rect.bottomAnchor.relative, 0.0f);
    EXPECT_EQ(rect.topAnchor.relative, 1.0f);
    EXPECT_EQ(rect.GetOwnPropertyGroup(rect.GetOwnPropertyGroupCount() - 1), &group);
}

TEST_F(GuiRectAnchorTest, WithoutATargetAnchorsAreNeverApplied) {
    FixedRect* rect = AddRect(scene.Child());
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(rect->applied, 0);
    EXPECT_FALSE(rect->IsAnchored());
    EXPECT_TRUE(rect->GetTargetGroup() == nullptr);
}

// The start counts once in the life of the rectangle. Switching it off and on does not start it
// again, so the count stays 1 over all five frames.
TEST_F(GuiRectAnchorTest, OnStartAppliesOnceAndNotAfterReenabling) {
    Container* target = scene.Child();
    FixedRect* rect = AddRect(scene.Child());
    rect->GetGroup().updateAnchors.value = Gui::AnchorUpdateOnStart;
    ASSERT_TRUE(AssignTarget(rect, target->GetId()));
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(rect->applied, 1);
    rect->SetEnabled(false);
    rect->SetEnabled(true);
    Frame();
    Frame();
    EXPECT_EQ(rect->applied, 1);
}

TEST_F(GuiRectAnchorTest, OnEnableAppliesAgainAfterEveryEnable) {
    Container* target = scene.Child();
    Container* holder = scene.Child();
    FixedRect* rect = AddRect(holder);
    rect->GetGroup().updateAnchors.value = Gui::AnchorUpdateOnEnable;
    ASSERT_TRUE(AssignTarget(rect, target->GetId()));
    Frame();
    Frame();
    // Two frames but one application: the enabling is used up by the first frame and the second
    // finds nothing to do.
    EXPECT_EQ(rect->applied, 1);
    rect->SetEnabled(false);
    rect->SetEnabled(true);
    Frame();
    Frame();
    EXPECT_EQ(rect->applied, 2);
    // Disabling the container and enabling it again counts as well.
    holder->SetEnabledValue(false);
    holder->SetEnabledValue(true);
    Frame();
    EXPECT_EQ(rect->applied, 3);
}

// The mode is left at its default. A second world update and a direct Animate call both fall into
// the same GUI frame, so the count stays 1 until the frame number moves on.
TEST_F(GuiRectAnchorTest, OnUpdateAppliesOncePerGuiFrame) {
    Container* target = scene.Child();
    FixedRect* rect = AddRect(scene.Child());
    ASSERT_TRUE(AssignTarget(rect, target->GetId()));
    Frame();
    EXPECT_EQ(rect->applied, 1);
    // A second World update in the same GUI frame applies nothing more.
    scene.world->Update();
    rect->Animate();
    EXPECT_EQ(rect->applied, 1);
    Frame();
    Frame();
    EXPECT_EQ(rect->applied, 3);
}

// The dependent rectangle reads the sides of its target, so the target must already stand in its
// place for this frame. Whichever of the two updates first, the target is applied before its
// dependent and not a second time in the same frame, giving exactly two log entries per frame.
TEST_F(GuiRectAnchorTest, AnAnchoredTargetIsPlacedBeforeItsDependentsInEitherOrder) {
    for (bool dependentFirst : {true, false}) {
        SCOPED_TRACE(dependentFirst ? "dependent first" : "target first");
        log.clear();
        Container* anchorOfTarget = scene.Child();
        Container* dependentHolder = scene.Child();
        Container* targetHolder = scene.Child();
        FixedRect* dependent = nullptr;
        FixedRect* target = nullptr;
        if (dependentFirst) {
            dependent = AddRect(dependentHolder, "dependent");
            target = AddRect(targetHolder, "target");
        } else {
            target = AddRect(targetHolder, "target");
            dependent = AddRect(dependentHolder, "dependent");
        }
        ASSERT_TRUE(AssignTarget(target, anchorOfTarget->GetId()));
        ASSERT_TRUE(AssignTarget(dependent, targetHolder->GetId()));
        ASSERT_EQ(dependent->leftAnchor.GetTargetRect(), target);
        Frame();
        Frame();
        EXPECT_EQ(log, (std::vector<std::string>{"target", "dependent", "target", "dependent"}));
        // The rectangles of this round would go on writing to the shared log, so they are removed
        // before the next round builds its own.
        scene.root->RemoveAllChildren();
    }
}

// The offset is the distance from the target, rounded as floor(d + 0.5). With the target at x =
// 10, the edge 10.5 gives 0.5 and so 1, 9.5 gives -0.5 and so 0, and 9.4 gives -0.6 and so -1. The
// y check adds 10 because the target stands at y = 20, which leaves the same distances.
TEST_F(GuiRectAnchorTest, AbsoluteOffsetsRoundHalfUp) {
    Container* target = scene.Child();
    WorldTest::Place(target, 10.0f, 20.0f, 0.0f);
    FixedRect* rect = AddRect(scene.Child());
    ASSERT_TRUE(AssignTarget(rect, target->GetId()));
    struct Case {
        float edge;
        int expected;
    };
    for (const Case& c : {Case{10.5f, 1}, Case{10.49f, 0}, Case{9.5f, 0}, Case{12.0f, 2}, Case{9.4f, -1}}) {
        rect->leftAnchor.SetAbsoluteFromX(c.edge, nullptr);
        EXPECT_EQ(rect->GetGroup().leftAnchorAbsolute.value, c.expected) << c.edge;
        rect->topAnchor.SetAbsoluteFromY(c.edge + 10.0f, nullptr);
        EXPECT_EQ(rect->GetGroup().upAnchorAbsolute.value, c.expected) << c.edge;
    }
}

TEST_F(GuiRectAnchorTest, AbsoluteOffsetFromATargetRectangleBlendsItsSides) {
    // Without a camera a rectangle's sides are its own position: the blend is that position.
    Container* targetHolder = scene.Child();
    WorldTest::Place(targetHolder, -4.0f, 6.0f, 0.0f);
    AddRect(targetHolder);
    FixedRect* rect = AddRect(scene.Child());
    ASSERT_TRUE(AssignTarget(rect, targetHolder->GetId()));
    // The distance is -1.5 - (-4) = 2.5, which rounds up to 3; below, 6.5 - 6 = 0.5 rounds up to
    // 1.
    rect->rightAnchor.SetAbsoluteFromX(-1.5f, nullptr);
    EXPECT_EQ(rect->GetGroup().rightAnchorAbsolute.value, 3);
    rect->bottomAnchor.SetAbsoluteFromY(6.5f, nullptr);
    EXPECT_EQ(rect->GetGroup().downAnchorAbsolute.value, 1);
}

TEST_F(GuiRectAnchorTest, TargetAssignmentFindsTheNearestRectangleAndKeepsIt) {
    Container* panel = scene.Child();
    FixedRect* panelRect = AddRect(panel);
    Container* inner = scene.Child(panel);
    FixedRect* rect = AddRect(scene.Child());

    // The chosen container has no rectangle, so the search goes up to the panel's. The property is
    // then rewritten to the id of the rectangle that was found and no longer holds the id that was
    // assigned.
    ASSERT_TRUE(AssignTarget(rect, inner->GetId()));
    EXPECT_EQ(rect->GetGroup().anchorTargetObject.id, panelRect->GetId());
    EXPECT_EQ(rect->GetGroup().anchorLink.Get(), panelRect);
    // The assignment itself gives only the left anchor its target for certain; the other sides are
    // checked after the next frame.
    EXPECT_EQ(rect->leftAnchor.GetTargetRect(), panelRect);
    EXPECT_EQ(rect->GetTargetGroup(), WorldTest::GroupOf(panel));

    // The stored value now names the rectangle: assigning it again keeps the same target.
    ASSERT_TRUE(AssignTarget(rect, rect->GetGroup().anchorTargetObject.id));
    EXPECT_EQ(rect->GetGroup().anchorTargetObject.id, panelRect->GetId());
    EXPECT_EQ(rect->GetGroup().anchorLink.Get(), panelRect);

    // After the next update every anchor knows the rectangle.
    Frame();
    EXPECT_EQ(rect->rightAnchor.GetTargetRect(), panelRect);
    EXPECT_EQ(rect->topAnchor.GetTargetRect(), panelRect);
    EXPECT_TRUE(rect->HasHorizontalAnchors());
    EXPECT_TRUE(rect->HasVerticalAnchors());

    // A container outside any GUI tree anchors to its transform.
    Container* plain = scene.Child();
    ASSERT_TRUE(AssignTarget(rect, plain->GetId()));
    // With no rectangle above it, the container's transform becomes the target and its id is
    // stored. The anchors then have a target group but no target rectangle.
    EXPECT_EQ(rect->GetGroup().anchorTargetObject.id, WorldTest::GroupOf(plain)->GetId());
    EXPECT_EQ(rect->leftAnchor.GetTargetRect(), nullptr);
    ASSERT_TRUE(AssignTarget(rect, rect->GetGroup().anchorTargetObject.id));
    EXPECT_EQ(rect->GetTargetGroup(), WorldTest::GroupOf(plain));

    // An id nobody is registered under clears the target, and the callback answers false.
    uint64_t unknown = plain->GetId() + 7777;
    while (Component::FindComponentById(unknown) != nullptr) {
        ++unknown;
    }
    EXPECT_FALSE(AssignTarget(rect, unknown));
    EXPECT_EQ(rect->GetGroup().anchorTargetObject.id, 0u);
    EXPECT_FALSE(rect->IsAnchored());
    EXPECT_EQ(rect->leftAnchor.GetTargetRect(), nullptr);
}

TEST_F(GuiRectAnchorTest, APointTargetBehindItsCameraGivesNegativeZ) {
    // The element is seen by an orthographic GUI camera on layer 8, turned to look along -z,
    // whose far plane holds the GUI (the reference group); the target is seen by a perspective
    // camera on layer 2. A target behind that camera projects beyond the far plane.
    Container* guiCameraHolder = scene.Child();
    guiCameraHolder->GetInstance().layer.value = 8;
    WorldTest::GroupOf(guiCameraHolder)->SetLocalRotation(0.0f, 1.0f, 0.0f, 0.0f);
    Scene::Camera* guiCamera = scene.AddCamera(guiCameraHolder);
    guiCamera->property.focalLength.value = 0.0f;
    guiCamera->property.nearViewPlane.value = 0.0f;
    guiCamera->property.farViewPlane.value = 100.0f;
    ASSERT_TRUE(guiCamera->SetupView(640, 480));
    Container* guiPlane = scene.Child();
    // The GUI camera looks along -z from the origin and its far plane is 100 away, so a group at z
    // = -100 lies exactly on that plane.
    WorldTest::Place(guiPlane, 0.0f, 0.0f, -100.0f);
    Container* worldCameraHolder = scene.Child();
    worldCameraHolder->GetInstance().layer.value = 2;
    Scene::Camera* worldCamera = scene.AddCamera(worldCameraHolder);
    worldCamera->property.focalLength.value = 35.0f;
    worldCamera->property.nearViewPlane.value = 1.0f;
    worldCamera->property.farViewPlane.value = 100.0f;
    ASSERT_TRUE(worldCamera->SetupView(640, 480));

    Container* object = scene.Child();
    object->GetInstance().layer.value = 2;
    FixedRect* rect = AddRect(scene.Child());
    ASSERT_TRUE(AssignTarget(rect, object->GetId()));
    // This looks up the camera for the element and the one for its target. The two asserts matter,
    // because with the cameras mixed up or missing the z checks below would not test the
    // projection between them.
    rect->ResolveAnchors();
    ASSERT_EQ(rect->rectCamera, guiCamera);
    ASSERT_EQ(rect->leftAnchor.targetCamera, worldCamera);

    // The viewing direction is taken from the camera instead of being assumed, so 10 units along
    // it is surely in front, between the near plane at 1 and the far plane at 100, and -10 units
    // is behind.
    const Vector3 forward = WorldTest::GroupOf(worldCameraHolder)->GetDirection();
    WorldTest::Place(object, forward.x * 10.0f, forward.y * 10.0f, forward.z * 10.0f);
    Scene::TransformGroup* reference = WorldTest::GroupOf(guiPlane);
    const Vector3 ahead = rect->GetAnchorPointPosition(&rect->leftAnchor, reference);
    EXPECT_GE(ahead.z, 0.0f);
    WorldTest::Place(object, forward.x * -10.0f, forward.y * -10.0f, forward.z * -10.0f);
    const Vector3 behind = rect->GetAnchorPointPosition(&rect->leftAnchor, reference);
    EXPECT_LT(behind.z, 0.0f);
    // x and y are whole units.
    EXPECT_EQ(behind.x, std::floor(behind.x));
    EXPECT_EQ(behind.y, std::floor(behind.y));

    // Without the target's camera the element stays where its transform puts it.
    WorldTest::Place(rect->owner, 3.0f, 4.0f, 0.0f);
    rect->leftAnchor.targetCamera = nullptr;
    EXPECT_EQ(rect->GetAnchorPointPosition(&rect->leftAnchor, nullptr), Vector3(3.0f, 4.0f, 0.0f));
}

TEST_F(GuiRectAnchorTest, ParentChainAndRoot) {
    // The tree is root, panel with a rectangle, a container without one, and the child. The parent
    // search has to skip the empty container, and the root object is not a rectangle, so the
    // panel's rectangle has no parent.
    Container* top = scene.Child();
    Gui::EGuiRoot* root = static_cast<Gui::EGuiRoot*>(top->CreateComponent(EngineNames::EGuiRoot));
    ASSERT_NE(root, nullptr);
    Container* panel = scene.Child(top);
    FixedRect* parent = AddRect(panel);
    Container* middle = scene.Child(panel);
    FixedRect* child = AddRect(scene.Child(middle));
    Frame();
    EXPECT_EQ(child->GetParentRect(), parent);
    EXPECT_EQ(parent->GetParentRect(), nullptr);
    EXPECT_EQ(parent->GetChildRects(), std::vector<EGuiRect*>{child});
    EXPECT_EQ(child->GetRoot(), root);
    EXPECT_EQ(Gui::FindRectUpwards(middle), parent);
    EXPECT_EQ(Gui::FindRectUpwards(scene.root.get()), nullptr);

    // The flag is cleared first, so that finding it set can only come from the parent's Invalidate
    // passing down to its children.
    child->dirty = false;
    parent->Invalidate(true);
    EXPECT_TRUE(child->dirty);

    // Disabling leaves the parent's list; enabling joins it again, once.
    child->SetEnabled(false);
    EXPECT_TRUE(parent->GetChildRects().empty());
    EXPECT_EQ(child->GetParentRect(), nullptr);
    // The extra off and on shows that joining the parent's list is undone each time; otherwise the
    // child would be listed twice.
    child->SetEnabled(true);
    child->SetEnabled(false);
    child->SetEnabled(true);
    EXPECT_EQ(parent->GetChildRects(), std::vector<EGuiRect*>{child});

    // Moved out of the panel, the child finds no parent on its refresh.
    Gui::Reparent(child->owner, top);
    // The parent link is renewed only when it is refreshed. Afterwards the old parent has dropped
    // the child from its list as well, while the root is still found because the new place lies
    // below it.
    child->RefreshParent();
    EXPECT_EQ(child->GetParentRect(), nullptr);
    EXPECT_TRUE(parent->GetChildRects().empty());
    EXPECT_EQ(child->GetRoot(), root);
}

TEST_F(GuiRectAnchorTest, DestroyingAParentLeavesItsChildrenUsable) {
    Container* panel = scene.Child();
    FixedRect* parent = AddRect(panel);
    Container* childHolder = scene.Child(panel);
    FixedRect* child = AddRect(childHolder);
    FixedRect* grandChild = AddRect(scene.Child(childHolder));
    ASSERT_TRUE(AssignTarget(child, panel->GetId()));
    Frame();
    ASSERT_EQ(child->GetParentRect(), parent);
    ASSERT_EQ(child->leftAnchor.GetTargetRect(), parent);

    // The rectangle was added last, so the last index removes it and leaves the panel's transform
    // and child containers in place.
    ASSERT_TRUE(panel->RemoveComponentAt(panel->GetComponentCount() - 1));
    // Removed components are deleted later. The flush forces that now, so the checks that follow
    // run with the parent really gone and not merely detached.
    Component::Container::FlushDeferredDeletes();
    EXPECT_EQ(child->GetParentRect(), nullptr);
    EXPECT_EQ(child->leftAnchor.GetTargetRect(), nullptr);
    Frame();
    // From here on, each call that would use the parent, the anchor target or the child list is
    // made once after the deletion, with the grandchild still attached, to show that no pointer to
    // the old parent is left in use.
    child->Invalidate(true);
    WorldTest::Place(childHolder, 5.0f, 0.0f, 0.0f);
    child->RefreshParent();
    EXPECT_EQ(child->GetParentRect(), nullptr);
    // No root object was ever created in this scene, so the search for one ends with null.
    EXPECT_EQ(child->GetRoot(), nullptr);
    Frame();
    // The same rule is checked one level lower: when the grandchild goes away, it must also leave
    // the list of the child that outlives it.
    childHolder->RemoveAllChildren();
    Frame();
    EXPECT_TRUE(child->GetChildRects().empty());
    (void)grandChild;
}
