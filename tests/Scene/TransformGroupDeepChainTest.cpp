// The walks a frame makes over the scene keep their levels off the call stack: a chain of groups far
// deeper than a small stack holds is placed, scaled, summed, recorded, lit, hit, drawn and picked.
#include <gtest/gtest.h>

#include "Scene/DrawInputRecord.h"
#include "Scene/DrawStructure.h"
#include "WorldTestSupport.h"
#include "support/DeepChain.h"
#include "support/ShallowStack.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

constexpr int kDepth = 30000;

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
}

}  // namespace

TEST(TransformGroupDeepChainTest, AChainDeeperThanASmallStackIsPlacedSummedLitHitDrawnAndPicked) {
    WorldScene scene;
    Camera* camera = scene.AddCamera(scene.Child());
    camera->SetupView(100, 100);
    Container* top = nullptr;
    ASSERT_TRUE(TestSupport::RunOnShallowStack([&] {
        top = scene.Child();
        Container* deepest = top;
        for (int i = 1; i < kDepth; ++i) {
            deepest = scene.Child(deepest);
            GroupOf(deepest)->transform.cullType.value = Scene::CullTypeNone;
        }
        GroupOf(top)->transform.cullType.value = Scene::CullTypeNone;
        BoxDrawable* box = new BoxDrawable(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
        deepest->AddComponent(box);
        Light* lamp = scene.AddLight(deepest, Scene::TypeLightType::Point, Scene::TypeLightRange::Global);

        // Moving the top carries the deepest group along; scales multiply down the chain.
        Place(top, 0, 0, 10);
        ExpectNear(Vector3(0, 0, 10), GroupOf(deepest)->GetWorldTranslation(), 1e-5f);
        GroupOf(top)->transform.scale.value = Vector3(2, 2, 2);
        GroupOf(deepest)->transform.scale.value = Vector3(1.5f, 1, 1);
        ExpectNear(Vector3(3, 2, 2), GroupOf(deepest)->GetScale(), 0.0f);
        GroupOf(top)->transform.scale.value = Vector3(1, 1, 1);
        GroupOf(deepest)->transform.scale.value = Vector3(1, 1, 1);

        scene.rootGroup->RefreshSumBox();
        BoundingBox sum;
        scene.rootGroup->GetSumBox(sum);
        ExpectNear(Vector3(0.5f, 0.5f, 10.5f), sum.max, 1e-5f);
        GroupOf(top)->GetSumBox(sum);
        ExpectNear(Vector3(-0.5f, -0.5f, 9.5f), sum.min, 1e-5f);

        scene.rootGroup->CollectLightReferences(nullptr);
        const Scene::LightList& globals = scene.rootGroup->lightReferences->globalLights;
        ASSERT_EQ(globals.GetCount(), 1);
        EXPECT_EQ(globals[0], lamp->GetLight());

        // A hit deep down is answered by the group the branch hangs from (the ray starts past the
        // camera's own box).
        Vector3 point;
        EXPECT_EQ(TransformGroup::FindNearestCollision(scene.root.get(), point, Vector3(0, 0, 2),
                                                       Vector3(0, 0, 30), nullptr),
                  GroupOf(top));
        ExpectNear(Vector3(0, 0, 9.5f), point, 1e-5f);

        Scene::DrawStructure list;
        list.Build(scene.root.get(), camera, camera, Vector3(), Vector3(0, 0, 1));
        bool listed = false;
        for (int i = 0; i < list.GetCount(); ++i) {
            listed = listed || list.GetEntry(i).drawable == box;
        }
        EXPECT_TRUE(listed);

        EXPECT_TRUE(camera->GetPickedObject(nullptr, 50, 50, false, false));
        EXPECT_EQ(deepest, camera->GetLastPickingObject());
        EXPECT_NEAR(9.5f, camera->GetLastPickingPosition().z, 1e-3);
    }));
    TestSupport::DismantleChain(top);
}
