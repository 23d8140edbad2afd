// The transform group's methods of the compiled script library's functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "LibraryTestSupport.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;

// Rounds to three decimals so that float noise does not break equality: 0.7071068 becomes 0.707. A
// value such as -0.0004 rounds to negative zero, and the added 0.0f turns that into plain 0.
// Values on either side of a half step, such as 0.00049 and 0.00051, still come out different.
std::vector<float> Rounded(std::initializer_list<float> values) {
    std::vector<float> out;
    for (float v : values) {
        out.push_back(std::round(v * 1000.0f) / 1000.0f + 0.0f);
    }
    return out;
}
std::vector<float> Rounded(const QXVector3& v) {
    return Rounded({v.x, v.y, v.z});
}
std::vector<float> Rounded(const QXQuaternion& q) {
    return Rounded({q.x, q.y, q.z, q.w});
}

// A World scene with shortcuts to a container's transform group and to the two 32-bit halves in
// which the engine functions take an id.
struct GroupScene : WorldTest::WorldScene {
    Tovra::Scene::TransformGroup* Group(Tovra::Component::Container* c) { return WorldTest::GroupOf(c); }
    static uint32_t Low(const Tovra::Component::ComponentBase* c) {
        return static_cast<uint32_t>(c->GetId());
    }
    static uint32_t High(const Tovra::Component::ComponentBase* c) {
        return static_cast<uint32_t>(c->GetId() >> 32);
    }
};

}  // namespace

TEST(TransformGroupApiTest, AnUnknownIdGivesTheMethodFailuresSilently) {
    LibraryLog log;
    // The two halves form 0x7FFFFFF0FFFFFFF0. The test creates no component at all, so nothing
    // here answers to it.
    const uint32_t lo = 0xFFFFFFF0u;
    const uint32_t hi = 0x7FFFFFF0u;
    // The method's failure value is four zeros, which is no rotation at all; the property accessor
    // at the end of the test answers the identity instead.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetRotation(lo, hi)), Rounded({0, 0, 0, 0}));
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetLocalRotation(lo, hi)), Rounded({0, 0, 0, 0}));
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetPosition(lo, hi)), Rounded({0, 0, 0}));
    EXPECT_EQ(ENG_CAPI_TransformGroup_IsVisible(lo, hi), 0);
    // Filled with 7 so that a write by a failing call would show; both calls must leave the point
    // and the distance as they are.
    QXVector3 hit{7, 7, 7};
    float distance = 7.0f;
    EXPECT_EQ(ENG_CAPI_TransformGroup_FindNearestCollision(lo, hi, QXVector3{0, 0, 0}, QXVector3{1, 1, 1},
                                                           &hit, &distance),
              0u);
    EXPECT_EQ(ENG_CAPI_TransformGroup_FindNearCollision(lo, hi, QXVector3{0, 0, 0}, QXVector3{1, 1, 1}, &hit,
                                                        &distance),
              0);
    EXPECT_EQ(Rounded(hit), Rounded({7, 7, 7}));
    EXPECT_EQ(distance, 7.0f);
    // The box methods: a zero box without matrix, both matrices the identity.
    const QXBoundingBox box = ENG_CAPI_TransformGroup_GetWorldBox(lo, hi);
    EXPECT_EQ(Rounded(box.min), Rounded({0, 0, 0}));
    EXPECT_EQ(Rounded(box.max), Rounded({0, 0, 0}));
    EXPECT_EQ(box.hasMatrix, 0);
    const Tovra::Math3D::Matrix identity;
    // The sixteen floats are copied into vectors because comparing the arrays themselves would
    // compare addresses.
    EXPECT_EQ(std::vector<float>(box.matrix.m, box.matrix.m + 16),
              std::vector<float>(identity.m, identity.m + 16));
    EXPECT_EQ(std::vector<float>(box.inverse.m, box.inverse.m + 16),
              std::vector<float>(identity.m, identity.m + 16));
    // The setter returns nothing, so the empty log below is all there is to check.
    ENG_CAPI_TransformGroup_SetPosition(lo, hi, QXVector3{1, 2, 3});
    EXPECT_TRUE(log.lines.empty());

    // The accessor of the same rotation logs and answers the identity.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroupPropertyTransform_GetRotation(lo, hi)), Rounded({0, 0, 0, 1}));
    // The logged id is the two halves joined again. The high half is widened to 64 bits before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string((static_cast<uint64_t>(hi) << 32) | lo) +
                                                  ") in Engine_PropertyTransform_GetRotation"});
}

