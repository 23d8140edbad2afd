// The set-up of components a script adds, seen in the frames: what a script call adds and deletes
// again leaves nothing behind, and a set-up run for code outside a script call, whose script
// reorders or adds cameras, runs before the cameras are walked, so that each is drawn once.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Scene/ScriptStepMember.h"
#include "Object/Fbx/Fbx.h"
#include "Object/PrimitiveShapes.h"
#include "Object/Sound/Sound.h"
#include "Object/UI/UIImage.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/RuntimeContext.h"
#include "script/EngineModules.h"
#include "script/PythonGlue.h"
#include "script/QXInterfaceApi.h"

using namespace Tovra;
#include "../Scene/CameraRenderFixture.h"

namespace ScriptAddedSetUpFrameTestParts {

constexpr int kSize = 64;

// Counts the draws of each camera that draws it.
class CountingCube : public WorldTest::CubeDrawable {
public:
    CountingCube() : CubeDrawable(1, 1, 1, Math3D::Color(1, 1, 1, 1)) {}
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override {
        ++draws[camera];
        return CubeDrawable::Draw(camera, links);
    }
    std::map<Scene::Camera*, int> draws;
};

// The classes the scripts add beyond the World's own (group, camera, light). Only these: the whole
// engine's registration would also fill the compiled-script map set that other tests count.
void RegisterAddedKinds() {
    const struct {
        const char* name;
        const char* group;
        RuntimeClass::ObjectFactory create;
        RuntimeClass::KindTest isKindOf;
    } kinds[] = {
        {"Sphere", "Object", &Scene::Sphere::Create, &Scene::Sphere::IsKindOfClass},
        {"Cube", "Object", &Scene::Cube::Create, &Scene::Cube::IsKindOfClass},
        {"UIImage", "UI2D", &UI::UIImage::Create, &UI::UIImage::IsKindOfClass},
        {"Fbx", "Fbx", &Fbx::Fbx::Create, &Fbx::Fbx::IsKindOfClass},
        {"Sound", "SoundDevice", &Scene::Sound::Create, &Scene::Sound::IsKindOfClass},
        {"ScriptComponent", "Script", &Script::ScriptComponent::Create,
         &Script::ScriptComponent::IsKindOfClass},
        {"EFxParticleSystem", "EFParticle", &Particle::EFxParticleSystem::Create,
         &Particle::EFxParticleSystem::IsKindOfClass},
    };
    for (const auto& k : kinds)
        RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            BasicType::InternString(k.name), k.create, k.isKindOf, BasicType::InternString(k.group));
}

class ScriptAddedSetUpFrameTest : public WorldTest::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        RegisterAddedKinds();
        ScriptTest::EnsurePython();
        scene->world->editMode = false;
        project.reset(new ScriptTest::ScratchProject);
        OpenWindow(kSize, kSize);
    }
    void TearDown() override {
        scene->root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
        project.reset();
        CameraRenderFixture::TearDown();
    }
    static bool RunAsAScriptCall(const std::string& code) {
        Scene::ScriptCallScope call;
        return Script::PythonGlue::RunCode(code.c_str());
    }
    // One frame as the program runs it: the World's update, the scripts, the draw.
    std::vector<uint8_t> StepAndDraw() {
        scene->world->Update();
        scene->world->StepScripts();
        Frame();
        return BackBuffer();
    }
    std::string Root() const { return std::to_string(scene->root->GetId()); }

    std::unique_ptr<ScriptTest::ScratchProject> project;
};

// Records each load of its class (its constructor) in deleted_loads and its events in
// deleted_events.
const char kRecordingScript[] =
    "deleted_loads = globals().get('deleted_loads', [])\n"
    "deleted_events = globals().get('deleted_events', [])\n"
    "class Recorder:\n"
    "    def __init__(self):\n"
    "        deleted_loads.append(1)\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        deleted_events.append('OnCreate')\n"
    "    def Update(self):\n"
    "        deleted_events.append('Update')\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

