// Objects in containers that a script builds at run time are drawn where their containers are: the
// particles of a system two levels below a moved container gather where the camera projects the
// system's place, in every captured frame.
#define PY_SSIZE_T_CLEAN
#include <AL/al.h>
#include <Python.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "AppTestSupport.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Object/Sound/Sound.h"
#include "Resource/Sound/SoundFile.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "app/FixedStepClock.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/Path.h"
#include "foundation/WideString.h"
#include "script/PythonGlue.h"
#include "script/ScriptComponent.h"
#include "support/TestFolders.h"

using namespace Tovra;
using Tool::ToolCenter;

// Named: the test programs build several files as one unit.
namespace BuiltPlacement {

// The camera of the scene: at kEye, looking along +z with y up.
constexpr float kEye[3] = {0.0f, 0.0f, -6.0f};
constexpr float kFocalLength = 50.0f;
// Where the script puts the system's holder below the moved container, when it places it.
constexpr float kHolderOffset[3] = {0.0f, -0.5f, 0.0f};

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Component::Container* Root() {
    return ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
}

// A scene with the camera and one object running Scripts/<script>.py, saved as
// project/Scenes/Built.fsf; with a ball, also a white sphere of radius 1 at the origin.
void SaveScene(const std::string& project, const char* script, bool withBall) {
    Component::Container* root = Root();
    Component::Container* eye = root->CreateChild(BasicType::InternString("Container"));
    eye->Rename("Eye");
    auto* eyeGroup =
        static_cast<Scene::TransformGroup*>(eye->CreateComponent(BasicType::InternString("TransformGroup")));
    eyeGroup->SetLocalPosition(kEye[0], kEye[1], kEye[2]);
    auto* camera = static_cast<Scene::Camera*>(eye->CreateComponent(BasicType::InternString("Camera")));
    camera->property.focalLength.value = kFocalLength;
    camera->property.backgroundType.value = 0;
    Component::Container* builder = root->CreateChild(BasicType::InternString("Container"));
    auto* scriptComponent = new Script::ScriptComponent;
    builder->AddComponent(scriptComponent);
    scriptComponent->script.script.value.SetAliased(BasicType::InternString("project"),
                                                    (std::string("Scripts/") + script + ".py").c_str());
    if (withBall) {
        Component::Container* ball = root->CreateChild(BasicType::InternString("Container"));
        ball->CreateComponent(BasicType::InternString("TransformGroup"));
        Component::ContainerComponent* sphere = ball->CreateComponent(BasicType::InternString("Sphere"));
        ASSERT_NE(sphere, nullptr);
        // A plain grey ball: its lit side is grey, never the missing texture's checker.
        bool coloured = false;
        for (int g = 0; g < sphere->GetPropertyGroupCount() && !coloured; ++g) {
            Component::PropertyGroup* group = sphere->GetPropertyGroup(g);
            if (Component::Property* colour = group->FindProperty("DiffuseColor")) {
                colour->value->FromString("0.8,0.8,0.8,1");
                group->Apply();
                coloured = true;
            }
        }
        ASSERT_TRUE(coloured);
    }
    std::filesystem::create_directories(project + "/Scenes");
    FileIO::Path path;
    path.SetAbsolute((project + "/Scenes/Built.fsf").c_str());
    ASSERT_TRUE(root->SaveToPath(path));
}

// The script builds, below the World's container, a container "Mover" with a transform group at
// (startX, 1, 4), a child holding its own group (left at its default place, or moved to
// kHolderOffset) and a particle system whose particles stay where they are born; every frame it
// moves "Mover" by step along x and records the system's place in `placed`. The holder also plays
// a looping positional sound.
std::string BuilderScript(float startX, float step, bool localSpace, bool placeHolder) {
    char head[256];
    std::snprintf(head, sizeof(head),
                  "START_X = %g\nSTEP_X = %g\nLOCAL = %s\nPLACE_HOLDER = %s\nHOLDER = (%g, %g, %g)\n", startX,
                  step, localSpace ? "True" : "False", placeHolder ? "True" : "False", kHolderOffset[0],
                  kHolderOffset[1], kHolderOffset[2]);
    return std::string(head) +
           "placed = []\n"
           "class Builder:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        world = GetWorldContainer()\n"
           "        self.mover = EngineContainer.AddNewChild(world.UID)\n"
           "        ComponentBase(self.mover).SetProperty('Instance', -1, 'Name', 0, 'Mover')\n"
           "        self.group = EngineContainer.AddNewComponent(self.mover, 'TransformGroup')\n"
           "        self.x = START_X\n"
           "        TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(self.x, 1, 4))\n"
           "        holder = EngineContainer.AddNewChild(self.mover)\n"
           "        held = EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
           "        if PLACE_HOLDER:\n"
           "            TransformGroup(held).SetLocalPosition(Math3d.Vector3(*HOLDER))\n"
           "        system = ComponentBase(EngineContainer.AddNewComponent(holder, 'EFxParticleSystem'))\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'ParticleCount', 0, 100)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultWidth', 0, 0.5)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultHeight', 0, 0.5)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'LocalSpace', 0, LOCAL)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'Type', 0, 0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'Rate', 0, 60.0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MinSpeed', 0, 0.0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MaxSpeed', 0, 0.0)\n"
           "        sound = EngineContainer.AddNewComponent(holder, 'Sound')\n"
           "        ComponentBase(sound).SetProperty('Sound', -1, 'SoundFilePath', 0, "
           "'$project/Assets/tone.ogg')\n"
           "        ComponentBase(sound).SetProperty('Sound', -1, 'Effect', 0, True)\n"
           "        ComponentBase(sound).SetProperty('Sound', -1, 'Repeat', 0, True)\n"
           "        EngineContainerComponent.OnWork(sound, 'Play')\n"
           "    def Update(self):\n"
           "        self.x += STEP_X\n"
           "        if STEP_X != 0:\n"
           "            TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(self.x, 1, 4))\n"
           "        placed.append(self.x)\n"
           "    def OnDestroy(self):\n"
           "        pass\n";
}

struct Spot {
    double x = 0.0;
    double y = 0.0;
    double weight = 0.0;
};

// The centroid of the pixels that differ from the frame's corner, weighted by the difference.
Spot ParticleCentroid(const Tool::CapturedFrame& frame) {
    const uint8_t* corner = frame.Pixel(1, 1);
    Spot spot;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            const int d =
                std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]);
            if (d <= 12) {
                continue;
            }
            spot.x += x * double(d);
            spot.y += y * double(d);
            spot.weight += d;
        }
    }
    if (spot.weight > 0.0) {
        spot.x /= spot.weight;
        spot.y /= spot.weight;
    }
    return spot;
}