TEST(TransformGroupApiTest, TheViewMethodsLookAtTheCentreFromTheirSide) {
    GroupScene scene;
    Tovra::Component::Container* child = scene.Child();
    Tovra::Scene::TransformGroup* group = scene.Group(child);
    const uint32_t lo = GroupScene::Low(group);
    const uint32_t hi = GroupScene::High(group);
    using View = void (*)(uint32_t, uint32_t, QXVector3, float);
    // Each eye lies 10 from the centre (1, 2, 3) along one axis: ViewTop at y 2 + 10 = 12,
    // ViewLeft at x 1 + 10 = 11, ViewFront at z 3 - 10 = -7. Top and bottom look along y, so y
    // cannot be their up direction and z takes its place.
    struct Case {
        const char* name;
        View view;
        std::vector<float> eye;
        std::vector<float> up;
    } cases[] = {
        {"ViewTop", &ENG_CAPI_TransformGroup_ViewTop, {1, 12, 3}, {0, 0, 1}},
        {"ViewBottom", &ENG_CAPI_TransformGroup_ViewBottom, {1, -8, 3}, {0, 0, 1}},
        {"ViewLeft", &ENG_CAPI_TransformGroup_ViewLeft, {11, 2, 3}, {0, 1, 0}},
        {"ViewRight", &ENG_CAPI_TransformGroup_ViewRight, {-9, 2, 3}, {0, 1, 0}},
        {"ViewFront", &ENG_CAPI_TransformGroup_ViewFront, {1, 2, -7}, {0, 1, 0}},
        {"ViewRear", &ENG_CAPI_TransformGroup_ViewRear, {1, 2, 13}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // The same group serves all cases, so a view must replace the whole pose; anything kept
        // from the case before would fail the checks.
        c.view(lo, hi, QXVector3{1, 2, 3}, 10.0f);
        EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetPosition(lo, hi)),
                  Rounded({c.eye[0], c.eye[1], c.eye[2]}))
            << c.name;
        // Looking at the centre: one unit ahead lies on the line towards it.
        const std::vector<float> towards =
            Rounded({(1 - c.eye[0]) / 10, (2 - c.eye[1]) / 10, (3 - c.eye[2]) / 10});
        // The offset to the centre divided by the distance 10 is a unit vector. For ViewTop it is
        // (0, (2 - 12) / 10, 0) = (0, -1, 0).
        EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetDirection(lo, hi)), towards) << c.name;
        const QXVector3 target = ENG_CAPI_TransformGroup_GetTarget(lo, hi);
        // The target is the eye plus that unit direction, not the centre itself: ViewTop gives (1,
        // 11, 3).
        EXPECT_EQ(Rounded(target),
                  Rounded({c.eye[0] + towards[0], c.eye[1] + towards[1], c.eye[2] + towards[2]}))
            << c.name;
        EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetUp(lo, hi)), Rounded({c.up[0], c.up[1], c.up[2]}))
            << c.name;
    }
}

TEST(TransformGroupApiTest, ShiftPositionMovesALockedGroupAndSetLocalPositionDoesNot) {
    GroupScene scene;
    Tovra::Component::Container* child = scene.Child();
    Tovra::Scene::TransformGroup* group = scene.Group(child);
    const uint32_t lo = GroupScene::Low(group);
    const uint32_t hi = GroupScene::High(group);
    // Done before the lock, because the same call is ignored once the container is locked.
    ENG_CAPI_TransformGroup_SetLocalPosition(lo, hi, QXVector3{1, 1, 1});
    child->GetInstance().locked.value = true;
    ENG_CAPI_TransformGroup_SetLocalPosition(lo, hi, QXVector3{5, 5, 5});
    ENG_CAPI_TransformGroup_SetPosition(lo, hi, QXVector3{5, 5, 5});
    // Both the local and the world setter were ignored; the values from before the lock remain.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetLocalPosition(lo, hi)), Rounded({1, 1, 1}));
    // The shift is added to the local position in spite of the lock: (1, 1, 1) + (1, 2, 3) = (2,
    // 3, 4).
    ENG_CAPI_TransformGroup_ShiftPosition(lo, hi, QXVector3{1, 2, 3});
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetLocalPosition(lo, hi)), Rounded({2, 3, 4}));
    // The matrices follow at once.
    EXPECT_EQ(Rounded({group->worldMatrix.m[12], group->worldMatrix.m[13], group->worldMatrix.m[14]}),
              Rounded({2, 3, 4}));
    // The local rotation is no Locked matter either.
    ENG_CAPI_TransformGroup_SetLocalRotation(lo, hi, QXQuaternion{0, 1, 0, 0});
    // The container is still locked here. The value is a unit quaternion, a half turn about y, so
    // it reads back unchanged.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetLocalRotation(lo, hi)), Rounded({0, 1, 0, 0}));
}

