// Which camera the head moves when a script orders another camera before the scene's own: the
// scene's camera keeps following the head, so both eyes show the scene as they do without the other
// camera, but for that camera's own pixels (a monitor showing its texture). While the scene's camera
// is not drawn, the first camera drawn follows the head, and leaves it as the scene's camera is back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
    ASSERT_EQ(scene->GetTransformGroup(), center.ChooseHeadCamera());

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
    EXPECT_EQ(scene->GetTransformGroup(), center.ChooseHeadCamera());

    Component::Container* sceneObject = scene->GetTransformGroup()->owner;
    Component::Container* parent = sceneObject->GetParentContainer();
    parent->RemoveChildAt(parent->FindChildIndex(sceneObject));
    Component::Container::FlushDeferredDeletes();
    EXPECT_EQ(before->GetTransformGroup(), center.ChooseHeadCamera());
}

// --- After a cut to another camera -----------------------------------------------------------------

// The head turned 30 degrees to the left, against a head looking straight ahead.
const char kTurned[] = "30,0,0";
const char kAhead[] = "0,0,0";

// The scene's camera (the sample's, or the one `self.camera` names from OnCreate) copied as Cam2 at
// its place (RenderOrder 0 as the copy keeps it) in the set-up's second Update; `off` then takes the
// original out of the drawn cameras, `self.camera` its object.
std::string CutInSecondUpdate(const std::string& off) {
    return "        if self.step == 2:\n"
           "            if not hasattr(self, 'camera'):\n"
           "                self.camera = self.root.FindByName('Camera').UID\n"
           "            camera = Container(self.camera)\n"
           "            copy = self.root.CopyContainer(camera)\n"
           "            ComponentBase(copy.UID).SetProperty('Instance', -1, 'Name', 0, 'Cam2')\n"
           "            self.cam2 = copy.UID\n" +
           off;
}

const char kObjectOff[] =
    "            ComponentBase(self.camera).SetProperty('Instance', -1, 'Enabled', 0, False)\n";
const char kParentOff[] =
    "            rig = EngineContainer.GetParentContainer(self.camera)\n"
    "            ComponentBase(rig).SetProperty('Instance', -1, 'Enabled', 0, False)\n";
const char kOrderedNegative[] =
    "            own = EngineContainer.FindComponentByType(self.camera, 'Camera', 0)\n"
    "            ComponentBase(own).SetProperty('Camera', -1, 'RenderOrder', 0, '-1')\n";

// When the scene begins, the sample's camera goes into an object "Rig" of its own: copied under it,
// the original deleted (so the copy is the scene's camera from the second frame on). The UI's camera
// has the name too: the copy is kept by its id.
const char kCameraUnderRig[] =
    "        world = GetWorldContainer()\n"
    "        rig = EngineContainer.AddNewChild(world.UID)\n"
    "        ComponentBase(rig).SetProperty('Instance', -1, 'Name', 0, 'Rig')\n"
    "        EngineContainer.AddNewComponent(rig, 'TransformGroup')\n"
    "        camera = world.FindByName('Camera')\n"
    "        parent = EngineContainer.GetParentContainer(camera.UID)\n"
    "        self.camera = EngineContainer.CopyContainer(rig, camera.UID)\n"
    "        EngineContainer.DeleteChild(parent, EngineContainer.GetChildIndex(parent, camera.UID))\n";

// Pixels of `a` other than in `b`, of those `counted` takes (x, y).
int Differing(
    const Tool::CapturedFrame& a, const Tool::CapturedFrame& b,
    const std::function<bool(int, int)>& counted = [](int, int) { return true; }) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            differing += counted(x, y) && std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0 ? 1 : 0;
    return differing;
}