// The pixel where the scene's camera at kEye looking along +z (tangent of half the vertical field
// of view 21.6333 mm / focal length) shows the world point p, on a frame of w x h whose projection
// width is w x the camera's aspect ratio.
void Project(const float p[3], int w, int h, double* px, double* py) {
    Component::Container* eye = Root()->FindDescendantByName("Eye", false);
    Component::ContainerComponent* camera =
        eye != nullptr ? eye->FindComponentOfKind(BasicType::InternString("Camera")) : nullptr;
    ASSERT_NE(camera, nullptr);
    const float aspect = static_cast<Scene::Camera*>(camera)->property.aspectRatio.value;
    const double t = 21.6333 / kFocalLength;
    const double vx = p[0] - kEye[0], vy = p[1] - kEye[1], vz = p[2] - kEye[2];
    const double ndcX = vx / (vz * t * (w * double(aspect) / h));
    const double ndcY = vy / (vz * t);
    *px = (ndcX + 1.0) * 0.5 * w;
    *py = (1.0 - ndcY) * 0.5 * h;
}

// The bytes of the scene file for the script of that name, saved once by a run of its own.
std::string SceneBytes(const char* name, bool withBall) {
    static std::map<std::string, std::string> made;
    std::string& bytes = made[name];
    if (bytes.empty()) {
        TestSupport::ScratchFolder scratch;
        {
            AppTest::ProgramRun prepare;
            if (!prepare.Start({})) {
                return {};
            }
            SaveScene(scratch.Get(), name, withBall);
        }
        std::ifstream in(scratch / "Scenes/Built.fsf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// Writes the script and the scene into the run's project, then starts the program on that scene
// with the clock behind it; the render window, or null.
Tool::ToolRenderWindow* StartBuiltScene(AppTest::ProgramRun& run, Tool::FixedStepClock& clock,
                                        const char* name, const std::string& script, bool withBall) {
    const std::string project = run.Folder() / "project";
    std::filesystem::create_directories(project + "/Assets");
    std::filesystem::copy_file(VL_SOURCE_DIR "/tests/fixtures/sound/tone.ogg", project + "/Assets/tone.ogg");
    WriteFile(project + "/Scripts/" + name + ".py", script);
    const std::string scene = SceneBytes(name, withBall);
    if (scene.empty()) {
        return nullptr;
    }
    WriteFile(project + "/Scenes/Built.fsf", scene);
    clock.Install();
    if (!run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/Built.fsf"})) {
        return nullptr;
    }
    return static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
}

double LastPlaced() {
    PyObject* placed = PyObject_GetAttrString(Script::PythonGlue::MainModule(), "placed");
    double x = std::nan("");
    if (placed != nullptr && PyList_Check(placed) && PyList_Size(placed) > 0) {
        x = PyFloat_AsDouble(PyList_GetItem(placed, PyList_Size(placed) - 1));
    }
    Py_XDECREF(placed);
    return x;
}

enum class Mover { Script, PropertyText };

struct PlacementCase {
    const char* name;
    bool localSpace;
    bool placeHolder;
    float startX;
    float step;  // per frame
    Mover mover;
};

TEST(ScriptBuiltPlacementTest, ParticlesOfAScriptBuiltHolderAreDrawnAtTheirPlaceEveryFrame) {
    const PlacementCase cases[] = {
        {"moved by the script, local space", true, true, -1.5f, 0.25f, Mover::Script},
        {"still, world space", false, true, 1.0f, 0.0f, Mover::Script},
        {"still, holder at its default place", true, false, -1.0f, 0.0f, Mover::Script},
        {"still, world space, holder at its default place", false, false, 0.5f, 0.0f, Mover::Script},
        {"moved by property text from C++", true, true, 1.5f, -0.25f, Mover::PropertyText},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tool::FixedStepClock clock(1.0 / 30.0);
        AppTest::ProgramRun run;
        const std::string script =
            BuilderScript(c.startX, c.mover == Mover::Script ? c.step : 0.0f, c.localSpace, c.placeHolder);
        Tool::ToolRenderWindow* view = StartBuiltScene(run, clock, "Builder", script, false);
        ASSERT_NE(view, nullptr);
        Scene::TransformGroup* moverGroup = nullptr;
        float x = c.startX;
        int checked = 0;
        for (int frame = 1; frame <= 7; ++frame) {
            if (c.mover == Mover::PropertyText && moverGroup != nullptr) {
                // Text into the value, then the group applied: the way a tool writes a value.
                x += c.step;
                char text[64];
                std::snprintf(text, sizeof(text), "%g,1,4", x);
                moverGroup->transform.position.FromString(text);
                moverGroup->transform.Apply();
            }
            clock.Advance();
            run.Tick();
            if (moverGroup == nullptr) {
                Component::Container* mover = Root()->FindDescendantByName("Mover", false);
                moverGroup = mover != nullptr
                                 ? dynamic_cast<Scene::TransformGroup*>(mover->GetComponentBySlot(0))
                                 : nullptr;
            }
            if (frame < 4) {
                continue;  // the particles of the first frames
            }
            const float placeX = c.mover == Mover::Script ? static_cast<float>(LastPlaced()) : x;
            ASSERT_FALSE(std::isnan(placeX));
            const float k = c.placeHolder ? 1.0f : 0.0f;
            const float place[3] = {placeX + k * kHolderOffset[0], 1.0f + k * kHolderOffset[1],
                                    4.0f + k * kHolderOffset[2]};
            Tool::CapturedFrame captured;
            ASSERT_TRUE(Tool::CaptureWindow(view, &captured));
            ASSERT_GT(captured.width, 64);
            double px = 0.0, py = 0.0;
            Project(place, captured.width, captured.height, &px, &py);
            const Spot spot = ParticleCentroid(captured);
            if (const char* out = std::getenv("VL_PLACEMENT_FRAME")) {
                Tool::WriteFramePng(captured,
                                    (std::string(out) + "-" + std::to_string(frame) + ".png").c_str());
            }
            ASSERT_GT(spot.weight, 500.0) << "frame " << frame << ": particles are drawn";
            // The sound is heard from the same place; OpenAL is right-handed, so z flips.
            Component::ContainerComponent* sound =
                moverGroup->owner->GetChild(0)->FindComponentOfKind(BasicType::InternString("Sound"));
            ASSERT_NE(sound, nullptr);
            Resource::SoundFile* file = static_cast<Scene::Sound*>(sound)->GetSoundFile();
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->IsPositional());
            int slot = 0;
            while (slot < Resource::SoundFile::kSlotCount && !file->IsPlaying(slot)) {
                ++slot;
            }
            ASSERT_LT(slot, Resource::SoundFile::kSlotCount) << "frame " << frame << ": the sound plays";
            float heard[3] = {0.0f, 0.0f, 0.0f};
            alGetSource3f(file->GetSource(slot), AL_POSITION, &heard[0], &heard[1], &heard[2]);
            EXPECT_NEAR(heard[0], place[0], 1e-4f) << "frame " << frame;
            EXPECT_NEAR(heard[1], place[1], 1e-4f) << "frame " << frame;
            EXPECT_NEAR(heard[2], -place[2], 1e-4f) << "frame " << frame;
            EXPECT_NEAR(spot.x, px, 3.0) << "frame " << frame;
            EXPECT_NEAR(spot.y, py, 3.0) << "frame " << frame;
            ++checked;
        }
        EXPECT_EQ(checked, 4);
    }
}

// The script builds "Base" at kBase below the World's container, "Mover" below it at (x, 0,
// kTrailZ), moved by kTrailStep along x every frame, and a holder below "Mover" at kTrailHolder
// with a still system: particles of speed 0, two a frame, living kTrailLife seconds, in local or
// world space. `placed` gets Mover's x of every frame.
constexpr float kBase[3] = {2.0f, 0.0f, 0.0f};
constexpr float kTrailStartX = -2.2f;
constexpr float kTrailStep = 0.05f;
constexpr float kTrailZ = -4.5f;  // 1.5 in front of the camera
constexpr float kTrailHolder[3] = {0.1f, -0.1f, 0.0f};
constexpr float kTrailLife = 0.15f;  // births of the last 5 frames live

std::string TrailScript(bool localSpace) {
    char head[320];
    std::snprintf(head, sizeof(head),
                  "BASE = (%g, %g, %g)\nSTART_X = %g\nSTEP_X = %g\nZ = %g\nHOLDER = (%g, %g, %g)\n"
                  "LIFE = %g\nLOCAL = %s\n",
                  kBase[0], kBase[1], kBase[2], kTrailStartX, kTrailStep, kTrailZ, kTrailHolder[0],
                  kTrailHolder[1], kTrailHolder[2], kTrailLife, localSpace ? "True" : "False");
    return std::string(head) +
           "placed = []\n"
           "class Trail:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        base = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
           "        group = EngineContainer.AddNewComponent(base, 'TransformGroup')\n"
           "        TransformGroup(group).SetLocalPosition(Math3d.Vector3(*BASE))\n"
           "        self.mover = EngineContainer.AddNewChild(base)\n"
           "        ComponentBase(self.mover).SetProperty('Instance', -1, 'Name', 0, 'Mover')\n"
           "        self.group = EngineContainer.AddNewComponent(self.mover, 'TransformGroup')\n"
           "        self.x = START_X\n"
           "        TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(self.x, 0, Z))\n"
           "        holder = EngineContainer.AddNewChild(self.mover)\n"
           "        held = EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
           "        TransformGroup(held).SetLocalPosition(Math3d.Vector3(*HOLDER))\n"
           "        system = ComponentBase(EngineContainer.AddNewComponent(holder, 'EFxParticleSystem'))\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'ParticleCount', 0, 100)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultWidth', 0, 0.02)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'DefaultHeight', 0, 0.02)\n"
           "        system.SetProperty('EFxParticleSystemDefault', -1, 'LocalSpace', 0, LOCAL)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'Type', 0, 0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'Rate', 0, 60.0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MinSpeed', 0, 0.0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MaxSpeed', 0, 0.0)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MinTTL', 0, LIFE)\n"
           "        system.SetProperty('EFxEmitterSystem', -1, 'MaxTTL', 0, LIFE)\n"
           "    def Update(self):\n"
           "        self.x += STEP_X\n"
           "        TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(self.x, 0, Z))\n"
           "        placed.append(self.x)\n"
           "    def OnDestroy(self):\n"
           "        pass\n";
}

// Mover's x that the script set in that frame (counted from 1).
double PlacedInFrame(int frame) {
    PyObject* placed = PyObject_GetAttrString(Script::PythonGlue::MainModule(), "placed");
    double x = std::nan("");
    if (placed != nullptr && PyList_Check(placed) && frame >= 1 && frame <= PyList_Size(placed)) {
        x = PyFloat_AsDouble(PyList_GetItem(placed, frame - 1));
    }
    Py_XDECREF(placed);
    return x;
}

// The weighted centroid of the pixels that differ from the frame's corner inside the rectangle.
Spot CentroidIn(const Tool::CapturedFrame& frame, int left, int top, int right, int bottom) {
    const uint8_t* corner = frame.Pixel(1, 1);
    Spot spot;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, frame.width); ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            const int d =
                std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]);
            if (d > 12) {
                spot.x += x * double(d);
                spot.y += y * double(d);
                spot.weight += d;
            }
        }
    }
    if (spot.weight > 0.0) {
        spot.x /= spot.weight;
        spot.y /= spot.weight;
    }
    return spot;
}

