// The GUI and particles cast no shadow: a widget's box and its pointer collider's, wherever the
// widget is placed, and a particle renderer's widen the summed box that picking reads and leave the
// box the sun's shadow is fitted to alone. A solid shape widens both.
#include <gtest/gtest.h>

#include <functional>

#include "Sources/GuiCollider.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"

using namespace Tovra;
using Component::Container;
using Geometry::BoxExtent;
using Math3D::Vector3;

namespace {

void ExpectCorner(const Vector3& expected, const Vector3& actual, const char* which) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << which << " x";
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << which << " y";
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << which << " z";
}

TEST(GuiShadowBoxTest, WidgetsAndParticlesWidenOnlyThePickingBox) {
    struct Case {
        const char* name;
        // Adds one more object beside the shape.
        std::function<void(GuiWidgetTest::GuiWidgetScene&)> add;
        Vector3 sumMin, sumMax, shadowMin, shadowMax;
    };
    // A 2 x 2 x 2 box resting on the origin.
    const Vector3 shapeMin(-1, 0, -1);
    const Vector3 shapeMax(1, 2, 1);
    const Case cases[] = {
        // 320 x 100 about its centre, 100,000 units aside; its collider's box is a unit deep.
        {"a widget's collider 100,000 units aside",
         [](GuiWidgetTest::GuiWidgetScene& gui) {
             Gui::EGuiWidget* widget = gui.AddWidget(nullptr, 320, 100);
             WorldTest::Place(widget->owner, 100000, 0, 0);
             widget->owner->AddComponent(new Gui::EGuiCollider);
         },
         Vector3(-1, -50, -1), Vector3(100160, 50, 1), shapeMin, shapeMax},
        // A box of the widget's own, as a mesh named in its record gives it.
        {"a widget with a box of its own 100,000 units aside",
         [](GuiWidgetTest::GuiWidgetScene& gui) {
             Gui::EGuiWidget* widget = gui.AddWidget(nullptr, 320, 100);
             WorldTest::Place(widget->owner, 100000, 0, 0);
             widget->meshProperty.localBox = Geometry::BoundingBox(-160, -50, -3, 160, 50, 3);
         },
         Vector3(-1, -50, -3), Vector3(100160, 50, 3), shapeMin, shapeMax},
        // One quad of 2 x 2 (its bounds reach a default size beyond its place) 30 units aside.
        {"a particle renderer 30 units aside",
         [](GuiWidgetTest::GuiWidgetScene& gui) {
             Container* holder = gui.scene.Child();
             auto* renderer = static_cast<Particle::EFxBillboardParticleRenderer*>(
                 holder->CreateComponent(EngineNames::EFxBillboardParticleRenderer));
             ASSERT_NE(renderer, nullptr);
             renderer->SetDefaultDimensions(1, 1);
             renderer->SetPoolSize(1);
             Particle::EFxBillboard* quad = renderer->CreateBillboard();
             ASSERT_NE(quad, nullptr);
             quad->Position = Vector3(30, 0, 0);
             renderer->UpdateBounds();
         },
         Vector3(-1, -1, -1), Vector3(31, 2, 1), shapeMin, shapeMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiWidgetTest::GuiWidgetScene gui;
        gui.scene.Child()->AddComponent(new WorldTest::BoxDrawable(shapeMin, shapeMax));
        c.add(gui);
        gui.Frame();
        gui.scene.rootGroup->UpdateSumBox();
        const BoxExtent& sum = gui.scene.rootGroup->sumBox;
        const BoxExtent& shadow = gui.scene.rootGroup->shadowSumBox;
        ExpectCorner(c.sumMin, sum.min, "summed box, min");
        ExpectCorner(c.sumMax, sum.max, "summed box, max");
        ExpectCorner(c.shadowMin, shadow.min, "shadow's box, min");
        ExpectCorner(c.shadowMax, shadow.max, "shadow's box, max");
    }
}

}  // namespace
