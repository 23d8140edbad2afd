/*
 * Checks how a group's world matrix follows from its own values and from the groups above it. All
 * but the last test build a fresh TestScene, hang containers below its root, move or turn a group
 * and read positions and directions back in world space. A setter is expected to carry the groups
 * below it along at once, so the tests seldom call UpdateWorldMatrix themselves; where they do, a
 * billboard has just been turned or a hidden parent has cut the chain. CountingGroup stands in
 * where the number of updates matters rather than their result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Component/ComponentModule.h"
#include "Component/Property.h"
#include "SceneCoreSupport.h"
#include "foundation/RuntimeContext.h"

using namespace SceneCoreTest;

namespace {

// Counts world-matrix updates.
class CountingGroup : public TransformGroup {
public:
    // Counts the call without passing it on to TransformGroup, so a test using this class must not
    // rely on what the base hook does.
    bool OnWorldMatrixUpdated() override {
        ++worldUpdates;
        return false;
    }
    // Counts, then forwards to the base, so the group still updates as a plain one would.
    bool Update() override {
        ++updates;
        return TransformGroup::Update();
    }
    int worldUpdates = 0;
    int updates = 0;
};

// A turn about the y axis, converted from degrees to radians. At 90 it takes the forward axis (0,
// 0, 1) to (1, 0, 0).
Quaternion YawDegrees(float degrees) {
    Quaternion q;
    q.FromAxisAngle(Vector3(0, 1, 0), degrees * 3.14159265f / 180.0f);
    return q;
}

// Between two unit directions this is 0 when they agree and about 1.41 when they stand at a right
// angle.
float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// The search for a parent must step over a container that has no group instead of stopping there,
// and the root's own group must end it with null.
TEST(TransformGroupTest, ParentGroupIsFoundThroughAContainerWithoutOne) {
    TestScene scene;
    Container* a = scene.Child(scene.root.get());
    Container* bare = scene.Child(a, false);
    Container* c = scene.Child(bare);
    EXPECT_EQ(GroupOf(c)->GetParentTransformGroup(), GroupOf(a));
    EXPECT_EQ(GroupOf(a)->GetParentTransformGroup(), scene.rootGroup);
    EXPECT_EQ(scene.rootGroup->GetParentTransformGroup(), nullptr);

    // Moving the grandparent reaches the group below the bare container.
    GroupOf(c)->SetLocalPosition(0, 1, 0);
    // Done after the group below got its own offset, so the move has to travel down: (0, 1, 0)
    // plus (5, 0, 0) gives (5, 1, 0).
    GroupOf(a)->SetLocalPosition(5, 0, 0);
    EXPECT_VEC3_NEAR(Vector3(5, 1, 0), GroupOf(c)->GetWorldTranslation(), 1e-6f);
}

// The child's local (1, 0, 0) is scaled by the parent's 2 and then shifted by its (0, 0, 10),
// giving (2, 0, 10). The opposite order would scale the shift too.
TEST(TransformGroupTest, WorldMatrixIsLocalTimesParentAndKeepsItsInverse) {
    TestScene scene;
    Container* parent = scene.Child(scene.root.get());
    Container* child = scene.Child(parent);
    GroupOf(parent)->SetLocalScale(2, 2, 2);
    GroupOf(parent)->SetLocalPosition(0, 0, 10);
    GroupOf(child)->SetLocalPosition(1, 0, 0);
    TransformGroup* g = GroupOf(child);
    EXPECT_VEC3_NEAR(Vector3(2, 0, 10), g->GetWorldTranslation(), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(2, 0, 10), g->GetPosition(), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(2, 2, 2), g->GetScale(), 0.0f);
    Matrix product;
    g->worldMatrix.Multiply(product, g->inverseWorldMatrix);
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of the flat 4x4 array, so this compares the
        // product with the identity.
        EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f);
    }
    EXPECT_TRUE(g->GetParentMatrix() == GroupOf(parent)->worldMatrix);
    // Elements 12 to 14 hold the translation. It must be the child's own offset, free of the
    // parent's scale and shift.
    const Matrix effective = g->GetEffectiveLocalMatrix();
    EXPECT_VEC3_NEAR(Vector3(1, 0, 0), Vector3(effective.m[12], effective.m[13], effective.m[14]), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(1, 0, 0), g->WorldToLocalPosition(Vector3(2, 0, 10)), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(2, 0, 10), g->LocalToWorldPosition(Vector3(1, 0, 0)), 1e-6f);
    // Directions ignore the translation but keep the scale, and they are not normalized: length 1
    // becomes 2 going out and 0.5 coming back.
    EXPECT_VEC3_NEAR(Vector3(2, 0, 0), g->LocalToWorldDirection(Vector3(1, 0, 0)), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(0.5f, 0, 0), g->WorldToLocalDirection(Vector3(1, 0, 0)), 1e-6f);
}

// The board and the plain child share a parent and a local position and differ only in
// billboardType, so the plain one shows what the parent's turn does without it.
TEST(TransformGroupTest, BillboardUnderATurningParentKeepsItsWorldOrientation) {
    TestScene scene;
    Container* eyeHolder = scene.Child(scene.root.get());
    GroupOf(eyeHolder)->SetLocalPosition(0, 0, -10);
    BoxDrawable* camera = new BoxDrawable(Vector3(), Vector3());
    eyeHolder->AddComponent(camera);

    Container* parent = scene.Child(scene.root.get());
    Container* board = scene.Child(parent);
    Container* plain = scene.Child(parent);
    TransformGroup* b = GroupOf(board);
    b->SetLocalPosition(1, 0, 0);
    GroupOf(plain)->SetLocalPosition(1, 0, 0);
    b->transform.billboardType.value = Scene::BillboardStand;
    // Nothing here draws a frame, so the billboard is turned by hand. The world matrix must be
    // rebuilt before the forward axis is read as the reference.
    ASSERT_TRUE(b->transform.UpdateBillboard(camera));
    b->UpdateWorldMatrix();
    const Vector3 forwardBefore = b->GetDirection();
    const Vector3 plainForwardBefore = GroupOf(plain)->GetDirection();

    const Quaternion turn = YawDegrees(90);
    // UpdateBillboard is not called again after this turn, so the world update alone has to hold
    // the board's orientation.
    GroupOf(parent)->SetLocalRotation(turn.x, turn.y, turn.z, turn.w);

    EXPECT_VEC3_NEAR(forwardBefore, b->GetDirection(), 1e-5f);
    // A quarter turn moves the tip of a unit vector by about 1.41, well clear of the 1.0 limit.
    EXPECT_GT(Distance(plainForwardBefore, GroupOf(plain)->GetDirection()), 1.0f) << "a plain child turns";
    // The position still circles with the parent.
    Vector3 expected(1, 0, 0);
    expected.TransformCoord(GroupOf(parent)->worldMatrix);
    EXPECT_VEC3_NEAR(expected, b->GetWorldTranslation(), 1e-5f);
    // The same point as a literal: a yaw of 90 takes (1, 0, 0) to (0, 0, -1). The check against
    // the parent's matrix would also pass if that matrix were wrong.
    EXPECT_VEC3_NEAR(Vector3(0, 0, -1), b->GetWorldTranslation(), 1e-5f);
}

TEST(TransformGroupTest, RotateAboutOwnPositionTurnsInPlaceAndAboutAPivotMovesOnAUnitCircle) {
    TestScene scene;
    TransformGroup* g = GroupOf(scene.Child(scene.root.get()));
    g->SetLocalPosition(3, 0, 0);
    g->Rotate(90, 0, Vector3(3, 0, 0));
    EXPECT_VEC3_NEAR(Vector3(3, 0, 0), g->GetPosition(), 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(1, 0, 0), g->GetDirection(), 1e-5f);

    TransformGroup* h = GroupOf(scene.Child(scene.root.get()));
    h->SetLocalPosition(1, 0, 0);
    const Vector3 pivot(0, 0, 0);
    // One entry per quarter turn. The turns add up on the same group, so the fourth brings it back
    // to its start and shows any drift in the radius.
    const Vector3 expected[] = {Vector3(0, 0, -1), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)};
    for (const Vector3& e : expected) {
        h->Rotate(90, 0, pivot);
        EXPECT_NEAR(1.0f, Distance(h->GetPosition(), pivot), 1e-5f);
        EXPECT_VEC3_NEAR(e, h->GetPosition(), 1e-5f);
    }
}

// The setters return true when the lock stops them and false when they go through, so the result
// is not a success flag.
TEST(TransformGroupTest, LockedBlocksPositionSettersButNotRotation) {
    TestScene scene;
    Container* c = scene.Child(scene.root.get());
    TransformGroup* g = GroupOf(c);
    c->GetInstance().locked.value = true;
    // A copy, because worldMatrix is a member that a setter changes in place.
    const Matrix before(g->worldMatrix);

    EXPECT_TRUE(g->SetLocalPosition(1, 2, 3));
    EXPECT_TRUE(g->SetPosition(Vector3(1, 2, 3)));
    EXPECT_TRUE(g->SetLocalScale(2, 2, 2));
    EXPECT_TRUE(g->MoveForward(5));
    EXPECT_TRUE(g->worldMatrix == before);
    EXPECT_TRUE(g->transform.position.value == Vector3(0, 0, 0));

    const Quaternion turn = YawDegrees(90);
    EXPECT_FALSE(g->SetLocalRotation(turn.x, turn.y, turn.z, turn.w));
    EXPECT_VEC3_NEAR(Vector3(1, 0, 0), g->GetDirection(), 1e-5f);
    EXPECT_FALSE(g->SetScale(Vector3(3, 3, 3))) << "the world-scale setter does not check Locked";

    c->GetInstance().locked.value = false;
    // The yaw and the scale of 3 set under the lock are still in force, but they do not shift the
    // group's own origin, so the world position is exactly the one given.
    EXPECT_FALSE(g->SetLocalPosition(1, 2, 3));
    EXPECT_VEC3_NEAR(Vector3(1, 2, 3), g->GetWorldTranslation(), 1e-6f);
}

// The parent is at 2 and the child at 1, so the child's world x is already 3 and setting 3 must do
// nothing. Setting 4 costs one update and leaves a local x of 4 - 2 = 2.
TEST(TransformGroupTest, SettingTheCurrentWorldPositionRunsNoWorldUpdate) {
    TestScene scene;
    Container* parent = scene.Child(scene.root.get());
    GroupOf(parent)->SetLocalPosition(2, 0, 0);
    Container* child = new Container;
    parent->AppendChild(child);
    CountingGroup* g = new CountingGroup;
    child->AddComponent(g);
    g->SetLocalPosition(1, 0, 0);
    // Attaching under the moved parent placed the group once already.
    const int placed = g->worldUpdates;
    ASSERT_GE(placed, 1);
    g->SetPosition(Vector3(3, 0, 0));
    EXPECT_EQ(g->worldUpdates, placed);
    g->SetPosition(Vector3(4, 0, 0));
    EXPECT_EQ(g->worldUpdates, placed + 1);
    EXPECT_VEC3_NEAR(Vector3(2, 0, 0), g->transform.position.value, 1e-6f);
}

// A hidden group still refreshes its own matrix but does not pass the change down, so the groups
// below keep a stale one until they update themselves.
TEST(TransformGroupTest, MovingAHiddenGroupLeavesTheGroupsBelowItAlone) {
    TestScene scene;
    Container* hidden = scene.Child(scene.root.get());
    Container* below = scene.Child(hidden);
    SetShow(hidden, false);
    GroupOf(hidden)->SetLocalPosition(5, 0, 0);
    EXPECT_VEC3_NEAR(Vector3(5, 0, 0), GroupOf(hidden)->GetWorldTranslation(), 0.0f);
    EXPECT_VEC3_NEAR(Vector3(0, 0, 0), GroupOf(below)->GetWorldTranslation(), 0.0f);
    // Its own update catches up.
    GroupOf(below)->UpdateWorldMatrix();
    EXPECT_VEC3_NEAR(Vector3(5, 0, 0), GroupOf(below)->GetWorldTranslation(), 0.0f);
}

TEST(TransformGroupTest, LookOperationsPointTheForwardAxis) {
    TestScene scene;
    TransformGroup* g = GroupOf(scene.Child(scene.root.get()));
    // The length of 5 must not matter: the direction read back is a unit vector. It points
    // straight up, where the y axis cannot serve as the up vector, and the next check pins the up
    // chosen instead.
    g->LookAtLocalDirection(Vector3(0, 5, 0));
    EXPECT_VEC3_NEAR(Vector3(0, 1, 0), g->GetDirection(), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3(1, 0, 0), g->GetUp(), 1e-6f);

    g->LookAtLocalDirection(Vector3(1, 0, 1));
    EXPECT_VEC3_NEAR(Vector3(0.70710678f, 0, 0.70710678f), g->GetDirection(), 1e-5f);

    // Takes eye, target and up, and moves the group to the eye as well as turning it.
    g->LookAt(Vector3(1, 2, 3), Vector3(1, 2, 13), Vector3(0, 1, 0));
    EXPECT_VEC3_NEAR(Vector3(0, 0, 1), g->GetDirection(), 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(1, 2, 3), g->GetPosition(), 0.0f);

    // LookAtPosition points the forward axis from the target towards the group, in the parent's space.
    Container* parent = scene.Child(scene.root.get());
    GroupOf(parent)->SetLocalPosition(10, 0, 0);
    TransformGroup* child = GroupOf(scene.Child(parent));
    // In the parent's space the target is (0, 0, 5) and the group is at the origin, so target to
    // group gives (0, 0, -1).
    child->LookAtPosition(Vector3(10, 0, 5));
    EXPECT_VEC3_NEAR(Vector3(0, 0, -1), child->GetDirection(), 1e-5f);

    // MoveForward walks along the forward axis.
    TransformGroup* walker = GroupOf(scene.Child(scene.root.get()));
    walker->LookAtLocalDirection(Vector3(1, 0, 0));
    walker->MoveForward(2);
    EXPECT_VEC3_NEAR(Vector3(2, 0, 0), walker->GetPosition(), 1e-5f);
}

// The world setters store a local value with the parent's share taken out: a world scale of 4
// under a parent scale of 2 is kept as 2.
TEST(TransformGroupTest, WorldRotationAndScaleSettersUndoTheParent) {
    TestScene scene;
    Container* parent = scene.Child(scene.root.get());
    const Quaternion parentTurn = YawDegrees(90);
    GroupOf(parent)->SetLocalRotation(parentTurn.x, parentTurn.y, parentTurn.z, parentTurn.w);
    GroupOf(parent)->SetLocalScale(2, 2, 2);
    TransformGroup* g = GroupOf(scene.Child(parent));

    g->SetScale(Vector3(4, 4, 4));
    EXPECT_VEC3_NEAR(Vector3(2, 2, 2), g->transform.scale.value, 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(4, 4, 4), g->GetScale(), 1e-5f);

    // The identity world rotation: the child's own rotation cancels the parent's.
    g->SetRotation(Quaternion(0, 0, 0, 1));
    EXPECT_VEC3_NEAR(Vector3(0, 0, 1), g->GetDirection(), 1e-5f);
    const Quaternion world = g->GetRotation();
    // A quaternion and its negation are the same rotation, so only the size of w is compared; 1
    // means no rotation.
    EXPECT_NEAR(1.0f, std::fabs(world.w), 1e-5f);
    const Quaternion local = g->GetLocalRotation();
    EXPECT_NEAR(std::fabs(parentTurn.y), std::fabs(local.y), 1e-5f);
}

// Update reaches the groups below only while subtreeUpdate is set and the group is shown, so the
// count goes 0, 1 and stays 1.
TEST(TransformGroupTest, SubtreeUpdateWalksTheGroupsBelow) {
    TestScene scene;
    Container* model = scene.Child(scene.root.get());
    Container* node = new Container;
    model->AppendChild(node);
    CountingGroup* nodeGroup = new CountingGroup;
    node->AddComponent(nodeGroup);
    EXPECT_TRUE(GroupOf(model)->Update());
    EXPECT_EQ(nodeGroup->updates, 0);
    GroupOf(model)->subtreeUpdate = true;
    GroupOf(model)->Update();
    EXPECT_EQ(nodeGroup->updates, 1);
    SetShow(model, false);
    GroupOf(model)->Update();
    EXPECT_EQ(nodeGroup->updates, 1);
}

TEST(TransformGroupTest, PropertyChangesMoveTheGroupAndTellObservers) {
    TestScene scene;
    Container* parent = scene.Child(scene.root.get());
    TransformGroup* child = GroupOf(scene.Child(parent));
    TransformGroup* g = GroupOf(parent);
    int told = 0;
    // The lambda captures nothing and gets the counter through the context pointer registered with
    // it.
    g->changedCallbacks.Add(&told, [](void* context, Component::TypeBase*) {
        ++*static_cast<int*>(context);
        return true;
    });
    g->transform.position.value = Vector3(0, 3, 0);
    // Writing the value and raising its change event are separate steps; together they must tell
    // the observer once and carry the child along.
    g->transform.position.changed.Invoke(&g->transform.position);
    EXPECT_EQ(told, 1);
    EXPECT_VEC3_NEAR(Vector3(0, 3, 0), child->GetWorldTranslation(), 0.0f);
}

// AddComponent alone has to place the group, with no update called afterwards. In the second case
// the existing child adds its own offset, (3, 1, -4) plus (0, 2, 0).
TEST(TransformGroupTest, AGroupAddedAfterItsContainerTakesItsPlaceAtOnce) {
    // Built the way a script builds at run time: the child container first, its group afterwards.
    const struct {
        const char* name;
        bool childFirst;  // the grandchild's group exists before the new group is added
        Vector3 expected;
    } cases[] = {
        {"a new leaf under a moved parent", false, Vector3(3, 1, -4)},
        {"a group added between a moved parent and a placed child", true, Vector3(3, 3, -4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        Container* parent = scene.Child(scene.root.get());
        GroupOf(parent)->SetLocalPosition(3, 1, -4);
        Container* holder = scene.Child(parent, false);
        TransformGroup* below = nullptr;
        if (c.childFirst) {
            below = GroupOf(scene.Child(holder));
            below->SetLocalPosition(0, 2, 0);
        }
        auto* group = new TransformGroup;
        ASSERT_TRUE(holder->AddComponent(group));
        TransformGroup* placed = below != nullptr ? below : group;
        EXPECT_VEC3_NEAR(c.expected, placed->GetWorldTranslation(), 1e-6f);
        EXPECT_VEC3_NEAR(Vector3(3, 1, -4), group->GetWorldTranslation(), 1e-6f);
    }
}

// The child sits at (1, 0, 0) in the parent's space: moving the parent by (3, 1, -4) puts it at
// (4, 1, -4), and scaling the parent by 2 puts it at (2, 0, 0).
TEST(TransformGroupTest, ValuesWrittenAsTextMoveTheGroupsOnceApplied) {
    const struct {
        const char* value;
        const char* text;
        Vector3 expected;  // the child's world position, under a parent at (1, 0, 0)
    } cases[] = {
        {"Position", "3,1,-4", Vector3(4, 1, -4)},
        {"Scale", "2,2,2", Vector3(2, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TestScene scene;
        Container* parent = scene.Child(scene.root.get());
        TransformGroup* g = GroupOf(parent);
        TransformGroup* child = GroupOf(scene.Child(parent));
        child->SetLocalPosition(1, 0, 0);
        Component::Property* property = g->transform.FindProperty(c.value);
        ASSERT_NE(property, nullptr);
        property->value->FromString(c.text);
        ASSERT_TRUE(g->transform.Apply());
        EXPECT_VEC3_NEAR(c.expected, child->GetWorldTranslation(), 1e-6f);
    }
}

TEST(TransformGroupTest, ConstructionShowsOnlyTheTransformGroupInSlotZero) {
    TransformGroup g;
    EXPECT_EQ(g.slotIndex, 0);
    EXPECT_FALSE(g.allowMultiple);
    ASSERT_EQ(g.GetOwnPropertyGroupCount(), 1);
    EXPECT_STREQ(g.GetOwnPropertyGroup(0)->name.GetText(), "Transform");
    EXPECT_EQ(g.transform.owner, &g);
    EXPECT_STREQ(g.GetClassName().GetText(), "TransformGroup");

    // Created by its class name, and a container never holds two.
    Component::RegisterComponentModule();
    // The class must be registered under its name before CreateComponent can make it from that
    // name.
    RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
        Name("TransformGroup"), &TransformGroup::Create, &TransformGroup::IsKindOfClass, Name("Reserved"));
    Container c;
    Component::ContainerComponent* first = c.CreateComponent(Name("TransformGroup"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(Name("TransformGroup")));
    // A second request hands back the group already in slot zero rather than failing or replacing
    // it.
    EXPECT_EQ(c.CreateComponent(Name("TransformGroup")), first);
    EXPECT_EQ(c.GetComponentBySlot(0), first);
}
