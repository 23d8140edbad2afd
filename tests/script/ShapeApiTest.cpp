// The engine functions of rigid meshes, cubes, spheres and lights: the class test of each map, the
// change list after a store, and the light's local box.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "LibraryTestSupport.h"
#include "SceneApiTestSupport.h"
#include "Object/PrimitiveShapes.h"
#include "render/Context.h"
#include "script/QXInterfaceApi.h"

namespace {

using ScriptLibraryTest::LibraryLog;

using SceneApiTest::High;
using SceneApiTest::LookupLine;
using SceneApiTest::Low;
using SceneApiTest::Utf8;

// Gives each test a fresh render context and World scene. The context is created before the scene
// and destroyed after it, so the shapes have one for their whole life.
class ShapeApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears contexts an earlier test may have left, so that Create starts from none.
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        scene.reset(new WorldTest::WorldScene);
    }
    void TearDown() override {
        scene.reset();
        Tovra::Context::Context::DestroyAll();
    }
    // Puts a new shape into a child container of its own and calls OnLoaded once it is attached.
    // The tests use the returned pointer but never delete it.
    template <class Shape>
    Shape* AddShape() {
        Shape* shape = new Shape;
        scene->Child()->AddComponent(shape);
        shape->OnLoaded();
        return shape;
    }
    std::unique_ptr<WorldTest::WorldScene> scene;
};

// Change-list callback; the registered pointer must be an int that is still alive whenever the
// property changes.
bool CountWidthChange(void* counter, Tovra::Component::TypeBase*) {
    ++*static_cast<int*>(counter);
    return true;
}

}  // namespace

TEST_F(ShapeApiTest, ANegativeCubeWidthIsStoredAndRunsTheChangeList) {
    Tovra::Scene::Cube* cube = AddShape<Tovra::Scene::Cube>();
    int changes = 0;
    // The address of the local counter is also the key for Remove at the end. The cube lives until
    // TearDown, longer than the counter, so the entry must not stay in the list.
    cube->cubeProperty.width.changed.Add(&changes, &CountWidthChange);
    ENG_CAPI_CubePropertyCube_SetWidth(Low(cube), High(cube), -2.0f);
    // The sign survives: the setter neither clamps the width nor makes it positive.
    EXPECT_EQ(cube->cubeProperty.width.value, -2.0f);
    EXPECT_EQ(ENG_CAPI_CubePropertyCube_GetWidth(Low(cube), High(cube)), -2.0f);
    EXPECT_EQ(changes, 1);
    // The cube's own reaction ran too: its mesh key follows the width.
    EXPECT_NE(std::string(cube->meshProperty.mesh.value.GetRelative().GetText()).find("-2.00"),
              std::string::npos);
    ENG_CAPI_CubePropertyCube_SetWidth(Low(cube), High(cube), -2.0f);
    EXPECT_EQ(changes, 2) << "also for an equal value";

    // U+00F6 becomes the two bytes C3 B6 in UTF-8. The letter t after \xb6 is no hex digit, so the
    // escape ends there.
    ENG_CAPI_CubePropertyCube_SetName(Low(cube), High(cube), u"Kl\u00f6tzchen");
    EXPECT_EQ(Utf8(ENG_CAPI_CubePropertyCube_GetName(Low(cube), High(cube))), "Kl\xc3\xb6tzchen");
    cube->cubeProperty.width.changed.Remove(&changes);
}