// A world-space system leaves its particles where the holder was when they were born, so a moving
// holder leaves a trail: the particles of each frame's birth are drawn, in a later frame, where
// the camera projects the holder's place of that frame, with the grandparent's placement applied
// once. In local space they all go with the holder.
TEST(ScriptBuiltPlacementTest, AWorldSpaceSystemOfAMovingHolderLeavesItsParticlesWhereTheyWereBorn) {
    constexpr int kAges = 5;  // frames of births checked in each captured frame
    for (bool localSpace : {false, true}) {
        SCOPED_TRACE(localSpace ? "local space" : "world space");
        Tool::FixedStepClock clock(1.0 / 30.0);
        AppTest::ProgramRun run;
        Tool::ToolRenderWindow* view = StartBuiltScene(run, clock, "Trail", TrailScript(localSpace), false);
        ASSERT_NE(view, nullptr);
        int checked = 0;
        for (int frame = 1; frame <= 8; ++frame) {
            clock.Advance();
            run.Tick();
            if (frame < kAges + 1) {
                continue;
            }
            Tool::CapturedFrame captured;
            ASSERT_TRUE(Tool::CaptureWindow(view, &captured));
            if (const char* out = std::getenv("VL_PLACEMENT_FRAME")) {
                Tool::WriteFramePng(captured, (std::string(out) + (localSpace ? "-local-" : "-trail-") +
                                               std::to_string(frame) + ".png")
                                                  .c_str());
            }
            // The holder's world place in a frame: Base, Mover's place of that frame, the offset.
            auto holderPixel = [&](int bornIn, double* px, double* py) {
                const double x = PlacedInFrame(bornIn);
                ASSERT_FALSE(std::isnan(x)) << "frame " << bornIn;
                const float place[3] = {kBase[0] + float(x) + kTrailHolder[0], kBase[1] + kTrailHolder[1],
                                        kBase[2] + kTrailZ + kTrailHolder[2]};
                Project(place, captured.width, captured.height, px, py);
            };
            double nowX = 0.0, nowY = 0.0, beforeX = 0.0, beforeY = 0.0;
            holderPixel(frame, &nowX, &nowY);
            holderPixel(frame - 1, &beforeX, &beforeY);
            const double spacing = std::abs(nowX - beforeX);
            ASSERT_GT(spacing, 12.0) << "the births of two frames lie apart in the picture";
            const int half = int(spacing / 2);
            if (localSpace) {
                // Every particle is where the holder is now.
                const Spot all = CentroidIn(captured, 0, 0, captured.width, captured.height);
                ASSERT_GT(all.weight, 200.0) << "frame " << frame << ": particles are drawn";
                EXPECT_NEAR(all.x, nowX, 3.0) << "frame " << frame;
                EXPECT_NEAR(all.y, nowY, 3.0) << "frame " << frame;
                ++checked;
                continue;
            }
            double inBands = 0.0;
            for (int age = 0; age < kAges; ++age) {
                double px = 0.0, py = 0.0;
                holderPixel(frame - age, &px, &py);
                const Spot band = CentroidIn(captured, int(px) - half, int(py) - 2 * half, int(px) + half,
                                             int(py) + 2 * half);
                ASSERT_GT(band.weight, 200.0)
                    << "frame " << frame << ": the particles born " << age << " frames before are drawn";
                EXPECT_NEAR(band.x, px, 3.0) << "frame " << frame << ", born " << age << " frames before";
                EXPECT_NEAR(band.y, py, 3.0) << "frame " << frame << ", born " << age << " frames before";
                inBands += band.weight;
            }
            // The particles alive are those of the bands: nothing of the system is drawn elsewhere.
            const Spot all = CentroidIn(captured, 0, 0, captured.width, captured.height);
            EXPECT_LT(all.weight - inBands, 0.05 * all.weight) << "frame " << frame;
            ++checked;
        }
        EXPECT_EQ(checked, 3);
    }
}

