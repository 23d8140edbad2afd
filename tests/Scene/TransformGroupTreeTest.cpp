/*
 * Checks what a transform group gathers from the containers below it: summed boxes, lists of
 * lights and the nearest hit of a segment. Each test builds a small tree in a TestScene, runs one
 * pass from the root group, then compares the results kept in the groups along the tree. Boxes and
 * lights are results of the last UpdateSumBox or CollectLightReferences, so a change to the tree
 * shows only after the next pass. Collision queries are asked directly and need no such call here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SceneCoreSupport.h"

using namespace SceneCoreTest;

namespace {

// Compares by address: the lists hold the pointer that GetLight returns, not the component itself.
bool Holds(const Scene::LightList& list, StubLight* light) {
    return std::find(list.begin(), list.end(), light->GetLight()) != list.end();
}

// Adds a child with a unit cube around its origin. The center is local to the parent, so nested
// centers add up: a box at z -4.5 below one at z 8 sits at z 3.5 in the world.
Container* BoxAt(TestScene& scene, Container* parent, const Vector3& center) {
    Container* c = scene.Child(parent);
    GroupOf(c)->SetLocalPosition(center.x, center.y, center.z);
    c->AddComponent(new BoxDrawable(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)));
    return c;
}

}  // namespace

TEST(TransformGroupBoxTest, GroupWorldBoxUnitesTheContainersOtherDrawables) {
    TestScene scene;
    Container* c = scene.Child(scene.root.get());
    BoundingBox box;
    GroupOf(c)->GetWorldBox(box);
    EXPECT_FALSE(box.IsValid()) << "no drawables: empty";
    c->AddComponent(new BoxDrawable(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    c->AddComponent(new BoxDrawable(Vector3(-2, 0, 0), Vector3(0, 3, 0)));
    GroupOf(c)->GetWorldBox(box);
    // The second box is flat in z. Joined with the unit box it gives x from -2 to 1, y from 0 to 3
    // and z from 0 to 1, exact in floats, hence the zero tolerance.
    EXPECT_VEC3_NEAR(Vector3(-2, 0, 0), box.min, 0.0f);
    EXPECT_VEC3_NEAR(Vector3(1, 3, 1), box.max, 0.0f);
}

TEST(TransformGroupBoxTest, SummedBoxesCoverVisibleSubtreesAndHiddenContainersAddNothing) {
    TestScene scene;
    Container* a = BoxAt(scene, scene.root.get(), Vector3(0, 0, 0));
    Container* b = BoxAt(scene, a, Vector3(10, 0, 0));
    Container* hidden = BoxAt(scene, a, Vector3(0, 20, 0));
    Container* belowHidden = BoxAt(scene, hidden, Vector3(0, 0, -30));

    scene.rootGroup->UpdateSumBox();
    BoundingBox sum;
    scene.rootGroup->GetSumBox(sum);
    // The box below hidden sits at (0, 20, -30) in the world, so it sets the z minimum of -30.5,
    // while hidden sets the y maximum of 20.5 and b the x maximum of 10.5.
    EXPECT_VEC3_NEAR(Vector3(-0.5f, -0.5f, -30.5f), sum.min, 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(10.5f, 20.5f, 0.5f), sum.max, 1e-5f);
    GroupOf(b)->GetSumBox(sum);
    EXPECT_VEC3_NEAR(Vector3(9.5f, -0.5f, -0.5f), sum.min, 1e-5f);
    // A copy, not a reference, since the later comparison needs the values from before the next
    // pass.
    const Tovra::Geometry::BoxExtent hiddenBefore = GroupOf(hidden)->sumBox;
    (void)belowHidden;

    SetShow(hidden, false);
    GroupOf(hidden)->SetLocalPosition(0, 50, 0);  // not seen by the pass while hidden
    scene.rootGroup->UpdateSumBox();
    scene.rootGroup->GetSumBox(sum);
    // The z minimum returns from -30.5 to -0.5: the container below the hidden one drops out with
    // it, although its own show flag was not touched.
    EXPECT_VEC3_NEAR(Vector3(-0.5f, -0.5f, -0.5f), sum.min, 1e-5f);
    EXPECT_VEC3_NEAR(Vector3(10.5f, 0.5f, 0.5f), sum.max, 1e-5f);
    GroupOf(a)->GetSumBox(sum);
    EXPECT_VEC3_NEAR(Vector3(10.5f, 0.5f, 0.5f), sum.max, 1e-5f);
    // The hidden group keeps its box from the last pass that saw it.
    EXPECT_VEC3_NEAR(hiddenBefore.min, GroupOf(hidden)->sumBox.min, 0.0f);
    // Had the pass visited the group, its box would have followed the move from y 20 to y 50.
    EXPECT_VEC3_NEAR(hiddenBefore.max, GroupOf(hidden)->sumBox.max, 0.0f);

    // Disabled counts as hidden.
    SetShow(hidden, true);
    // Shown again but disabled, so the unchanged sum can only come from the enabled flag.
    hidden->GetInstance().enabled.value = false;
    scene.rootGroup->UpdateSumBox();
    scene.rootGroup->GetSumBox(sum);
    EXPECT_VEC3_NEAR(Vector3(10.5f, 0.5f, 0.5f), sum.max, 1e-5f);
}

TEST(TransformGroupLightTest, GlobalLightDeepInTheTreeReachesTheRootList) {
    TestScene scene;
    Container* a = scene.Child(scene.root.get());
    Container* b = scene.Child(a);
    Container* lamp = scene.Child(b);
    StubLight* global = new StubLight(Scene::LightRangeGlobal);
    lamp->AddComponent(global);
    Container* hiddenLamp = scene.Child(b);
    StubLight* hiddenGlobal = new StubLight(Scene::LightRangeGlobal);
    hiddenLamp->AddComponent(hiddenGlobal);
    // This light has the same range as the first one, so the count of one at the root shows that
    // hiding its container keeps it out.
    SetShow(hiddenLamp, false);
    Container* odd = scene.Child(b);
    // A range that is neither global nor local: the light must land in neither list, as the counts
    // of 1 and 0 at the root confirm.
    StubLight* neither = new StubLight(7);
    odd->AddComponent(neither);

    scene.rootGroup->CollectLightReferences(nullptr);
    const Scene::LightReferences& top = *scene.rootGroup->lightReferences;
    ASSERT_EQ(top.globalLights.GetCount(), 1);
    EXPECT_EQ(top.globalLights[0], global->GetLight());
    EXPECT_EQ(top.localLights.GetCount(), 0);
    EXPECT_TRUE(Holds(GroupOf(b)->lightReferences->globalLights, global));

    // A second pass starts from empty lists.
    scene.rootGroup->CollectLightReferences(nullptr);
    // Lists that kept their old entries would hold the same light twice here.
    EXPECT_EQ(top.globalLights.GetCount(), 1);
}

TEST(TransformGroupLightTest, LocalLightReachesItsParentGroupAndEverythingBelowButNotTheParentsSiblings) {
    TestScene scene;
    Container* c = scene.Child(scene.root.get());
    Container* cSibling = scene.Child(scene.root.get());
    Container* underCSibling = scene.Child(cSibling);
    Container* lamp = scene.Child(c);
    StubLight* local = new StubLight(Scene::LightRangeLocal);
    lamp->AddComponent(local);
    Container* lampSibling = scene.Child(c);
    Container* deep = scene.Child(scene.Child(lampSibling));

    // The lamp's parent is C, so C's list and those of its whole subtree receive the light, while
    // the root and the sibling branch stay without it.
    scene.rootGroup->CollectLightReferences(nullptr);
    struct Case {
        const char* name;
        Container* container;
        bool reached;
    };
    const Case cases[] = {
        {"C", c, true},
        {"the light's own container", lamp, true},
        {"the light container's sibling", lampSibling, true},
        {"deep below C", deep, true},
        {"C's sibling", cSibling, false},
        {"below C's sibling", underCSibling, false},
        {"the root", scene.root.get(), false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Holds(GroupOf(k.container)->lightReferences->localLights, local), k.reached) << k.name;
    }
    EXPECT_EQ(scene.rootGroup->lightReferences->globalLights.GetCount(), 0);
}

// A draw reads its group's local lights from one list shared with the groups above that add none:
// every group's draw list holds exactly its own lights, a group that adds a light has a list of its
// own, and a list set for another collection (or none numbered) is not answered.
TEST(TransformGroupLightTest, DrawListsHoldEachGroupsOwnLightsAndAreSharedWhereNoneIsAdded) {
    TestScene scene;
    Container* c = scene.Child(scene.root.get());
    scene.Child(c)->AddComponent(new StubLight(Scene::LightRangeLocal));
    Container* plain = scene.Child(c);
    Container* deep = scene.Child(plain);
    Container* lit = scene.Child(plain);
    scene.Child(lit)->AddComponent(new StubLight(Scene::LightRangeLocal));
    Container* underLit = scene.Child(lit);
    Container* other = scene.Child(scene.root.get());

    // The number marks this collection. GetDrawLocalLights answers only when asked with the same
    // one.
    constexpr uint64_t kRevision = 77;
    scene.rootGroup->CollectLightReferences(nullptr, kRevision);
    struct Case {
        const char* name;
        Container* container;
        // Whose own list the draws read.
        Container* listOwner;
        // Expected length of both the draw list and the group's own list. Below lit it is 2, the
        // light under C plus the one under lit.
        int lights;
    };
    const Case cases[] = {
        {"the root", scene.root.get(), scene.root.get(), 0},
        {"a branch without lights", other, scene.root.get(), 0},
        {"C, whose child holds a light", c, c, 1},
        {"below C", plain, c, 1},
        {"deep below C", deep, c, 1},
        {"a group adding a second light", lit, lit, 2},
        {"below it", underLit, lit, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Scene::LightList* draws = GroupOf(k.container)->GetDrawLocalLights(kRevision);
        ASSERT_NE(draws, nullptr);
        // Compares addresses, not contents: a group that adds no light must point at the very list
        // of the group named as owner, even when its own list has equal entries.
        EXPECT_EQ(draws, &GroupOf(k.listOwner)->lightReferences->localLights);
        const Scene::LightList& own = GroupOf(k.container)->lightReferences->localLights;
        ASSERT_EQ(draws->GetCount(), k.lights);
        ASSERT_EQ(own.GetCount(), k.lights);
        for (int i = 0; i < k.lights; ++i)
            EXPECT_EQ((*draws)[i], own[i]);
        EXPECT_EQ(GroupOf(k.container)->GetDrawLocalLights(kRevision + 1), nullptr);
    }
    scene.rootGroup->CollectLightReferences(nullptr);
    // A pass without a number leaves no draw list to ask for, neither under 0 nor under the number
    // of the earlier pass.
    EXPECT_EQ(GroupOf(deep)->GetDrawLocalLights(0), nullptr);
    EXPECT_EQ(GroupOf(deep)->GetDrawLocalLights(kRevision), nullptr);
}

TEST(TransformGroupCollisionTest, NearestCollisionAnswersTheNearestOfThreeBoxesAlongARay) {
    TestScene scene;
    Container* far = BoxAt(scene, scene.root.get(), Vector3(0, 0, 8));
    Container* near = BoxAt(scene, scene.root.get(), Vector3(0, 0, 2));
    Container* middle = BoxAt(scene, scene.root.get(), Vector3(0, 0, 5));
    (void)far;
    (void)middle;
    Vector3 point;
    float distance = 0.0f;
    Component::ContainerComponent* hit = TransformGroup::FindNearestCollision(
        scene.root.get(), point, Vector3(0, 0, -10), Vector3(0, 0, 20), &distance);
    // The boxes are added in the order far, near, middle, so neither the first nor the last one
    // added is the right answer. The near box's front face lies at z 2 - 0.5 = 1.5, which is 11.5
    // from the start at z -10.
    EXPECT_EQ(hit, GroupOf(near));
    EXPECT_VEC3_NEAR(Vector3(0, 0, 1.5f), point, 1e-5f);
    EXPECT_NEAR(11.5f, distance, 1e-4f);

    // Hidden containers are skipped; a deeper hit is answered by the child it hangs from.
    SetShow(near, false);
    // Its front face at z 3.0 lies before the middle box's at 4.5, so the nearest hit is now
    // inside far's subtree and far's group is the answer.
    Container* inner = BoxAt(scene, far, Vector3(0, 0, -4.5f));  // world z 3.5
    // The distance is optional: null is passed where only the hit and its point matter.
    hit = TransformGroup::FindNearestCollision(scene.root.get(), point, Vector3(0, 0, -10), Vector3(0, 0, 20),
                                               nullptr);
    EXPECT_EQ(hit, GroupOf(far));
    EXPECT_VEC3_NEAR(Vector3(0, 0, 3.0f), point, 1e-5f);
    (void)inner;

    // A segment that meets nothing answers null and leaves the outputs alone.
    Vector3 untouched(7, 7, 7);
    float keep = -1.0f;
    // At x 5 and y 5 the segment runs past the boxes, which reach only 0.5 from the axis.
    EXPECT_EQ(TransformGroup::FindNearestCollision(scene.root.get(), untouched, Vector3(5, 5, -10),
                                                   Vector3(5, 5, 20), &keep),
              nullptr);
    EXPECT_VEC3_NEAR(Vector3(7, 7, 7), untouched, 0.0f);
    EXPECT_EQ(keep, -1.0f);
}

TEST(TransformGroupCollisionTest, NearCollisionOfAGroupIsAlwaysFalse) {
    TestScene scene;
    Container* box = BoxAt(scene, scene.root.get(), Vector3(0, 0, 2));
    Vector3 hit;
    float squared = 0.0f;
    // The segment passes straight through the container's box, so the false answer comes from the
    // group itself and not from a miss.
    EXPECT_FALSE(GroupOf(box)->FindNearCollision(Vector3(0, 0, -10), Vector3(0, 0, 10), hit, squared));
}
