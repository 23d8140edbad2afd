// Two directional lights of global range, both casting the shadow map: the one made first is the main
// light, which casts the shadow, in every heap layout (the default heap, glibc without its per-thread
// cache, and after decoy lights were made and deleted so that the two take the freed memory). Its
// frames are the frames of the same scene with the second light's CastShadowMap off, and not those
// with the first's off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"
#include "support/FramePng.h"
#include "support/HeapDecoyScript.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace MainLightRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Component::ContainerComponent;

constexpr int kFrames = 3;  // the suns are made in the second frame's step

// Makes `decoys` switched-off objects with a light in its OnCreate and deletes them in its first
// Update; in its second it makes two suns, the first turned to throw the box's shadow to the right,
// the second to the left, each casting the shadow map as told.
std::string SunsScript(int decoys, bool firstCasts, bool secondCasts) {
    const auto sun = [](const char* rotation, bool casts) {
        return std::string(
                   "            sun = EngineContainer.AddNewChild(self.root)\n"
                   "            group = EngineContainer.AddNewComponent(sun, 'TransformGroup')\n"
                   "            ComponentBase(group).SetProperty('Transform', -1, 'Rotation', 0, '") +
               rotation +
               "')\n"
               "            light = ComponentBase(EngineContainer.AddNewComponent(sun, 'Light'))\n"
               "            light.SetProperty('Light', -1, 'LightType', 0, 'Directional')\n"
               "            light.SetProperty('Light', -1, 'LightRange', 0, 'Global')\n"
               "            light.SetProperty('Light', -1, 'CastShadowMap', 0, " +
               (casts ? "True" : "False") + ")\n";
    };
    return ProgramScene::HeapDecoyScript("Suns", decoys, {"Light"},
                                         sun("60,40,0", firstCasts) + sun("60,-40,0", secondCasts));
}

// A box on a floor; the scene file's own sun lights only locally, so the two suns the script makes
// are the only candidates for the main light.
bool WriteScene(const std::string& path) {
    return ProgramScene::Write(path, [](Container* root, Container* camera) {
        ContainerComponent* view = camera->FindComponent(InternString("Camera"), 0);
        Container* fileSun = root->FindDescendantByName("Sun", true);
        if (view == nullptr || fileSun == nullptr)
            return false;
        ProgramScene::SetNamedValue(view, "UseShadowMap", "true");
        ProgramScene::SetNamedValue(fileSun->FindComponent(InternString("Light"), 0), "LightRange", "Local");
        Container* floor = ProgramScene::AddObject(root, "Floor", "0,-1,2");
        ContainerComponent* slab = floor->CreateComponent(InternString("Cube"));
        ProgramScene::SetNamedValue(slab, "Width", "8");
        ProgramScene::SetNamedValue(slab, "Height", "0.1");
        ProgramScene::SetNamedValue(slab, "Depth", "8");
        ProgramScene::SetNamedValue(slab, "DiffuseColor", "0.8,0.8,0.8,1");
        ContainerComponent* box =
            ProgramScene::AddObject(root, "Box", "0,-0.5,2")->CreateComponent(InternString("Cube"));
        ProgramScene::SetNamedValue(box, "DiffuseColor", "0.9,0.5,0.2,1");
        return ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")), "Script",
                                           "$project/Scripts/Suns.py");
    });
}

TEST(MainLightRunTest, OfTwoShadowCastingSunsTheFirstMadeCastsTheShadowInEveryHeapLayout) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    int runs = 0;
    // The last frame of a run of a project whose script makes the suns as told.
    const auto lastFrame = [&](int decoys, bool firstCasts, bool secondCasts, const std::string& layout) {
        const std::string project = scratch / ("project-" + std::to_string(runs));
        const std::string capture = scratch / ("frames-" + std::to_string(runs));
        ++runs;
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/Suns.py", std::ios::binary)
            << SunsScript(decoys, firstCasts, secondCasts);
        EXPECT_TRUE(WriteScene(project + "/Scenes/suns.fsf"));
        const TestSupport::Outcome outcome =
            TestSupport::RunCapturing(scratch / "run", project, "Scenes/suns.fsf", kFrames, capture, layout);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        std::vector<uint8_t> frame = TestSupport::ReadCapturedFrames(capture, kFrames).back();
        EXPECT_FALSE(frame.empty()) << outcome.log;
        return frame;
    };
    const std::vector<uint8_t> firstCasts = lastFrame(0, true, false, "");
    const std::vector<uint8_t> secondCasts = lastFrame(0, false, true, "");
    // The two shadows fall on either side of the box.
    ASSERT_GT(TestSupport::DifferingRgbPixels(firstCasts, secondCasts), 500);
    for (const ProgramScene::HeapLayout& layout : ProgramScene::kHeapLayouts) {
        if (!ProgramScene::HeapLayoutActs(layout))
            continue;
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> both = lastFrame(layout.decoys, true, true, layout.environment);
        EXPECT_EQ(TestSupport::DifferingRgbPixels(both, firstCasts), 0);
        EXPECT_GT(TestSupport::DifferingRgbPixels(both, secondCasts), 500);
    }
}

}  // namespace MainLightRun
