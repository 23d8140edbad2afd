// The guide's set-up recipe in the running program: a script whose OnCreate adds an object with a
// ScriptComponent. Wherever the heap puts the two script components (the World steps its scripts
// in address order; glibc without its per-thread cache lays the heap out differently), each script
// runs once a frame, the added one from the second frame on, and the frames are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace ScriptStepRun {

// The set-up script: its OnCreate builds a violet box running Tick.py, as the guide's recipe does.
const char kSetUp[] =
    "class SetUp:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "        self.count = 0\n"
    "        box = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
    "        group = EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "        ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '-1,0,0')\n"
    "        cube = EngineContainer.AddNewComponent(box, 'Cube')\n"
    "        ComponentBase(cube).SetProperty('Material', -1, 'DiffuseColor', 0, '0.3,0.2,0.9,1')\n"
    "        script = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
    "        ComponentBase(script).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Tick.py')\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        print('Step: SetUp %d at %.4f' % (self.count, self.world.GetTime()))\n";

// Moves its box a step to the right in each Update: a step missed or made twice shows in the frame.
const char kTick[] =
    "class Tick:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "        self.group = EngineContainer.GetReservedComponent(id, COMPONENT_TRANSFORMGROUP)\n"
    "        self.count = 0\n"
    "        print('Step: Tick OnCreate at %.4f' % self.world.GetTime())\n"
    "    def Update(self):\n"
    "        self.count += 1\n"
    "        x = -1 + 0.25 * self.count\n"
    "        ComponentBase(self.group).SetProperty('Transform', -1, 'Position', 0, '%g,0,0' % x)\n"
    "        print('Step: Tick %d at %.4f' % (self.count, self.world.GetTime()))\n";

// What the scripts printed, sorted (inside one frame the two scripts run in address order). The
// prints are found wherever they fall (another writer's text may share their line); the echoed
// source of the scripts, with a format's "%d", never matches.
std::vector<std::string> StepLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex print("Step: (SetUp [0-9]+|Tick [0-9]+|Tick OnCreate) at [0-9]+\\.[0-9]{4}");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), print); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<uint8_t> FramePixels(const std::string& png) {
    Tovra::TexImage::TextureImagePNG image;
    std::vector<uint8_t> pixels;
    if (!image.Load(Tovra::FileIO::Path(png.c_str())))
        return pixels;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 0;
            image.GetPixelRGBA(x, y, r, g, b, a);
            pixels.insert(pixels.end(), {r, g, b});
        }
    }
    return pixels;
}

TEST(ScriptStepRunTest, AScriptAddedInOnCreateStartsNextFrameAndEveryScriptRunsOnceAFrameInAnyHeapLayout) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::ofstream(project + "/Scripts/SetUp.py", std::ios::binary) << kSetUp << ProgramScene::kIdleReactions;
    std::ofstream(project + "/Scripts/Tick.py", std::ios::binary) << kTick << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/setup.fsf", [](auto*, auto* camera) {
        return ProgramScene::SetNamedValue(
            camera->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
            "$project/Scripts/SetUp.py");
    }));
    // At 1/60 s a frame: the set-up script from the first frame, the added one from the second.
    const std::vector<std::string> expected = {
        "Step: SetUp 1 at 0.0000", "Step: SetUp 2 at 0.0167",       "Step: SetUp 3 at 0.0333",
        "Step: SetUp 4 at 0.0500", "Step: Tick 1 at 0.0167",        "Step: Tick 2 at 0.0333",
        "Step: Tick 3 at 0.0500",  "Step: Tick OnCreate at 0.0167",
    };
    const char* layouts[] = {"", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    std::vector<std::vector<uint8_t>> frames[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(layouts[run]);
        const std::string captured = scratch / ("frames-" + std::to_string(run));
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=4", "VISTALEAF_CAPTURE=" + captured};
        if (layouts[run][0] != '\0')
            environment.push_back(layouts[run]);
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/setup.fsf", environment);
        ASSERT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(StepLines(outcome.log), expected) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        for (int frame = 1; frame <= 4; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
            frames[run].push_back(FramePixels(captured + name));
            ASSERT_FALSE(frames[run].back().empty()) << name;
        }
    }
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(frames[0][frame] == frames[1][frame])
            << "frame " << frame + 1 << " differs between the runs";
    // The box moves from the second frame on: the frames tell the steps apart.
    EXPECT_TRUE(frames[0][1] != frames[0][2]);
    EXPECT_TRUE(frames[0][2] != frames[0][3]);
}

}  // namespace ScriptStepRun
