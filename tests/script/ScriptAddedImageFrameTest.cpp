// A UI image that a Python script adds and then gives the sample's material and a colour is drawn
// flat, as its copy through a scene record is, by the forward and by the deferred renderer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Resource/ConfigFile.h"
#include "Scene/ScriptStepMember.h"
#include "app/RegisterEngine.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"
#include "script/QXInterfaceApi.h"
#include "support/LogRecorder.h"

// The fixture names the capture tool as the scene tests see it.
using namespace Tovra;
#include "../Scene/CameraRenderFixture.h"

namespace ScriptAddedImageFrameTestParts {

constexpr int kSize = 64;

// The renderer under test: false the forward one, true the deferred one of RenderPBR 1.
class ScriptAddedImageFrameTest : public WorldTest::CameraRenderFixture,
                                  public ::testing::WithParamInterface<bool> {
protected:
    const char* ShaderFolder() const override {
        return GetParam() ? "enginedata/hls11pbr" : "enginedata/hls11";
    }
    void SetUp() override {
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = GetParam();
        CameraRenderFixture::SetUp();
        Tool::RegisterEngine();
        ScriptTest::EnsurePython();
        FileIO::Path& project = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project);
        savedProject.Assign(project);
        project.SetAbsolute(VL_SOURCE_DIR "/samples/Demo");
        scene->world->editMode = false;
    }
    void TearDown() override {
        scene->root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).Assign(savedProject);
        CameraRenderFixture::TearDown();
        Resource::ConfigFile::Instance().GetConfig().renderPBR.value = savedPbr;
    }
    // Runs the code as a script's call runs it (Update, OnCreate, a GUI event); true without error.
    static bool RunAsAScriptCall(const std::string& code) {
        Scene::ScriptCallScope call;
        return Script::PythonGlue::RunCode(code.c_str());
    }
    std::array<int, 3> Middle() {
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        if (image.size() != size_t(kSize) * kSize * 4) {
            ADD_FAILURE() << "no frame";
            return {-1, -1, -1};
        }
        if (const char* out = std::getenv("VL_SCRIPTED_IMAGE_FRAME")) {
            WorldTest::WritePpm((std::string(out) + (GetParam() ? "-pbr" : "-forward") + ".ppm").c_str(),
                                image, kSize);
        }
        return At(image, kSize / 2, kSize / 2);
    }

    FileIO::Path savedProject;
    const bool savedPbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

TEST_P(ScriptAddedImageFrameTest, AnImageGivenAMaterialAfterItWasAddedDrawsAsItsLoadedCopy) {
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();  // at (0, 0, -3), looking along +z; no light in the scene
    camera->property.backgroundType.value = 0;
    const std::string root = std::to_string(scene->root->GetId());
    ASSERT_TRUE(RunAsAScriptCall(
        "import EngineContainer, EngineComponentBase\n"
        "vl_holder = EngineContainer.AddNewChild(" +
        root +
        ")\n"
        "EngineContainer.AddNewComponent(vl_holder, 'TransformGroup')\n"
        "vl_image = EngineContainer.AddNewComponent(vl_holder, 'UIImage')\n"
        "vl_material = EngineComponentBase.SetProperty(vl_image, 'RigidMesh', -1, 'Material', 0, "
        "'$project/Assets/Models/flag.fmat')\n"
        "vl_colour = EngineComponentBase.SetProperty(vl_image, 'Material', -1, 'DiffuseColor', 0, "
        "'1,0.2,0.2,1')\n"));
    EXPECT_EQ(ScriptTest::PyText("vl_material"), "1");
    EXPECT_EQ(ScriptTest::PyText("vl_colour"), "1");
    const std::array<int, 3> flat{255, 51, 51};
    const std::array<int, 3> scripted = Middle();
    EXPECT_TRUE(Near(scripted, flat, 3)) << scripted[0] << "," << scripted[1] << "," << scripted[2];

    // The copy through a scene record, drawn alone.
    ASSERT_TRUE(RunAsAScriptCall("vl_copy = EngineContainer.CopyContainer(" + root +
                                 ", vl_holder)\n"
                                 "EngineContainer.DeleteChild(" +
                                 root + ", EngineContainer.GetChildIndex(" + root + ", vl_holder))\n"));
    Component::Container::FlushDeferredDeletes();
    ASSERT_NE(Component::FindComponentById(std::stoull(ScriptTest::PyText("vl_copy"))), nullptr);
    ASSERT_EQ(Component::FindComponentById(std::stoull(ScriptTest::PyText("vl_holder"))), nullptr);
    const std::array<int, 3> copied = Middle();
    EXPECT_TRUE(Near(copied, flat, 3)) << copied[0] << "," << copied[1] << "," << copied[2];
}