TEST(TransformGroupApiTest, WorldScaleAndPositionUnderAParent) {
    GroupScene scene;
    Tovra::Component::Container* parent = scene.Child();
    Tovra::Component::Container* child = scene.Child(parent);
    Tovra::Scene::TransformGroup* top = scene.Group(parent);
    Tovra::Scene::TransformGroup* group = scene.Group(child);
    const uint32_t lo = GroupScene::Low(group);
    const uint32_t hi = GroupScene::High(group);
    // Only y is scaled on the parent, so a result that left out the parent or mixed up the axes
    // would stand out.
    ENG_CAPI_TransformGroup_SetLocalScale(GroupScene::Low(top), GroupScene::High(top), QXVector3{1, 3, 1});
    ENG_CAPI_TransformGroup_SetLocalPosition(GroupScene::Low(top), GroupScene::High(top),
                                             QXVector3{10, 0, 0});
    ENG_CAPI_TransformGroup_SetLocalScale(lo, hi, QXVector3{2, 2, 2});
    ENG_CAPI_TransformGroup_SetLocalPosition(lo, hi, QXVector3{0, 1, 0});
    // World scale is the product per axis: 1 * 2, 3 * 2, 1 * 2.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetScale(lo, hi)), Rounded({2, 6, 2}));
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetLocalScale(lo, hi)), Rounded({2, 2, 2}));
    // The parent scales the child's offset and then adds its own position: y is 1 * 3 + 0 = 3 and
    // x is 0 * 1 + 10 = 10.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_GetPosition(lo, hi)), Rounded({10, 3, 0}));
    // The point is taken in the parent's space, the one the local position is given in: y is 2 * 3
    // = 6. The group's own scale and offset stay out; with them y would be (2 * 2 + 1) * 3 = 15.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_LocalToWorldPosition(lo, hi, QXVector3{0, 2, 0})),
              Rounded({10, 6, 0}));
    // The exact inverse of the call above, again through the parent alone.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_WorldToLocalPosition(lo, hi, QXVector3{10, 6, 0})),
              Rounded({0, 2, 0}));
    // A direction gets the parent's scale but not its position, and it is not brought back to unit
    // length: y becomes 3 and x stays 0.
    EXPECT_EQ(Rounded(ENG_CAPI_TransformGroup_LocalToWorldDirection(lo, hi, QXVector3{0, 1, 0})),
              Rounded({0, 3, 0}));
    EXPECT_EQ(ENG_CAPI_TransformGroup_IsTransparent(lo, hi), 0);
    // A transform group's own box is the empty one.
    const QXBoundingBox local = ENG_CAPI_TransformGroup_GetLocalBox(lo, hi);
    // Empty is expressed by a minimum above the maximum, which sets it apart from a box of zero
    // size at the origin.
    EXPECT_GT(local.min.x, local.max.x);
}

TEST(TransformGroupApiTest, FindNearestCollisionAnswersTheHitGroupAndFillsThePointers) {
    GroupScene scene;
    Tovra::Component::Container* child = scene.Child();
    // Reaches 1 to each side of the group's origin, so with the group at z 10 it covers z 9 to 11.
    // The container takes the drawable; the test does not delete it.
    child->AddComponent(
        new WorldTest::BoxDrawable(Tovra::Math3D::Vector3(-1, -1, -1), Tovra::Math3D::Vector3(1, 1, 1)));
    Tovra::Scene::TransformGroup* group = scene.Group(child);
    ENG_CAPI_TransformGroup_SetLocalPosition(GroupScene::Low(group), GroupScene::High(group),
                                             QXVector3{0, 0, 10});
    // The search starts at the root group, yet the id it answers is that of the child group whose
    // drawable was hit.
    const uint32_t lo = GroupScene::Low(scene.rootGroup);
    const uint32_t hi = GroupScene::High(scene.rootGroup);
    QXVector3 hit{0, 0, 0};
    float distance = 0.0f;
    EXPECT_EQ(ENG_CAPI_TransformGroup_FindNearestCollision(lo, hi, QXVector3{0, 0, 0}, QXVector3{0, 0, 100},
                                                           &hit, &distance),
              group->GetId());
    // The near face of the box, at z 10 - 1 = 9. The distance is in world units from the start
    // point, not a share of the way to z 100.
    EXPECT_EQ(Rounded(hit), Rounded({0, 0, 9}));
    EXPECT_NEAR(distance, 9.0f, 1e-4f);
    // Null pointers are allowed; a miss answers 0 and leaves the outputs alone.
    EXPECT_EQ(ENG_CAPI_TransformGroup_FindNearestCollision(lo, hi, QXVector3{0, 0, 0}, QXVector3{0, 0, 100},
                                                           nullptr, nullptr),
              group->GetId());
    QXVector3 untouched{7, 7, 7};
    // At x 5 and y 5 the line passes outside the box, which ends at 1.
    EXPECT_EQ(ENG_CAPI_TransformGroup_FindNearestCollision(lo, hi, QXVector3{5, 5, 0}, QXVector3{5, 5, 100},
                                                           &untouched, &distance),
              0u);
    EXPECT_EQ(Rounded(untouched), Rounded({7, 7, 7}));
}
