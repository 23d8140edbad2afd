// The camera's engine functions: projection to and from the screen, picking through the C API, the
// matrices and the headset's eye projection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "LibraryTestSupport.h"
#include "SceneApiTestSupport.h"
#include "Object/Fbx/Fbx.h"
#include "foundation/Vector3.h"
#include "render/HMDEyeProjection.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;
using Tovra::Component::Container;

using SceneApiTest::High;
using SceneApiTest::Low;

// Copies the sixteen floats into a vector, so that EXPECT_EQ compares two matrices element by
// element and prints the numbers on a failure. The comparison is exact, with no tolerance.
std::vector<float> Floats(const QXMatrix& m) {
    return std::vector<float>(m.m, m.m + 16);
}
std::vector<float> Floats(const Tovra::Math3D::Matrix& m) {
    return std::vector<float>(m.m, m.m + 16);
}

// A camera at the origin looking along +z, its view set up for 1280 x 720.
struct CameraScene : WorldTest::WorldScene {
    // The view is set up here because the tests project and pick straight away. The centre pixel
    // they expect, 640 and 360, is half of the size given here.
    CameraScene() {
        camera = AddCamera(Child());
        camera->SetupView(1280, 720);
    }
    // A container ahead of the camera, under parent, that a pick can hit: a camera's unit box.
    Container* Target(Container* parent, float z) {
        // The z is the middle of the box, which reaches half a unit to each side: a target at 20.5
        // is hit on its near face at 20.0.
        Container* c = Child(parent);
        WorldTest::Place(c, 0, 0, z);
        AddCamera(c);
        return c;
    }
    int32_t PickCentre(int32_t preferModel) {
        // The boxes are summed up again before each pick, since tests add and place containers
        // between picks. The two zeros after the camera's id name no container to start from, so
        // the whole scene is searched.
        rootGroup->UpdateSumBox();
        return ENG_CAPI_Camera_GetPickedObject(Low(camera), High(camera), 0, 0, 640, 360, 0, preferModel);
    }
    Tovra::Scene::Camera* camera = nullptr;
};

}  // namespace

TEST(CameraApiTest, APointAheadProjectsToTheViewportCentreAndBack) {
    CameraScene scene;
    const QXVector3 ahead{0.0f, 0.0f, 25.0f};
    const QXVector4 screen =
        ENG_CAPI_Camera_WorldCoordToScreenCoord(Low(scene.camera), High(scene.camera), ahead);
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
    // z and w carry the viewport's width and height, not a depth, so the way back below has to get
    // its depth elsewhere.
    EXPECT_EQ(screen.z, 1280.0f);
    EXPECT_EQ(screen.w, 720.0f);

    // Right and up on the screen: x grows to the right, y downwards.
    const QXVector4 upRight = ENG_CAPI_Camera_WorldCoordToScreenCoord(Low(scene.camera), High(scene.camera),
                                                                      QXVector3{2.0f, 1.0f, 25.0f});
    EXPECT_GT(upRight.x, 640.0f);
    EXPECT_LT(upRight.y, 360.0f);

    // Back from the pixel at the point's own depth.
    for (const QXVector3 point : {ahead, QXVector3{2.0f, 1.0f, 25.0f}}) {
        // The depth for the way back: the point goes through the same camera's view-projection
        // matrix, and ndc.z is handed over together with the pixel.
        Tovra::Math3D::Vector3 ndc;
        Tovra::Math3D::TransformCoord(ndc, Tovra::Math3D::Vector3(point.x, point.y, point.z),
                                      scene.camera->GetViewProjectionMatrix());
        const QXVector4 pixel =
            ENG_CAPI_Camera_WorldCoordToScreenCoord(Low(scene.camera), High(scene.camera), point);
        const QXVector3 back = ENG_CAPI_Camera_ScreenCoordToWorldCoord(Low(scene.camera), High(scene.camera),
                                                                       pixel.x, pixel.y, ndc.z);
        EXPECT_NEAR(back.x, point.x, 1e-2f);
        EXPECT_NEAR(back.y, point.y, 1e-2f);
        EXPECT_NEAR(back.z, point.z, 1e-2f);
    }
}