TEST_F(ShapeApiTest, TheRigidMeshMapReadsAnyShapeAndTheSphereMapOnlySpheres) {
    Tovra::Scene::Sphere* sphere = AddShape<Tovra::Scene::Sphere>();
    Tovra::Scene::Cube* cube = AddShape<Tovra::Scene::Cube>();
    const std::string sphereMesh =
        Utf8(ENG_CAPI_RigidMeshPropertyRigidMesh_GetMesh(Low(sphere), High(sphere)));
    // The getter has to answer the property's own text form, so the expected value comes from
    // ToString instead of a fixed path.
    Tovra::BasicType::String expected;
    sphere->meshProperty.mesh.ToString(expected);
    EXPECT_EQ(sphereMesh, expected.GetText());
    EXPECT_NE(sphereMesh.find("sphere"), std::string::npos) << sphereMesh;
    EXPECT_NE(Utf8(ENG_CAPI_RigidMeshPropertyRigidMesh_GetMesh(Low(cube), High(cube))), sphereMesh);

    ENG_CAPI_SpherePropertySphere_SetLatitutionalCut(Low(sphere), High(sphere), 7);
    EXPECT_EQ(sphere->sphereProperty.latitudinalCut.value, 7);
    EXPECT_EQ(ENG_CAPI_SpherePropertySphere_GetLatitutionalCut(Low(sphere), High(sphere)), 7);

    LibraryLog log;
    // The cube's id is valid, but it has no sphere property: the getter answers 0 and logs one
    // line. The log is made only now, after the calls that succeed.
    EXPECT_EQ(ENG_CAPI_SpherePropertySphere_GetRadius(Low(cube), High(cube)), 0.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{LookupLine(cube->GetId(), "PropertySphere", "GetRadius")});
}

TEST_F(ShapeApiTest, TheLightsLocalBoxIsEmptyOnFailureAndForADirectionalLight) {
    Tovra::Scene::Light* point = scene->AddLight(scene->Child(), Tovra::Scene::TypeLightType::Point);
    // The picker size reaches that far to both sides of the origin on each axis, so 0.75 gives a
    // box from -0.75 to 0.75.
    ENG_CAPI_LightPropertyLight_SetPickerSize(Low(point), High(point), 0.75f);
    QXBoundingBox box = ENG_CAPI_Light_GetLocalBox(Low(point), High(point));
    EXPECT_EQ(std::vector<float>({box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}),
              std::vector<float>({-0.75f, -0.75f, -0.75f, 0.75f, 0.75f, 0.75f}));

    const Tovra::Math3D::Matrix identity;
    // An empty box is inside out, with its minimum above its maximum, so it cannot be mistaken for
    // a box of zero size at the origin.
    const std::vector<float> empty{FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    LibraryLog log;
    // Two ways to fail: the World's id, which names an object that is no light, and a large
    // made-up id with both halves in use.
    for (const uint64_t id : {scene->world->GetId(), uint64_t{0x7FFFFFF0FFFFFFF0ull}}) {
        box = ENG_CAPI_Light_GetLocalBox(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
        EXPECT_EQ(std::vector<float>({box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}),
                  empty);
        // Even on failure the matrix fields are filled: the flag is 0 and both matrices are the
        // identity.
        EXPECT_EQ(box.hasMatrix, 0);
        EXPECT_EQ(std::vector<float>(box.matrix.m, box.matrix.m + 16),
                  std::vector<float>(identity.m, identity.m + 16));
        EXPECT_EQ(std::vector<float>(box.inverse.m, box.inverse.m + 16),
                  std::vector<float>(identity.m, identity.m + 16));
    }
    // Unlike the sphere's radius getter, the box function fails without a log line.
    EXPECT_TRUE(log.lines.empty());

    ENG_CAPI_LightPropertyLight_SetLightType(Low(point), High(point),
                                             Tovra::Scene::TypeLightType::Directional);
    // The same light still has its picker size of 0.75, so the empty box comes from the change of
    // type alone.
    box = ENG_CAPI_Light_GetLocalBox(Low(point), High(point));
    EXPECT_EQ(std::vector<float>({box.min.x, box.max.x}), std::vector<float>({FLT_MAX, -FLT_MAX}));

    ENG_CAPI_LightPropertyLight_SetLightColor(Low(point), High(point), 0.5f, 0.25f, 1.0f, 1.0f);
    const QXColor colour = ENG_CAPI_LightPropertyLight_GetLightColor(Low(point), High(point));
    EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}),
              std::vector<float>({0.5f, 0.25f, 1.0f, 1.0f}));
    // A failed colour lookup answers opaque black: alpha is 1, not 0 like the other three.
    const QXColor failed = ENG_CAPI_LightPropertyLight_GetLightColor(Low(scene->world), High(scene->world));
    EXPECT_EQ(std::vector<float>({failed.r, failed.g, failed.b, failed.a}),
              std::vector<float>({0.0f, 0.0f, 0.0f, 1.0f}));
}