// A script builds "Mover" at (-3, 0, -1), left of the ball and towards the camera, with a child
// holding a Global point light; on its frame kJump it moves "Mover" to (3, 0, -1).
constexpr int kJump = 5;
const char kLampScript[] =
    "class Lamp:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.mover = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
    "        self.group = EngineContainer.AddNewComponent(self.mover, 'TransformGroup')\n"
    "        TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(-3, 0, -1))\n"
    "        holder = EngineContainer.AddNewChild(self.mover)\n"
    "        EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
    "        light = ComponentBase(EngineContainer.AddNewComponent(holder, 'Light'))\n"
    "        light.SetProperty('Light', -1, 'LightType', 0, 2)\n"
    "        light.SetProperty('Light', -1, 'LightRange', 0, 2)\n"
    "        light.SetProperty('Light', -1, 'EffectiveRange', 0, 20.0)\n"
    "        self.frames = 0\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        if self.frames == 5:  # kJump\n"
    "            TransformGroup(self.group).SetLocalPosition(Math3d.Vector3(3, 0, -1))\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// The mean of red, green and blue over a 9 x 9 square around (x, y).
double Brightness(const Tool::CapturedFrame& frame, int x, int y) {
    double sum = 0.0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const uint8_t* p = frame.Pixel(x + dx, y + dy);
            sum += p[0] + p[1] + p[2];
        }
    }
    return sum / (81.0 * 3.0);
}