struct MemberCounts {
    int updates, scripts, cameras, ordered, lights;
    bool operator==(const MemberCounts& o) const {
        return updates == o.updates && scripts == o.scripts && cameras == o.cameras && ordered == o.ordered &&
               lights == o.lights;
    }
};

TEST_F(ScriptAddedSetUpFrameTest, ComponentsAddedAndDeletedInOneCallLeaveNoTrace) {
    project->Write("Recorder.py", kRecordingScript);
    WorldTest::Camera* camera = AddCamera();  // at (0, 0, -3), looking along +z
    camera->property.backgroundType.value = 0;
    auto counts = [&]() {
        Scene::World& w = *scene->world;
        return MemberCounts{w.updateMembers.members.GetCount(), w.scriptMembers.members.GetCount(),
                            w.cameras.members.GetCount(), w.renderOrderedCameras.members.GetCount(),
                            w.lights.members.GetCount()};
    };
    const std::vector<uint8_t> empty = StepAndDraw();
    const MemberCounts before = counts();
    // Each kind with the values that make it show: a script, a file, a material, a background.
    const struct {
        const char* kind;
        const char* values;  // Python run on x, the new component's id
    } kinds[] = {
        {"Sphere", ""},
        {"Light", ""},
        {"EFxParticleSystem", ""},
        {"ScriptComponent",
         "EngineComponentBase.SetProperty(x, 'Script', -1, 'Script', 0, '$project/Recorder.py')\n"},
        {"Sound",
         "EngineComponentBase.SetProperty(x, 'Sound', -1, 'SoundFilePath', 0, '$project/none.wav')\n"},
        {"UIImage", ""},
        {"Fbx", ""},
        {"Camera", "EngineComponentBase.SetProperty(x, 'Camera', -1, 'RenderOrder', 0, 1.0)\n"},
        {"Cube", ""},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        ASSERT_TRUE(Script::PythonGlue::RunCode("deleted_events = []\ndeleted_loads = []\n"));
        const std::string root = Root();
        ASSERT_TRUE(
            RunAsAScriptCall("import EngineContainer, EngineComponentBase\n"
                             "c = EngineContainer.AddNewChild(" +
                             root +
                             ")\n"
                             "EngineContainer.AddNewComponent(c, 'TransformGroup')\n"
                             "x = EngineContainer.AddNewComponent(c, '" +
                             k.kind + "')\n" + k.values + "EngineContainer.DeleteChild(" + root +
                             ", EngineContainer.GetChildIndex(" + root + ", c))\n"));
        ASSERT_NE(ScriptTest::PyText("x"), "0");
        // The frame of the call, with the container still parked, then the frame after its deletion.
        for (int frame = 1; frame <= 2; ++frame) {
            const std::vector<uint8_t> drawn = StepAndDraw();
            EXPECT_EQ(drawn, empty) << "frame " << frame;
            EXPECT_EQ(ScriptTest::PyText("deleted_events"), "[]") << "frame " << frame;
            Component::Container::FlushDeferredDeletes();
        }
        // Only the script's own write loaded the class: the deleted component is not set up.
        EXPECT_EQ(ScriptTest::PyText("len(deleted_loads)"),
                  std::string(k.kind) == "ScriptComponent" ? "1" : "0");
        EXPECT_EQ(Component::FindComponentById(std::stoull(ScriptTest::PyText("x"))), nullptr);
        EXPECT_TRUE(counts() == before);
    }
}

// Sets up in its constructor (when its set-up loads it): ORDER moves the camera drawn first behind
// the others and asks the World for its default camera, which sorts them again; ADD adds a camera
// in front of the others and asks the same.
const char kCameraScript[] =
    "import EngineComponentBase, EngineContainer, EngineWorld\n"
    "camera_setups = globals().get('camera_setups', [])\n"
    "class CameraSetUp:\n"
    "    def __init__(self):\n"
    "        camera_setups.append(MODE)\n"
    "        if MODE == 'order':\n"
    "            orders = [EngineComponentBase.GetProperty(c, 'Camera', -1, 'RenderOrder', 0) for c in "
    "CAMERAS]\n"
    "            first = CAMERAS[orders.index(min(orders))]\n"
    "            EngineComponentBase.SetProperty(first, 'Camera', -1, 'RenderOrder', 0, max(orders) + 1.0)\n"
    "        else:\n"
    "            c = EngineContainer.AddNewChild(ROOT)\n"
    "            EngineContainer.AddNewComponent(c, 'TransformGroup')\n"
    "            n = EngineContainer.AddNewComponent(c, 'Camera')\n"
    "            EngineComponentBase.SetProperty(n, 'Camera', -1, 'RenderOrder', 0, 0.0)\n"
    "        EngineWorld.GetDefaultCamera(WORLD)\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        pass\n"
    "    def Update(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// The World's module, which the program's module table holds, when the interpreter started without it.