// Cam2 takes over from the sample's camera as the second Update switches that one off (its object,
// the object above it) or orders it at -1: from the second frame on, the one the cut is made in, each
// eye with the head turned is the picture of the run without the cut and with the same turn, where
// the sample's own camera follows the head; the turn moves the view by about a third of the eye's
// pixels.
TEST_F(HmdHeadCameraTest, AfterACutTheDrawnCameraFollowsTheHeadInBothEyes) {
    const struct {
        const char* name;
        std::string onCreate;
        std::string off;
        bool renderPBR;
    } cases[] = {
        {"its object off", "", kObjectOff, false},
        {"deferred, its object off", "", kObjectOff, true},
        {"the object above it off", kCameraUnderRig, kParentOff, false},
        {"deferred, the object above it off", kCameraUnderRig, kParentOff, true},
        {"ordered at -1", "", kOrderedNegative, false},
    };
    const int frames = 4;
    std::vector<AppTest::Eyes> turned[2];
    for (int pbr = 0; pbr < 2; ++pbr) {
        AppTest::SampleRun reference;
        reference.turn = kTurned;
        reference.renderPBR = pbr == 1;
        reference.frames = frames;
        turned[pbr] = AppTest::RunSampleFrames(reference);
        reference.turn = kAhead;
        const std::vector<AppTest::Eyes> ahead = AppTest::RunSampleFrames(reference);
        for (int e = 0; e < 2; ++e) {
            const Tool::CapturedFrame& eye = turned[pbr][frames - 1].eye[e];
            ASSERT_GT(eye.width, 32);
            EXPECT_GT(Differing(eye, ahead[frames - 1].eye[e]), eye.width * eye.height / 4)
                << "the turn moves the view, eye " << e;
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppTest::SampleRun cut;
        cut.onCreate = c.onCreate;
        cut.update = CutInSecondUpdate(c.off);
        cut.turn = kTurned;
        cut.renderPBR = c.renderPBR;
        cut.frames = frames;
        const std::vector<AppTest::Eyes> eyes = AppTest::RunSampleFrames(cut);
        for (int frame = 2; frame <= frames; ++frame)
            for (int e = 0; e < 2; ++e)
                EXPECT_EQ(0, Differing(eyes[frame - 1].eye[e], turned[c.renderPBR ? 1 : 0][frame - 1].eye[e]))
                    << "frame " << frame << ", eye " << e;
    }
}

// In the fifth Update Cam2 is drawn over the lower right of each eye: RenderOrder 1, a cyan background
// (which the sample has nowhere), its own depth.
const char kCam2AsInset[] =
    "        if self.step == 5:\n"
    "            ComponentBase(self.cam2).SetProperty('Instance', -1, 'Enabled', 0, True)\n"
    "            inset = ComponentBase(EngineContainer.FindComponentByType(self.cam2, 'Camera', 0))\n"
    "            inset.SetProperty('Camera', -1, 'RenderOrder', 0, '1.0')\n"
    "            inset.SetProperty('Camera', -1, 'ViewPortCenter', 0, '0.5,0.5')\n"
    "            inset.SetProperty('Camera', -1, 'ViewPortSize', 0, '0.8,0.8')\n"
    "            inset.SetProperty('Camera', -1, 'ClearDepth', 0, 'True')\n"
    "            inset.SetProperty('Camera', -1, 'BackgroundType', 0, 'BackColor')\n"
    "            inset.SetProperty('Camera', -1, 'BackColor', 0, '0,1,1,1')\n";

bool IsCyan(const uint8_t* p) {
    return p[0] < 60 && p[1] > 60 && p[2] > 60 && std::abs(p[1] - p[2]) < 24;
}

int CyanPixels(const Tool::CapturedFrame& frame) {
    int cyan = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            cyan += IsCyan(frame.Pixel(x, y)) ? 1 : 0;
    return cyan;
}

// After the cut of the second Update, the fourth switches the sample's camera on again, with Cam2 off
// or still drawn, and the fifth makes Cam2 an inset. From the second frame each eye with the head
// turned is the picture of a run where Cam2 never took over (copied in the second Update, made an
// inset in the fifth): Cam2 follows the head from the frame of the cut, the sample's camera again
// from the frame it is switched on in, and Cam2 shows the scene from where the script put it,
// without the head's last pose.
TEST_F(HmdHeadCameraTest, TheScenesCameraDrawnAgainTakesTheHeadBackAndTheStandInStandsWhereItsScriptPutIt) {
    const std::string sceneCameraOn =
        "        if self.step == 4:\n"
        "            ComponentBase(self.camera).SetProperty('Instance', -1, 'Enabled', 0, True)\n";
    const std::string cam2Off =
        "        if self.step == 4:\n"
        "            ComponentBase(self.cam2).SetProperty('Instance', -1, 'Enabled', 0, False)\n";
    const struct {
        const char* name;
        std::string back;
        bool renderPBR;
    } cases[] = {
        {"Cam2 off", cam2Off + sceneCameraOn, false},
        {"deferred, Cam2 off", cam2Off + sceneCameraOn, true},
        {"Cam2 still drawn", sceneCameraOn, false},
    };
    const int frames = 7;
    std::vector<AppTest::Eyes> reference[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppTest::SampleRun run;
        run.turn = kTurned;
        run.renderPBR = c.renderPBR;
        run.frames = frames;
        std::vector<AppTest::Eyes>& expected = reference[c.renderPBR ? 1 : 0];
        if (expected.empty()) {
            run.update = CutInSecondUpdate("") + kCam2AsInset;
            expected = AppTest::RunSampleFrames(run);
        }
        run.update = CutInSecondUpdate(kObjectOff) + c.back + kCam2AsInset;
        const std::vector<AppTest::Eyes> eyes = AppTest::RunSampleFrames(run);
        for (int frame = 2; frame <= frames; ++frame) {
            for (int e = 0; e < 2; ++e) {
                SCOPED_TRACE("frame " + std::to_string(frame) + ", eye " + std::to_string(e));
                const Tool::CapturedFrame& eye = expected[frame - 1].eye[e];
                ASSERT_GT(eye.width, 32);
                if (frame >= 5) {
                    EXPECT_GT(CyanPixels(eye), eye.width * eye.height / 20) << "the inset is drawn";
                }
                EXPECT_EQ(0, Differing(eyes[frame - 1].eye[e], eye));
            }
        }
    }
}

// The monitor's camera (RenderOrder 0, filling the monitor) beside the scene's camera at 0.5, which the
// second Update switches off and the third on again, or cuts from to its copy Cam2. Each eye with the
// head turned is the picture of the run without the switch, the monitor's included, from the frame
// the scene's camera is back in, or from the frame of the cut: the scene's camera or Cam2 follows the
// head, never the monitor's camera, and the monitor shows its camera's view without the head's pose.
TEST_F(HmdHeadCameraTest, BesideTheMonitorOrderedFirstAFrameOffOrACutLeavesBothEyesAsWithoutIt) {
    const std::string offForAFrame =
        "        if self.step == 2:\n"
        "            self.camera = self.root.FindByName('Camera').UID\n"
        "        if self.step == 2 or self.step == 3:\n"
        "            ComponentBase(self.camera).SetProperty('Instance', -1, 'Enabled', 0, self.step == 3)\n";
    const struct {
        const char* name;
        std::string update;
        int firstFrame;
    } cases[] = {
        {"off for a frame", offForAFrame, 3},
        {"cut to Cam2", CutInSecondUpdate(kObjectOff), 2},
    };
    const int frames = 5;
    for (int pbr = 0; pbr < 2; ++pbr) {
        SCOPED_TRACE(pbr == 1 ? "deferred" : "forward");
        AppTest::SampleRun run;
        run.onCreate = kMonitor + CameraBefore("0", true);
        run.turn = kTurned;
        run.renderPBR = pbr == 1;
        run.frames = frames;
        const std::vector<AppTest::Eyes> reference = AppTest::RunSampleFrames(run);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            run.update = c.update;
            const std::vector<AppTest::Eyes> eyes = AppTest::RunSampleFrames(run);
            for (int frame = c.firstFrame; frame <= frames; ++frame) {
                for (int e = 0; e < 2; ++e) {
                    SCOPED_TRACE("frame " + std::to_string(frame) + ", eye " + std::to_string(e));
                    const Tool::CapturedFrame& expected = reference[frame - 1].eye[e];
                    ASSERT_GT(expected.width, 32);
                    EXPECT_GT(CyanPixels(expected), 100) << "the monitor is in view";
                    EXPECT_EQ(0, Differing(eyes[frame - 1].eye[e], expected));
                }
            }
        }
    }
}

