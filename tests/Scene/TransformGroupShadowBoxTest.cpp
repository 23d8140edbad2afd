// The box a sun's shadow is fitted to holds what casts shadows. A camera's or a lamp's box serves
// picking only: it widens the summed box, which picking reads, and leaves the shadow's box alone.
#include <gtest/gtest.h>

#include <functional>

#include "WorldTestSupport.h"

namespace TransformGroupShadowBox {

using namespace WorldTest;
using Tovra::Geometry::BoxExtent;
using Tovra::Scene::TypeLightType;

void ExpectCorner(const Vector3& expected, const Vector3& actual, const char* which) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << which << " x";
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << which << " y";
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << which << " z";
}

TEST(TransformGroupShadowBoxTest, ShapesWidenTheShadowBoxAndCamerasAndLampsOnlyThePickingBox) {
    struct Case {
        const char* name;
        // Adds one more object to the scene that holds the shape.
        std::function<void(WorldScene&)> add;
        // The summed box and the shadow's box afterwards.
        Vector3 sumMin, sumMax, shadowMin, shadowMax;
    };
    // A 2 x 2 x 2 box resting on the origin.
    const Vector3 shapeMin(-1, 0, -1);
    const Vector3 shapeMax(1, 2, 1);
    const Case cases[] = {
        {"a shape parked 50 m below",
         [](WorldScene& s) {
             Container* c = s.Child();
             Place(c, 0, -50, 0);
             c->AddComponent(new BoxDrawable(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)));
         },
         Vector3(-1, -50.5f, -1), shapeMax, Vector3(-1, -50.5f, -1), shapeMax},
        {"a camera 200 m above",
         [](WorldScene& s) {
             Container* c = s.Child();
             Place(c, 0, 200, 0);
             s.AddCamera(c);
         },
         shapeMin, Vector3(1, 200.5f, 1), shapeMin, shapeMax},
        {"a point light 100 m below",
         [](WorldScene& s) {
             Container* c = s.Child();
             Place(c, 0, -100, 0);
             s.AddLight(c, TypeLightType::Point)->light.pickerSize.value = 0.5f;
         },
         Vector3(-1, -100.5f, -1), shapeMax, shapeMin, shapeMax},
        // The shape beside the camera in one container casts; the camera's box does not.
        {"a camera carrying a shape 30 m aside",
         [](WorldScene& s) {
             Container* c = s.Child();
             Place(c, 30, 0, 0);
             s.AddCamera(c);
             c->AddComponent(new BoxDrawable(Vector3(-0.25f, 0, -0.25f), Vector3(0.25f, 0.25f, 0.25f)));
         },
         Vector3(-1, -0.5f, -1), Vector3(30.5f, 2, 1), shapeMin, Vector3(30.25f, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldScene scene;
        scene.Child()->AddComponent(new BoxDrawable(shapeMin, shapeMax));
        c.add(scene);
        scene.rootGroup->UpdateSumBox();
        const BoxExtent& sum = scene.rootGroup->sumBox;
        const BoxExtent& shadow = scene.rootGroup->shadowSumBox;
        ExpectCorner(c.sumMin, sum.min, "summed box, min");
        ExpectCorner(c.sumMax, sum.max, "summed box, max");
        ExpectCorner(c.shadowMin, shadow.min, "shadow's box, min");
        ExpectCorner(c.shadowMax, shadow.max, "shadow's box, max");
    }
}

}  // namespace TransformGroupShadowBox