void EnsureWorldModule() {
    if (ScriptTest::PyText("__import__('EngineWorld').__name__") == "EngineWorld")
        return;
    PyObject* module = Script::EngineModules::InitEngineWorld();
    PyDict_SetItemString(PyImport_GetModuleDict(), "EngineWorld", module);
    Py_XDECREF(module);
}

TEST_F(ScriptAddedSetUpFrameTest, ASetUpThatReordersOrAddsCamerasLetsEachCameraDrawOnce) {
    EnsureWorldModule();
    project->Write("CameraSetUp.py", kCameraScript);
    for (const char* mode : {"order", "add"}) {
        SCOPED_TRACE(mode);
        std::vector<WorldTest::Camera*> cameras;
        for (float order : {1.0f, 2.0f, 3.0f}) {
            cameras.push_back(AddCamera(order));
            cameras.back()->property.backgroundType.value = 0;
            cameras.back()->property.clearColor.value = false;
        }
        auto* cube = new CountingCube;
        WorldTest::Container* holder = scene->Child();
        WorldTest::Place(holder, 0, 0, 1);
        holder->AddComponent(cube);
        std::string list;
        for (WorldTest::Camera* c : cameras)
            list += std::to_string(c->GetId()) + ",";
        ASSERT_TRUE(Script::PythonGlue::RunCode((std::string("MODE = '") + mode + "'\nROOT = " + Root() +
                                                 "\nWORLD = " + std::to_string(scene->world->GetId()) +
                                                 "\nCAMERAS = [" + list + "]\n")
                                                    .c_str()));
        StepAndDraw();
        for (WorldTest::Camera* c : cameras)
            ASSERT_EQ(cube->draws[c], 1) << "the frame before";
        cube->draws.clear();

        // Code outside a script call (a coding server's run) adds the script after the World's update.
        scene->world->Update();
        const uint64_t root = scene->root->GetId();
        const uint64_t child = static_cast<uint64_t>(
            ENG_CAPI_Container_AddNewChild(static_cast<uint32_t>(root), static_cast<uint32_t>(root >> 32)));
        const uint64_t script = static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(
            static_cast<uint32_t>(child), static_cast<uint32_t>(child >> 32), u"ScriptComponent"));
        ENG_CAPI_ScriptComponentPropertyScript_SetScript(
            static_cast<uint32_t>(script), static_cast<uint32_t>(script >> 32), u"$project/CameraSetUp.py");
        const std::string setupsBefore = ScriptTest::PyText("len(camera_setups)");
        Frame();
        EXPECT_NE(ScriptTest::PyText("len(camera_setups)"), setupsBefore) << "the set-up ran at the draw";
        int drawing = 0;
        const auto& ordered = scene->world->renderOrderedCameras.members;
        for (int i = 0; i < ordered.GetCount(); ++i) {
            if (ordered[i]->property.renderOrder.value < 0)
                continue;
            ++drawing;
            EXPECT_EQ(cube->draws[ordered[i]], 1)
                << "camera of order " << ordered[i]->property.renderOrder.value;
        }
        // The set-up's script runs when the script is set and again at the set-up; each adds one.
        if (mode == std::string("order"))
            EXPECT_EQ(drawing, 3);
        else
            EXPECT_GE(drawing, 4);
        scene->root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
    }
}

}  // namespace ScriptAddedSetUpFrameTestParts
