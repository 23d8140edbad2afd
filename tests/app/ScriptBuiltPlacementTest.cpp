// Objects in containers that a script builds at run time are drawn where their containers are: the
// particles of a system two levels below a moved container gather where the camera projects the
// system's place, in every captured frame.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "Component/Container.h"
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

// A scene with the camera and one object running the script, saved as project/Scenes/Built.fsf.
void SaveScene(const std::string& project) {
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
    auto* script = new Script::ScriptComponent;
    builder->AddComponent(script);
    script->script.script.value.SetAliased(BasicType::InternString("project"), "Scripts/Builder.py");
    std::filesystem::create_directories(project + "/Scenes");
    FileIO::Path path;
    path.SetAbsolute((project + "/Scenes/Built.fsf").c_str());
    ASSERT_TRUE(root->SaveToPath(path));
}

// The script builds, below the World's container, a container "Mover" with a transform group at
// (startX, 1, 4), a child holding its own group (left at its default place, or moved to
// kHolderOffset) and a particle system whose particles stay where they are born; every frame it
// moves "Mover" by step along x and records the system's place in `placed`.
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

// The pixel where a perspective camera at kEye looking along +z (tangent of half the vertical
// field of view 21.6333 mm / focal length) shows the world point p, on a frame of w x h whose
// projection width is w x aspect.
void Project(const float p[3], float aspect, int w, int h, double* px, double* py) {
    const double t = 21.6333 / kFocalLength;
    const double vx = p[0] - kEye[0], vy = p[1] - kEye[1], vz = p[2] - kEye[2];
    const double ndcX = vx / (vz * t * (w * double(aspect) / h));
    const double ndcY = vy / (vz * t);
    *px = (ndcX + 1.0) * 0.5 * w;
    *py = (1.0 - ndcY) * 0.5 * h;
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
        const std::string project = run.Folder() / "project";
        WriteFile(
            project + "/Scripts/Builder.py",
            BuilderScript(c.startX, c.mover == Mover::Script ? c.step : 0.0f, c.localSpace, c.placeHolder));
        {
            AppTest::ProgramRun prepare;
            ASSERT_TRUE(prepare.Start({}));
            SaveScene(project);
        }
        clock.Install();
        ASSERT_TRUE(run.Start({BasicType::WideString(project.c_str()).GetText(), u"Scenes/Built.fsf"}));
        auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        Scene::TransformGroup* moverGroup = nullptr;
        float x = c.startX;
        int checked = 0;
        for (int frame = 1; frame <= 10; ++frame) {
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
            Component::Container* eye = Root()->FindDescendantByName("Eye", false);
            ASSERT_NE(eye, nullptr);
            auto* camera =
                static_cast<Scene::Camera*>(eye->FindComponentOfKind(BasicType::InternString("Camera")));
            ASSERT_NE(camera, nullptr);
            double px = 0.0, py = 0.0;
            Project(place, camera->property.aspectRatio.value, captured.width, captured.height, &px, &py);
            const Spot spot = ParticleCentroid(captured);
            if (const char* out = std::getenv("VL_PLACEMENT_FRAME")) {
                Tool::WriteFramePng(captured,
                                    (std::string(out) + "-" + std::to_string(frame) + ".png").c_str());
            }
            ASSERT_GT(spot.weight, 500.0) << "frame " << frame << ": particles are drawn";
            EXPECT_NEAR(spot.x, px, 3.0) << "frame " << frame;
            EXPECT_NEAR(spot.y, py, 3.0) << "frame " << frame;
            ++checked;
        }
        EXPECT_EQ(checked, 7);
    }
}

}  // namespace BuiltPlacement