// The same through the engine functions a compiled script's bound variables call: a by-name
// SetProperty row and the material's accessor write their values before the image's set-up, also
// when the SetProperty row comes first. The image draws flat in the flag material's DiffuseColor
// (0.2, 0.8, 0.3), as no light reaches it.
TEST_P(ScriptAddedImageFrameTest, AnImageACompiledScriptAddsAndGivesAMaterialDrawsFlat) {
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    {
        Scene::ScriptCallScope call;
        const uint64_t root = scene->root->GetId();
        const uint64_t holder = static_cast<uint64_t>(
            ENG_CAPI_Container_AddNewChild(static_cast<uint32_t>(root), static_cast<uint32_t>(root >> 32)));
        const uint32_t hlo = static_cast<uint32_t>(holder), hhi = static_cast<uint32_t>(holder >> 32);
        ENG_CAPI_Container_AddNewComponent(hlo, hhi, u"TransformGroup");
        const uint64_t image =
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(hlo, hhi, u"UIImage"));
        const uint32_t lo = static_cast<uint32_t>(image), hi = static_cast<uint32_t>(image >> 32);
        EXPECT_EQ(ENG_CAPI_ComponentBase_SetPropertyBoolean(lo, hi, u"WireFrame", 0), 1);
        ENG_CAPI_RigidMeshPropertyRigidMesh_SetMaterial(lo, hi, u"$project/Assets/Models/flag.fmat");
    }
    const std::array<int, 3> flat{51, 204, 77};
    const std::array<int, 3> drawn = Middle();
    EXPECT_TRUE(Near(drawn, flat, 3)) << drawn[0] << "," << drawn[1] << "," << drawn[2];
}

// Numbers as "%.2f" texts joined by commas.
std::string Floats(std::initializer_list<float> numbers) {
    std::string text;
    for (const float number : numbers) {
        char field[32];
        std::snprintf(field, sizeof field, "%.2f", number);
        text += (text.empty() ? "" : ",") + std::string(field);
    }
    return text;
}

// A case of the compiled rows: the by-name read Row of name, its answer as text (of got).
// clang-format off
#define VL_BY_NAME(Row, name, text, answer)                              \
    {"compiled " #Row, nullptr,                                          \
     [](uint32_t lo, uint32_t hi) {                                      \
         const auto got = ENG_CAPI_ComponentBase_##Row(lo, hi, name);    \
         return text;                                                    \
     },                                                                  \
     answer}
// clang-format on

