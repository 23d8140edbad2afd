/*
 * Checks how the transform properties become a local matrix, and how a billboard turns that matrix
 * towards a camera. Tests write the value fields directly, which notifies nobody, then either call
 * an update method or invoke the changed event. Both update methods return whether they rebuilt
 * anything, so a second call with the same input must return false. Some tests use a transform on
 * its own, while one takes it from a group in a scene to see the group join and leave the world's
 * billboard list.
 */
#include <gtest/gtest.h>

#include <string>

#include "Component/Property.h"
#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "SceneCoreSupport.h"
#include "Scene/PropertyTransform.h"
#include "Scene/TransformValueTypes.h"
#include "foundation/String.h"

using namespace SceneCoreTest;
using Scene::PropertyTransform;

namespace {

// The sixteen floats are stored row by row, so row 3, the translation, is elements 12 to 14. The
// fourth column is left out.
Vector3 Row(const Matrix& m, int row) {
    return Vector3(m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]);
}

// Row 2 is where the local z axis points. Normalizing it takes the scale out.
Vector3 Forward(const Matrix& m) {
    Vector3 v = Row(m, 2);
    v.Normalize();
    return v;
}

// A camera stand-in: a drawable placed by its own group at the given position.
DrawableComponent* CameraAt(TestScene& scene, const Vector3& position) {
    // Only the position counts for a camera here, so the box is empty. The group that holds the
    // position comes from Child, which adds one by default.
    Container* c = scene.Child(scene.root.get());
    GroupOf(c)->SetLocalPosition(position.x, position.y, position.z);
    BoxDrawable* eye = new BoxDrawable(Vector3(), Vector3());
    c->AddComponent(eye);
    return eye;
}

// The event is needed as well as the value: its observers put the group in or out of the world's
// list and drop the turn when the kind becomes None.
void SetBillboard(PropertyTransform& t, int kind) {
    t.billboardType.value = kind;
    t.billboardType.changed.Invoke(&t.billboardType);
}

}  // namespace

TEST(PropertyTransformTest, FreshGroupHasTheDefaults) {
    PropertyTransform t;
    EXPECT_STREQ(t.name.GetText(), "Transform");
    EXPECT_TRUE(t.show.value);
    EXPECT_TRUE(t.scale.value == Vector3(1, 1, 1));
    EXPECT_TRUE(t.rotation.value == Quaternion(0, 0, 0, 1));
    EXPECT_EQ(t.sortType.value, Scene::DrawSortDepth);
    EXPECT_EQ(t.cullType.value, Scene::CullTypeBoundingBox);
    EXPECT_EQ(t.billboardType.value, Scene::BillboardNone);
    EXPECT_EQ(t.fixedOrder.value, 0);
    EXPECT_TRUE(t.localMatrix.IsIdentity());
    EXPECT_FALSE(t.extraLocalEnabled);
    EXPECT_FALSE(t.billboardActive);

    const char* order[] = {"Show",     "Position",   "Scale",    "Rotation",
                           "SortType", "FixedOrder", "CullType", "BillboardType"};
    // The count is asserted first, since the loop below reads all eight by index.
    ASSERT_EQ(t.GetPropertyCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(t.GetProperty(i)->name.GetText(), order[i]);
    }
    EXPECT_STREQ(t.FindProperty("Rotation")->description, "회전");
}

TEST(PropertyTransformTest, LocalMatrixIsScaleThenRotationWithPositionInTheTranslationRow) {
    PropertyTransform t;
    t.position.value = Vector3(1, 2, 3);
    t.scale.value = Vector3(2, 2, 2);
    EXPECT_TRUE(t.UpdateLocalMatrix());
    // The scale sits on the diagonal and the position stands unscaled in the last row.
    const Matrix expected(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1);
    EXPECT_TRUE(t.localMatrix == expected);
    EXPECT_FALSE(t.UpdateLocalMatrix()) << "nothing changed";

    // The extra matrix comes first: its translation is scaled, Position is added after.
    t.extraLocalEnabled = true;
    t.extraLocalMatrix.Edit().Translation(5, 0, 0);
    EXPECT_TRUE(t.UpdateLocalMatrix());
    // The extra offset of 5 is doubled by the scale to 10, then the position adds 1, which gives
    // 11. In y and z only the position is left.
    EXPECT_VEC3_NEAR(Vector3(11, 2, 3), Row(t.localMatrix, 3), 1e-6f);

    // Observers rebuild the matrix when a value changes through the property system.
    t.extraLocalEnabled = false;
    t.position.value = Vector3(0, 0, 0);
    // No update call follows, so the zero translation read next can only be the observers' work.
    t.position.changed.Invoke(&t.position);
    EXPECT_VEC3_NEAR(Vector3(0, 0, 0), Row(t.localMatrix, 3), 0.0f);
}

