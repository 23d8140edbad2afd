/*
 * Checks when animatable components enter and leave the world's update list, and how drawables
 * find their transform group, decide visibility and culling, and compute world boxes. Tests build
 * a small container tree, attach a component and read the outcome from the world or the component
 * itself. Components made with new pass to their container, so the tests do not delete them.
 */
#include <gtest/gtest.h>

#include "SceneCoreSupport.h"
#include "Scene/AnimatableComponent.h"

using namespace SceneCoreTest;
using Scene::AnimatableComponent;

namespace {

// Counting the hook calls separates two things the tests compare: how often a component was
// enabled, and whether it is in the update list.
class CountingAnimatable : public AnimatableComponent {
public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

}  // namespace

// A repeated SetActive(true) runs OnEnable again, hence 2 enables, but must not add a second entry
// to the list.
TEST(AnimatableComponentTest, ActiveUnderEnabledContainerJoinsTheWorldUpdateListOnce) {
    TestScene scene;
    Container* child = scene.Child(scene.root.get());
    CountingAnimatable* a = new CountingAnimatable;
    child->AddComponent(a);

    EXPECT_TRUE(a->SetActive(true));
    EXPECT_TRUE(a->SetActive(true));
    EXPECT_TRUE(scene.world->Updates(a));
    EXPECT_EQ(scene.world->updateMembers.members.GetCount(), 1);
    EXPECT_EQ(a->enables, 2);

    EXPECT_TRUE(a->SetActive(false));
    EXPECT_FALSE(scene.world->Updates(a));
    EXPECT_EQ(a->disables, 1);
}

TEST(AnimatableComponentTest, DisabledContainerKeepsItOutUntilTheContainerIsEnabled) {
    TestScene scene;
    Container* child = scene.Child(scene.root.get());
    // Written straight to the field, before the component is attached, so nothing is pushed down
    // the subtree yet.
    child->GetInstance().enabled.value = false;
    CountingAnimatable* a = new CountingAnimatable;
    child->AddComponent(a);

    a->SetActive(true);
    EXPECT_FALSE(scene.world->Updates(a));
    // OnEnable ran although the container is disabled. Only joining the list waits for the
    // container.
    EXPECT_EQ(a->enables, 1);

    // Applying the container's Enabled pushes SetActive down its subtree.
    child->SetEnabledValue(true);
    EXPECT_TRUE(scene.world->Updates(a));
    child->SetEnabledValue(false);
    EXPECT_FALSE(scene.world->Updates(a));
}

TEST(AnimatableComponentTest, WithoutWorldNothingJoinsButOnEnableStillRuns) {
    // The false argument gives a scene without a world, so there is no update list to join.
    TestScene scene(false);
    CountingAnimatable* a = new CountingAnimatable;
    scene.Child(scene.root.get())->AddComponent(a);
    EXPECT_TRUE(a->SetActive(true));
    EXPECT_EQ(a->enables, 1);
    EXPECT_EQ(a->updateMember.membership, nullptr);

    // Lives on the stack and must not be added to a container, which would take ownership of it.
    CountingAnimatable loose;  // no container at all
    EXPECT_TRUE(loose.SetActive(true));
    EXPECT_EQ(loose.enables, 1);
}

TEST(AnimatableComponentTest, DestroyedComponentLeavesTheUpdateList) {
    TestScene scene;
    Container* child = scene.Child(scene.root.get());
    CountingAnimatable* a = new CountingAnimatable;
    child->AddComponent(a);
    a->SetActive(true);
    ASSERT_EQ(scene.world->updateMembers.members.GetCount(), 1);
    scene.root->RemoveChildAt(0);
    // Removing the child only queues its deletion. The component leaves the list when the flush
    // destroys it, and the pointer "a" is invalid from then on.
    Container::FlushDeferredDeletes();
    EXPECT_EQ(scene.world->updateMembers.members.GetCount(), 0);
}

TEST(AnimatableComponentTest, KindTestsAndClassNames) {
    CountingAnimatable a;
    BoxDrawable d;
    EXPECT_TRUE(a.IsKindOf(Name("AnimatableComponent")));
    EXPECT_TRUE(a.IsKindOf(Name("ContainerComponent")));
    EXPECT_TRUE(a.IsKindOf(Name("ComponentBase")));
    EXPECT_FALSE(a.IsKindOf(Name("DrawableComponent")));
    // The test's subclass declares no class name of its own, so the name of its base is reported.
    EXPECT_STREQ(a.GetClassName().GetText(), "AnimatableComponent");
    EXPECT_TRUE(d.IsKindOf(Name("DrawableComponent")));
    EXPECT_TRUE(d.IsKindOf(Name("AnimatableComponent")));
    EXPECT_STREQ(d.GetClassName().GetText(), "DrawableComponent");
    // The relation goes one way: a transform group is a drawable, but a drawable is not a
    // transform group.
    EXPECT_TRUE(TransformGroup::IsKindOfClass(Name("DrawableComponent")));
    EXPECT_FALSE(DrawableComponent::IsKindOfClass(Name("TransformGroup")));
}

TEST(DrawableComponentTest, TransformGroupComesFromTheNearestAncestorThatHasOne) {
    TestScene scene;
    Container* placed = scene.Child(scene.root.get());
    // Passing false makes a child without a transform group, so the search from "deeper" has to
    // pass two containers before it reaches "placed".
    Container* bare = scene.Child(placed, false);
    Container* deeper = scene.Child(bare, false);
    BoxDrawable* d = new BoxDrawable(Vector3(), Vector3(1, 1, 1));
    deeper->AddComponent(d);
    EXPECT_EQ(d->GetTransformGroup(), GroupOf(placed));

    // No group anywhere above: invisible and not cullable.
    Container lonely;
    BoxDrawable* orphan = new BoxDrawable(Vector3(), Vector3(1, 1, 1));
    lonely.AddComponent(orphan);
    EXPECT_EQ(orphan->GetTransformGroup(), nullptr);
    EXPECT_FALSE(orphan->IsVisible());
    EXPECT_FALSE(orphan->IsCullable());
    BoundingBox box;
    // With no group to transform it, the world box equals the local box.
    orphan->GetWorldBox(box);
    EXPECT_FLOAT_EQ(box.max.x, 1.0f);
}

TEST(DrawableComponentTest, VisibilityAndCullingFollowTheGroupAndSelection) {
    // Visibility needs both the drawable's and the group's flag. Culling ignores both flags and is
    // switched off by cull type none or by a selected container, so a hidden drawable can still be
    // cullable.
    struct Case {
        const char* name;
        bool shown;
        bool groupShow;
        int cullType;
        bool selected;
        bool visible;
        bool cullable;
    };
    const Case cases[] = {
        {"shown under a shown group", true, true, Scene::CullTypeBoundingBox, false, true, true},
        {"not shown", false, true, Scene::CullTypeBoundingBox, false, false, true},
        {"group hidden", true, false, Scene::CullTypeBoundingBox, false, false, true},
        {"cull type none", true, true, Scene::CullTypeNone, false, true, false},
        {"selected container", true, true, Scene::CullTypeBoundingBox, true, true, false},
    };
    for (const Case& c : cases) {
        TestScene scene;
        Container* child = scene.Child(scene.root.get());
        BoxDrawable* d = new BoxDrawable(Vector3(), Vector3(1, 1, 1));
        child->AddComponent(d);
        d->shown = c.shown;
        GroupOf(child)->transform.show.value = c.groupShow;
        GroupOf(child)->transform.cullType.value = c.cullType;
        child->GetInstance().selected.value = c.selected;
        EXPECT_EQ(d->IsVisible(), c.visible) << c.name;
        EXPECT_EQ(d->IsCullable(), c.cullable) << c.name;
        EXPECT_FALSE(d->IsTransparent()) << c.name;
    }
}

TEST(DrawableComponentTest, GroupIsNeverVisible) {
    TestScene scene;
    Container* child = scene.Child(scene.root.get());
    // The group is itself a drawable, and its own flag stays off even though its container is
    // shown.
    EXPECT_FALSE(GroupOf(child)->shown);
    EXPECT_FALSE(GroupOf(child)->IsVisible());
}

TEST(DrawableComponentTest, WorldBoxIsTheLocalBoxThroughTheGroupAndEmptyStaysUntransformed) {
    TestScene scene;
    Container* child = scene.Child(scene.root.get());
    GroupOf(child)->SetLocalPosition(10, 0, 0);
    GroupOf(child)->SetLocalScale(2, 2, 2);
    BoxDrawable* d = new BoxDrawable(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    child->AddComponent(d);
    BoundingBox box;
    d->GetWorldBox(box);
    // Scale applies before translation: -1 * 2 + 10 = 8 and 1 * 2 + 10 = 12 on x, and -2 to 2 on
    // the other axes.
    EXPECT_VEC3_NEAR(Vector3(8, -2, -2), box.min, 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(12, 2, 2), box.max, 1e-5f);

    // min above max: returned as the local box gave it.
    BoxDrawable* empty = new BoxDrawable(Vector3(1, 1, 1), Vector3(-1, -1, -1));
    child->AddComponent(empty);
    empty->GetWorldBox(box);
    // Had the group been applied, min.x would be 1 * 2 + 10 = 12. Staying at 1 keeps the box
    // recognisable as empty.
    EXPECT_FLOAT_EQ(box.min.x, 1.0f);
    EXPECT_FLOAT_EQ(box.max.x, -1.0f);

    // The base answers the empty box and no hit.
    DrawableComponent plain;
    plain.GetWorldBox(box);
    EXPECT_FALSE(box.IsValid());
    float distance = 0.0f;
    EXPECT_FALSE(plain.IntersectRay(Vector3(), Vector3(0, 0, 1), distance));
    EXPECT_FALSE(plain.Draw(nullptr, nullptr));
}
