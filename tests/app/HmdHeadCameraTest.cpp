// Which camera the head moves when a script orders another camera before the scene's own: the
// scene's camera keeps following the head, so both eyes show the scene as they do without the other
// camera, but for that camera's own pixels (a monitor showing its texture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/WideString.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"

using namespace Tovra;

namespace HmdHeadCamera {

using HmdHeadCameraTest = AppTest::HeadsetTest;

// A monitor in front of the scene's camera showing the texture `*Target_monitor`, and the scene's
// camera moved to RenderOrder 0.5, as the guide's monitor example does. Nothing fills the texture
// here: the monitor stays black.
const std::string kMonitor =
    AppTest::MonitorShowing("*Target_monitor") +
    "        scene = GetWorldContainer().FindByName('Camera')\n"
    "        own = ComponentBase(EngineContainer.FindComponentByType(scene.UID, 'Camera', 0))\n"
    "        own.SetProperty('Camera', -1, 'RenderOrder', 0, '0.5')\n";

// The monitor's camera, above the scene looking down with a cyan background, at `order`; with
// `texture` it fills the monitor's texture.
std::string CameraBefore(const char* order, bool texture) {
    std::string lines =
        "        above = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
        "        group = ComponentBase(EngineContainer.AddNewComponent(above, 'TransformGroup'))\n"
        "        group.SetProperty('Transform', -1, 'Position', 0, '0,6,0')\n"
        "        group.SetProperty('Transform', -1, 'Rotation', 0, '90,0,0')\n"
        "        camera = ComponentBase(EngineContainer.AddNewComponent(above, 'Camera'))\n"
        "        camera.SetProperty('Camera', -1, 'BackgroundType', 0, 'BackColor')\n"
        "        camera.SetProperty('Camera', -1, 'BackColor', 0, '0,1,1,1')\n";
    lines += std::string("        camera.SetProperty('Camera', -1, 'RenderOrder', 0, '") + order + "')\n";
    if (texture)
        lines += "        camera.SetProperty('Camera', -1, 'RenderToTexture', 0, '*Target_monitor')\n";
    return lines;
}

TEST_F(HmdHeadCameraTest, ACameraOrderedBeforeTheScenesCameraChangesNeitherEyeOutsideItsOwnPixels) {
    const struct {
        const char* name;
        const char* order;
        bool texture;
        bool renderPBR;
        bool fillsMonitor;
    } cases[] = {
        {"order 0 with its texture", "0", true, false, true},
        {"order 0 without a texture", "0", false, false, false},
        {"order -1 with its texture", "-1", true, false, false},
        {"order -1 without a texture", "-1", false, false, false},
        {"deferred, order 0 with its texture", "0", true, true, true},
        {"deferred, order -1 without a texture", "-1", false, true, false},
    };
    AppTest::Eyes bare[2];
    for (int pbr = 0; pbr < 2; ++pbr)
        bare[pbr] = AppTest::RunSampleWith(kMonitor, "", pbr == 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppTest::Eyes eyes =
            AppTest::RunSampleWith(kMonitor + CameraBefore(c.order, c.texture), "", c.renderPBR);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const Tool::CapturedFrame& eye = eyes.eye[e];
            const Tool::CapturedFrame& without = bare[c.renderPBR ? 1 : 0].eye[e];
            ASSERT_GT(without.width, 32);
            ASSERT_EQ(without.width, eye.width);
            ASSERT_EQ(without.height, eye.height);
            // The monitor: black in the run without the camera, with the pixels at its edge, which
            // blend it with what lies behind.
            const auto black = [&without](int x, int y) {
                if (x < 0 || y < 0 || x >= without.width || y >= without.height)
                    return false;
                const uint8_t* b = without.Pixel(x, y);
                return b[0] < 30 && b[1] < 30 && b[2] < 30;
            };
            int monitor = 0, monitorCyan = 0, elsewhere = 0, elsewhereChanged = 0;
            for (int y = 0; y < eye.height; ++y) {
                for (int x = 0; x < eye.width; ++x) {
                    bool onMonitor = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            onMonitor = onMonitor || black(x + dx, y + dy);
                    const uint8_t* p = eye.Pixel(x, y);
                    if (onMonitor) {
                        ++monitor;
                        // The camera's cyan background, lit by the scene's lights.
                        monitorCyan += p[0] < 60 && p[1] > 60 && p[2] > 60 && std::abs(p[1] - p[2]) < 24;
                    } else {
                        ++elsewhere;
                        elsewhereChanged += std::memcmp(p, without.Pixel(x, y), 3) != 0 ? 1 : 0;
                    }
                }
            }
            ASSERT_GT(monitor, 200) << "the monitor is in view";
            EXPECT_EQ(0, elsewhereChanged) << "of " << elsewhere;
            if (c.fillsMonitor)
                EXPECT_GT(monitorCyan, monitor / 8);
            else
                EXPECT_EQ(0, monitorCyan);
        }
    }
}

// The head's camera chosen once: a camera added before the scene's camera leaves the head on the
// scene's camera; once the scene's camera is deleted, the default camera of that moment follows.
TEST_F(HmdHeadCameraTest, TheScenesCameraKeepsTheHeadUntilItIsDeleted) {
    AppTest::ProgramRun run;
    const BasicType::WideString project(VL_SOURCE_DIR "/samples/Demo");
    ASSERT_TRUE(run.Start({project.GetText(), u"Scenes/demo.fsf"}));
    Tool::ToolCenter& center = Tool::ToolCenter::Instance();
    auto* world = static_cast<Scene::World*>(center.GetWorldRenderer(0)->GetWorld());
    ASSERT_NE(world, nullptr);
    Scene::Camera* scene = world->GetDefaultCamera();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetTransformGroup(), center.HeadCameraGroup());

    Component::Container* root = center.GetWorldRenderer(0)->GetRoot();
    Component::Container* other = root->CreateChild(BasicType::InternString("Container"));
    ASSERT_NE(other, nullptr);
    other->CreateComponent(BasicType::InternString("TransformGroup"));
    auto* before = static_cast<Scene::Camera*>(other->CreateComponent(BasicType::InternString("Camera")));
    ASSERT_NE(before, nullptr);
    // As the guide's monitor example orders them.
    scene->property.renderOrder.value = 0.5f;
    before->property.renderOrder.value = 0.0f;
    ASSERT_EQ(before, world->GetDefaultCamera());
    EXPECT_EQ(scene->GetTransformGroup(), center.HeadCameraGroup());

    Component::Container* sceneObject = scene->GetTransformGroup()->owner;
    Component::Container* parent = sceneObject->GetParentContainer();
    parent->RemoveChildAt(parent->FindChildIndex(sceneObject));
    Component::Container::FlushDeferredDeletes();
    EXPECT_EQ(before->GetTransformGroup(), center.HeadCameraGroup());
}

}  // namespace HmdHeadCamera