TEST(PropertyTransformTest, EnumeratedTypesHaveTheirIdsEntriesAndInitialValues) {
    Scene::TypeDrawSort sort;
    Scene::TypeCullType cull;
    Scene::TypeBillboardType billboard;
    EXPECT_EQ(sort.GetTypeId(), 1012);
    EXPECT_EQ(cull.GetTypeId(), 1018);
    EXPECT_EQ(billboard.GetTypeId(), 1027);
    EXPECT_EQ(sort.value, 2);
    EXPECT_EQ(cull.value, 0);
    EXPECT_EQ(billboard.value, 0);
    EXPECT_TRUE(sort.IsKindOf(1));

    struct Entry {
        Component::TypeInt* type;
        int value;
        const char* text;
    };
    // Number and text are pinned together for each entry. The numbers do not follow the listing
    // order: Depth is 2 and Post is 1.
    const Entry entries[] = {{&sort, 0, "Prior"},
                             {&sort, 2, "Depth"},
                             {&sort, 1, "Post"},
                             {&sort, 3, "Gui"},
                             {&sort, 4, "Background"},
                             {&cull, 0, "None"},
                             {&cull, 1, "BoundingBox"},
                             {&billboard, 1, "Stand"},
                             {&billboard, 2, "Camera"},
                             {&billboard, 3, "StandReverse"},
                             {&billboard, 4, "CameraReverse"}};
    for (const Entry& e : entries) {
        e.type->value = e.value;
        BasicType::String text;
        e.type->ToString(text);
        EXPECT_STREQ(text.GetText(), e.text);
        e.type->FromString(e.text);
        EXPECT_EQ(e.type->value, e.value) << e.text;
    }
    EXPECT_STREQ(sort.GetEnumerator()->NameOf(0).GetText(), "Prior");
    EXPECT_EQ(sort.GetEnumerator()->GetCount(), 5);

    // Registered under their ids, so stored values of these types can be created by id.
    for (int id : {1012, 1018, 1027}) {
        std::unique_ptr<Component::TypeBase> made(Component::TypeBase::CreateByTypeId(id));
        ASSERT_NE(made, nullptr) << id;
        EXPECT_EQ(made->GetTypeId(), id);
    }
}

TEST(PropertyTransformTest, StandBillboardTurnsAboutTheVerticalTowardsTheCamera) {
    TestScene scene;
    DrawableComponent* camera = CameraAt(scene, Vector3(0, 10, -10));
    PropertyTransform t;
    SetBillboard(t, Scene::BillboardStand);
    EXPECT_TRUE(t.UpdateBillboard(camera));
    EXPECT_TRUE(t.billboardActive);
    // Stand ignores the height: from the origin to (0, 10, -10) only (0, 0, -10) is left, so
    // forward is (0, 0, -1). The Camera kind, tested next, keeps the height and gives (0, 0.707,
    // -0.707).
    EXPECT_VEC3_NEAR(Vector3(0, 0, -1), Forward(t.localMatrix), 1e-5f);

    SetBillboard(t, Scene::BillboardCamera);
    EXPECT_TRUE(t.UpdateBillboard(camera));
    EXPECT_VEC3_NEAR(Vector3(0, 0.70710678f, -0.70710678f), Forward(t.localMatrix), 1e-5f);
}

TEST(PropertyTransformTest, ReverseBillboardFacesAwayFromTheCamera) {
    TestScene scene;
    DrawableComponent* camera = CameraAt(scene, Vector3(0, 0, -10));
    PropertyTransform t;
    SetBillboard(t, Scene::BillboardStandReverse);
    EXPECT_TRUE(t.UpdateBillboard(camera));
    // The camera is on the -z side, so facing away from it means +z.
    EXPECT_VEC3_NEAR(Vector3(0, 0, 1), Forward(t.localMatrix), 1e-5f);
}

TEST(PropertyTransformTest, StillCameraRebuildsOnlyOnceAndNoneDropsTheTurnAtOnce) {
    TestScene scene;
    DrawableComponent* camera = CameraAt(scene, Vector3(10, 0, 0));
    Container* holder = scene.Child(scene.root.get());
    TransformGroup* group = GroupOf(holder);
    // The transform must belong to a group in the scene here, because it is the group that the
    // world lists.
    PropertyTransform& t = group->transform;
    SetBillboard(t, Scene::BillboardCamera);
    EXPECT_TRUE(scene.world->HasBillboard(group));

    EXPECT_TRUE(t.UpdateBillboard(camera));
    // Neither the camera nor the transform has moved since the last call, so nothing is rebuilt
    // and the turned matrix stays.
    EXPECT_FALSE(t.UpdateBillboard(camera));
    EXPECT_FALSE(t.localMatrix.IsIdentity());

    SetBillboard(t, Scene::BillboardNone);
    // The turn is already gone before any further UpdateBillboard call, and the next one finds
    // nothing to do.
    EXPECT_FALSE(t.billboardActive);
    EXPECT_TRUE(t.localMatrix.IsIdentity());
    EXPECT_FALSE(scene.world->HasBillboard(group));
    EXPECT_FALSE(t.UpdateBillboard(camera));
}

TEST(PropertyTransformTest, CameraWithoutGroupSwitchesAnActiveBillboardOff) {
    TestScene scene;
    DrawableComponent* camera = CameraAt(scene, Vector3(10, 0, 0));
    PropertyTransform t;
    SetBillboard(t, Scene::BillboardStand);
    ASSERT_TRUE(t.UpdateBillboard(camera));

    BoxDrawable loose;
    // A drawable outside any container has no group and so no position to turn to. The first call
    // returns true because it resets the matrix, the second false because the billboard is already
    // off.
    EXPECT_TRUE(t.UpdateBillboard(&loose));
    EXPECT_FALSE(t.billboardActive);
    EXPECT_TRUE(t.localMatrix.IsIdentity());
    EXPECT_FALSE(t.UpdateBillboard(&loose));
}