TEST(CameraApiTest, PicksStoreTheHitTheModelOrTheMissAndTheRayChecksItsBounds) {
    CameraScene scene;
    const uint32_t lo = Low(scene.camera);
    const uint32_t hi = High(scene.camera);
    // A miss answers 0 and leaves -999 as the distance and 0 as the object id.
    EXPECT_EQ(scene.PickCentre(0), 0);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingDistance(lo, hi), -999.0f);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), 0);

    // A model container holding the hit two levels down, and a plain branch nearer to the camera
    // whose hit is also two levels down.
    Container* model = scene.Child();
    model->AddComponent(new Tovra::Fbx::Fbx);
    Container* modelPart = scene.Child(model);
    Container* modelHit = scene.Target(modelPart, 20.5f);
    EXPECT_EQ(scene.PickCentre(0), 1);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), static_cast<int64_t>(modelHit->GetId()));
    // The stored distance is squared: the near face of the box at 20.5 lies at 20.0, and 20 * 20 =
    // 400. The stored position is the plain point.
    EXPECT_NEAR(ENG_CAPI_Camera_GetLastPickingDistance(lo, hi), 400.0f, 0.1f);
    EXPECT_NEAR(ENG_CAPI_Camera_GetLastPickingPosition(lo, hi).z, 20.0f, 1e-3f);
    // The same box is hit, but the object stored is now the container with the Fbx, two levels
    // above it.
    EXPECT_EQ(scene.PickCentre(1), 1);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), static_cast<int64_t>(model->GetId()));

    Container* branch = scene.Child();
    // The near face lies at 10.0, in front of the model's at 20.0, so this box wins the picks of
    // the whole scene from here on.
    Container* plainHit = scene.Target(scene.Child(branch), 10.5f);
    EXPECT_EQ(scene.PickCentre(0), 1);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), static_cast<int64_t>(plainHit->GetId()));
    // The branch holds no Fbx, yet preferModel 1 does not store the hit itself: it stores branch,
    // two levels above, and not the model farther away.
    EXPECT_EQ(scene.PickCentre(1), 1);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), static_cast<int64_t>(branch->GetId()));

    // Searching only the model's container finds the model's hit.
    EXPECT_EQ(ENG_CAPI_Camera_GetPickedObject(lo, hi, Low(model), High(model), 640, 360, 0, 0), 1);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingObject(lo, hi), static_cast<int64_t>(modelHit->GetId()));

    // The sevens are marks: the first call asks for pixel 1281 of a width of 1280 and must leave
    // both outputs as they are.
    QXVector3 start{7, 7, 7};
    QXVector3 direction{7, 7, 7};
    EXPECT_EQ(ENG_CAPI_Camera_GetPickRay(lo, hi, 1281, 360, 1280, 720, 5.0f, &start, &direction), 0);
    EXPECT_EQ(start.x, 7.0f);
    EXPECT_EQ(direction.z, 7.0f);
    EXPECT_EQ(ENG_CAPI_Camera_GetPickRay(lo, hi, 640, 360, 1280, 720, 5.0f, &start, &direction), 1);
    // The direction is not of unit length. It has the length 5.0 passed in, and from the centre
    // pixel all of it goes into z.
    EXPECT_NEAR(direction.z, 5.0f, 1e-4f);
    EXPECT_NEAR(start.z, 0.0f, 1e-4f);
}