// A question about the image's class or place, asked between its add and its material rows, sets
// nothing up: the image still draws flat in the colour it is given, and the class's default
// material, which an early set-up would load, is never named in the log. A compiled script's
// by-name read there, of any kind, is a value row and leaves the set-up waiting as well.
TEST_P(ScriptAddedImageFrameTest, AQuestionBetweenTheAddAndTheMaterialLeavesTheImageFlat) {
    OpenWindow(kSize, kSize);
    WorldTest::Camera* camera = AddCamera();
    camera->property.backgroundType.value = 0;
    Script::CoreModules::DefineComponentBaseClass();
    const std::string root = std::to_string(scene->root->GetId());
    // Adds the holder and the image, runs the question on vl_image, then the two material rows.
    auto python = [&](const std::string& question) {
        return RunAsAScriptCall(
            "import EngineContainer, EngineComponentBase\n"
            "vl_holder = EngineContainer.AddNewChild(" +
            root +
            ")\n"
            "EngineContainer.AddNewComponent(vl_holder, 'TransformGroup')\n"
            "vl_image = EngineContainer.AddNewComponent(vl_holder, 'UIImage')\n"
            "vl_answer = " +
            question +
            "\n"
            "EngineComponentBase.SetProperty(vl_image, 'RigidMesh', -1, 'Material', 0, "
            "'$project/Assets/Models/flag.fmat')\n"
            "EngineComponentBase.SetProperty(vl_image, 'Material', -1, 'DiffuseColor', 0, '1,0.2,0.2,1')\n");
    };
    // The same through the engine functions; the question's answer as text.
    auto compiled = [&](std::string (*question)(uint32_t, uint32_t)) {
        Scene::ScriptCallScope call;
        const uint64_t rootId = scene->root->GetId();
        const uint64_t holder = static_cast<uint64_t>(ENG_CAPI_Container_AddNewChild(
            static_cast<uint32_t>(rootId), static_cast<uint32_t>(rootId >> 32)));
        const uint32_t hlo = static_cast<uint32_t>(holder), hhi = static_cast<uint32_t>(holder >> 32);
        ENG_CAPI_Container_AddNewComponent(hlo, hhi, u"TransformGroup");
        const uint64_t image =
            static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(hlo, hhi, u"UIImage"));
        const uint32_t lo = static_cast<uint32_t>(image), hi = static_cast<uint32_t>(image >> 32);
        const std::string answer = question(lo, hi);
        ENG_CAPI_RigidMeshPropertyRigidMesh_SetMaterial(lo, hi, u"$project/Assets/Models/flag.fmat");
        ENG_CAPI_ComponentBase_SetPropertyVector4(lo, hi, u"DiffuseColor", QXVector4{1.0f, 0.2f, 0.2f, 1.0f});
        return answer;
    };
    const struct {
        const char* name;
        const char* python;                           // a Python question, or null
        std::string (*compiled)(uint32_t, uint32_t);  // else the compiled rows
        const char* answer;
    } cases[] = {
        {"Python KindOf", "ComponentBase(vl_image).KindOf('UIImage')", nullptr, "1"},
        {"compiled LeafClassName", nullptr,
         [](uint32_t lo, uint32_t hi) {
             std::string name;
             for (const char16_t* c = ENG_CAPI_ComponentBase_LeafClassName(lo, hi); c != nullptr && *c != 0;
                  ++c)
                 name += static_cast<char>(*c);
             return name;
         },
         "UIImage"},
        {"compiled KindOf", nullptr,
         [](uint32_t lo, uint32_t hi) {
             return std::to_string(ENG_CAPI_ComponentBase_KindOf(lo, hi, u"UIImage"));
         },
         "1"},
        {"compiled GetOwnerContainer", nullptr,
         [](uint32_t lo, uint32_t hi) {
             const int64_t owner = ENG_CAPI_ContainerComponent_GetOwnerContainer(lo, hi);
             return std::string(owner > 0 ? "an owner" : "none");
         },
         "an owner"},
        // Every by-name read: a UI image is drawn from both sides; the material's defaults stand
        // until its file is read; values the image does not hold answer each row's fallback.
        VL_BY_NAME(GetPropertyBoolean, u"CullBackFace", std::to_string(got), "0"),
        VL_BY_NAME(GetPropertyInt, u"UseAlbedoTexture", std::to_string(got), "1"),
        VL_BY_NAME(GetPropertyInt64, u"UseAlbedoTexture", std::to_string(got), "0"),
        VL_BY_NAME(GetPropertyFloat, u"Metalliness", Floats({got}), "0.30"),
        VL_BY_NAME(GetPropertyDouble, u"Metalliness", Floats({static_cast<float>(got)}), "0.00"),
        VL_BY_NAME(GetPropertyVector3, u"Position", Floats({got.x, got.y, got.z}), "0.00,0.00,0.00"),
        VL_BY_NAME(GetPropertyVector4, u"NormalMapDirection", Floats({got.x, got.y, got.z, got.w}),
                   "1.00,1.00,1.00,1.00"),
        VL_BY_NAME(GetPropertyQuaternion, u"Rotation", Floats({got.x, got.y, got.z, got.w}),
                   "0.00,0.00,0.00,0.00"),
        VL_BY_NAME(GetPropertyMatrix, u"World", Floats({got.m[0], got.m[5], got.m[10], got.m[15], got.m[12]}),
                   "1.00,1.00,1.00,1.00,0.00"),
    };
    const std::array<int, 3> flat{255, 51, 51};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogRecorder log;
        if (c.python != nullptr) {
            ASSERT_TRUE(python(c.python));
            EXPECT_EQ(ScriptTest::PyText("vl_answer"), c.answer);
        } else {
            EXPECT_EQ(compiled(c.compiled), c.answer);
        }
        const std::array<int, 3> drawn = Middle();
        EXPECT_TRUE(Near(drawn, flat, 3)) << drawn[0] << "," << drawn[1] << "," << drawn[2];
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("MaterialFile"), std::string::npos) << line;
        }
        scene->root->RemoveAllChildren();
        Component::Container::FlushDeferredDeletes();
    }
}

#undef VL_BY_NAME

INSTANTIATE_TEST_SUITE_P(BothRenderers, ScriptAddedImageFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Deferred") : std::string("Forward");
                         });

}  // namespace ScriptAddedImageFrameTestParts