TEST(ScriptBuiltPlacementTest, ALightOfAScriptBuiltHolderLightsTheBallFromWhereItIsThatFrame) {
    Tool::FixedStepClock clock(1.0 / 30.0);
    AppTest::ProgramRun run;
    Tool::ToolRenderWindow* view = StartBuiltScene(run, clock, "Lamp", kLampScript, true);
    ASSERT_NE(view, nullptr);
    for (int frame = 1; frame <= kJump; ++frame) {
        clock.Advance();
        run.Tick();
        if (frame < kJump - 1) {
            continue;
        }
        Tool::CapturedFrame captured;
        ASSERT_TRUE(Tool::CaptureWindow(view, &captured));
        if (const char* out = std::getenv("VL_PLACEMENT_FRAME")) {
            Tool::WriteFramePng(captured,
                                (std::string(out) + "-lamp-" + std::to_string(frame) + ".png").c_str());
        }
        // Halfway between the ball's middle and its left and right edges, on its near side.
        const float left[3] = {-0.5f, 0.0f, -0.87f}, right[3] = {0.5f, 0.0f, -0.87f};
        double lx = 0.0, ly = 0.0, rx = 0.0, ry = 0.0;
        Project(left, captured.width, captured.height, &lx, &ly);
        Project(right, captured.width, captured.height, &rx, &ry);
        const int litX = int(frame < kJump ? lx : rx), litY = int(ly);
        const uint8_t* lit = captured.Pixel(litX, litY);
        EXPECT_LT(std::abs(lit[0] - lit[1]) + std::abs(lit[1] - lit[2]), 20) << "grey, not the checker";
        const double litLeft = Brightness(captured, int(lx), int(ly));
        const double litRight = Brightness(captured, int(rx), int(ry));
        // Before the jump the lamp is on the left; in the frame of the jump already on the right.
        const bool lampLeft = frame < kJump;
        SCOPED_TRACE(frame);
        EXPECT_GT(lampLeft ? litLeft : litRight, (lampLeft ? litRight : litLeft) + 20.0)
            << "left " << litLeft << ", right " << litRight;
    }
}

}  // namespace BuiltPlacement