TEST(CameraApiTest, UnknownIdsGiveIdentityMatricesAndZerosSilently) {
    CameraScene scene;
    // Must be declared before the calls, because the check that it is empty covers just the lines
    // logged while it exists.
    LibraryLog log;
    // The World's id names a component, but no camera.
    const uint32_t lo = Low(scene.world);
    const uint32_t hi = High(scene.world);
    const Tovra::Math3D::Matrix identity;
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetViewMatrix(lo, hi)), Floats(identity));
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetProjectionMatrix(lo, hi)), Floats(identity));
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetViewProjectionMatrix(0xFFFFFFF0u, 0x7FFFFFF0u)), Floats(identity));
    EXPECT_EQ(ENG_CAPI_Camera_PrepareInterface(lo, hi), 0);
    EXPECT_EQ(ENG_CAPI_Camera_PrepareInterface(Low(scene.camera), High(scene.camera)), 0);
    EXPECT_EQ(ENG_CAPI_Camera_SetupView(lo, hi, 10, 10), 0);
    EXPECT_EQ(ENG_CAPI_Camera_GetLastPickingDistance(lo, hi), 0.0f);
    const QXVector4 screen = ENG_CAPI_Camera_WorldCoordToScreenCoord(lo, hi, QXVector3{0, 0, 5});
    EXPECT_EQ(std::vector<float>({screen.x, screen.y, screen.z, screen.w}), std::vector<float>(4, 0.0f));
    EXPECT_TRUE(log.lines.empty());

    // The camera's own view matrix is not the identity once it looks from elsewhere.
    WorldTest::Place(scene.camera->owner, 3, 0, 0);
    ASSERT_EQ(ENG_CAPI_Camera_SetupView(Low(scene.camera), High(scene.camera), 1280, 720), 1);
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetViewMatrix(Low(scene.camera), High(scene.camera))),
              Floats(scene.camera->GetViewMatrix()));
    // Without this the comparison above would also pass if both matrices were still the identity.
    EXPECT_NE(Floats(ENG_CAPI_Camera_GetViewMatrix(Low(scene.camera), High(scene.camera))), Floats(identity));
}

TEST(CameraApiTest, TheHeadsetsEyeProjectionReplacesTheCamerasOnceSupplied) {
    CameraScene scene;
    // The supplied projection is shared by the whole program and not held by a camera. It is
    // cleared first in case one was left behind, and again at the end so that later tests see the
    // cameras' own.
    Tovra::Renderer::HMDEyeProjection::Reset();
    const std::vector<float> own = Floats(scene.camera->mainTransform.projection.projection);
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetProjectionMatrix(Low(scene.camera), High(scene.camera))), own);
    Tovra::Math3D::Matrix eye;
    eye.m[0] = 0.75f;
    eye.m[5] = 1.25f;
    eye.m[8] = 0.1f;
    Tovra::Renderer::HMDEyeProjection::Supply(eye);
    EXPECT_EQ(Floats(ENG_CAPI_Camera_GetProjectionMatrix(Low(scene.camera), High(scene.camera))),
              Floats(eye));
    // If the two were equal, the check above could not tell which of them came back.
    EXPECT_NE(Floats(eye), own);
    Tovra::Renderer::HMDEyeProjection::Reset();
}

TEST(CameraApiTest, AccessorsReachBothGroupsAndCheckTheClass) {
    CameraScene scene;
    const uint32_t lo = Low(scene.camera);
    const uint32_t hi = High(scene.camera);
    ENG_CAPI_CameraPropertyCamera_SetRenderOrder(lo, hi, 4.0f);
    EXPECT_EQ(scene.camera->property.renderOrder.value, 4.0f);
    ENG_CAPI_CameraPropertyCamera_SetViewPortSize(lo, hi, 0.5f, 0.25f);
    const QXVector2 size = ENG_CAPI_CameraPropertyCamera_GetViewPortSize(lo, hi);
    EXPECT_EQ(std::vector<float>({size.x, size.y}), std::vector<float>({0.5f, 0.25f}));
    // The setting is held as a bool, so 2 goes in as true and is read back as 1.
    ENG_CAPI_CameraPropertyShadowMap_SetUseShadowMap(lo, hi, 2);
    EXPECT_EQ(ENG_CAPI_CameraPropertyShadowMap_GetUseShadowMap(lo, hi), 1);
    EXPECT_TRUE(scene.camera->shadowMap.useShadowMap.value);

    LibraryLog log;
    // The getter answers 0 for a component of another class and, unlike the matrix functions, logs
    // a line with the id and the function.
    EXPECT_EQ(ENG_CAPI_CameraPropertyCamera_GetFocalLength(Low(scene.world), High(scene.world)), 0.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Script Lookup Errror COMPONENT_CLASSNAME (" +
                                                  std::to_string(scene.world->GetId()) +
                                                  ") in Engine_PropertyCamera_GetFocalLength"});
}