// --- With every camera off ---------------------------------------------------------------------------

// Every object with a camera (the sample's, the GUI's) switched off as the scene begins.
const char kEveryCameraOff[] =
    "        def cameras_off(id):\n"
    "            if EngineContainer.FindComponentByType(id, 'Camera', 0) != 0:\n"
    "                ComponentBase(id).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
    "            for i in range(EngineContainer.GetChildrenCount(id)):\n"
    "                cameras_off(EngineContainer.GetChild(id, i))\n"
    "        cameras_off(GetWorldContainer().UID)\n";

// The sky's lowest row at the eye's left and right edges: where the view turns from the sky's pale
// blue to the ground's brown below the horizon.
int HorizonRow(const Tool::CapturedFrame& eye, int x) {
    int row = 0;
    while (row < eye.height && eye.Pixel(x, row)[2] > 200)
        ++row;
    return row;
}

// With no camera drawn the eyes show the scene as the window does then, from its own camera at
// (5, 2, 5) looking at the origin: 15.8 degrees down, which puts the horizon 80 x tan(15.8) = 22.6
// pixels above the middle of the eye (213 pixels high, 80 to a unit of tangent), at row 84. The
// head turns that view as it turns a camera of the scene.
TEST_F(HmdHeadCameraTest, WithEveryCameraOffTheEyesShowTheWindowsOwnViewTurnedByTheHead) {
    AppTest::SampleRun run;
    run.onCreate = kEveryCameraOff;
    run.turn = kAhead;
    const std::vector<AppTest::Eyes> ahead = AppTest::RunSampleFrames(run);
    run.turn = kTurned;
    const std::vector<AppTest::Eyes> turned = AppTest::RunSampleFrames(run);
    for (int frame = 1; frame <= run.frames; ++frame) {
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", eye " + std::to_string(e));
            const Tool::CapturedFrame& eye = ahead[frame - 1].eye[e];
            ASSERT_EQ(213, eye.height);
            EXPECT_NEAR(84, HorizonRow(eye, 2), 2);
            EXPECT_NEAR(84, HorizonRow(eye, eye.width - 3), 2);
            EXPECT_GT(Differing(turned[frame - 1].eye[e], eye), eye.width * eye.height / 4)
                << "the turn moves the view";
        }
    }
}

}  // namespace HmdHeadCamera
