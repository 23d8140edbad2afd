// The World's script step in the running program, in two heap layouts (the World steps its scripts
// in address order; glibc without its per-thread cache lays the heap out differently): wherever the
// heap puts the script components, each script runs once a frame and the frames are the same. The
// guide's set-up recipe (a script whose OnCreate adds an object with a ScriptComponent, which runs
// from the second frame on), and an object another script switches off and on again in one step.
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

// What the scripts printed, sorted (inside one frame the scripts run in address order). The prints
// are found wherever they fall (another writer's text may share their line); the echoed source of
// the scripts, with a format's "%d", never matches.
std::vector<std::string> StepLines(const std::string& log, const char* names) {
    std::vector<std::string> lines;
    const std::regex print(std::string("Step: (") + names + ") at [0-9]+\\.[0-9]{4}");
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

// Frames of one run, in order.
using RunFrames = std::vector<std::vector<uint8_t>>;

// The scene run for `frames` frames in each heap layout: each run's step lines must be `expected`;
// answers the frames of each run.
std::vector<RunFrames> RunInBothLayouts(const std::string& folder, const std::string& project,
                                        const char* scene, int frames, const char* names,
                                        const std::vector<std::string>& expected) {
    const char* layouts[] = {"", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    std::vector<RunFrames> runs;
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        const std::string capture = folder + "/frames-" + std::to_string(runs.size());
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(frames),
                                                "VISTALEAF_CAPTURE=" + capture};
        if (layout[0] != '\0')
            environment.push_back(layout);
        const TestSupport::Outcome outcome = TestSupport::RunProgram(
            TestSupport::BuiltProgram(), folder + "/run", project, scene, environment);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(StepLines(outcome.log, names), expected) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        runs.emplace_back();
        for (int frame = 1; frame <= frames; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
            runs.back().push_back(FramePixels(capture + name));
            EXPECT_FALSE(runs.back().back().empty()) << name;
        }
    }
    for (int frame = 0; frame < frames; ++frame)
        EXPECT_TRUE(runs[0][frame] == runs[1][frame]) << "frame " << frame + 1 << " differs between the runs";
    return runs;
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
    const std::vector<RunFrames> runs = RunInBothLayouts(scratch.Get(), project, "Scenes/setup.fsf", 4,
                                                         "SetUp [0-9]+|Tick [0-9]+|Tick OnCreate", expected);
    ASSERT_EQ(runs.size(), 2u);
    // The box moves from the second frame on: the frames tell the steps apart.
    EXPECT_TRUE(runs[0][1] != runs[0][2]);
    EXPECT_TRUE(runs[0][2] != runs[0][3]);
}

// Object NAME's script raises its box by a step in each Update, so that a step missed or made twice
// shows in the frame. C2's, at its third Update, switches C1 off and on again.
std::string MoverScript(int index) {
    const std::string name = "C" + std::to_string(index);
    std::string text =
        "class " + name +
        ":\n"
        "    def FieldCheck(self):\n"
        "        return {}\n"
        "    def OnCreate(self, id):\n"
        "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
        "        self.group = EngineContainer.GetReservedComponent(id, COMPONENT_TRANSFORMGROUP)\n"
        "        self.count = 0\n"
        "    def Update(self):\n"
        "        self.count += 1\n"
        "        y = -1.5 + 0.4 * self.count\n"
        "        ComponentBase(self.group).SetProperty('Transform', -1, 'Position', 0, '" +
        std::to_string(-3 + 1.2 * index) +
        ",%g,6' % y)\n"
        "        print('Step: " +
        name + " %d at %.4f' % (self.count, self.world.GetTime()))\n";
    if (index == 2) {
        text +=
            "        if self.count == 3:\n"
            "            other = GetWorldContainer().FindByName('C1').UID\n"
            "            ComponentBase(other).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
            "            ComponentBase(other).SetProperty('Instance', -1, 'Enabled', 0, True)\n";
    }
    return text + ProgramScene::kIdleReactions;
}

TEST(ScriptStepRunTest, AnObjectSwitchedOffAndOnInOneStepKeepsItsUpdateInAnyHeapLayout) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    constexpr int kObjects = 6;
    constexpr int kFrames = 6;
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    for (int i = 0; i < kObjects; ++i)
        std::ofstream(project + "/Scripts/C" + std::to_string(i) + ".py", std::ios::binary) << MoverScript(i);
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/switch.fsf", [](auto* root, auto*) {
        for (int i = 0; i < kObjects; ++i) {
            const std::string name = "C" + std::to_string(i);
            Tovra::Component::Container* object = ProgramScene::AddObject(root, name.c_str(), "0,-1.5,6");
            object->CreateComponent(Tovra::BasicType::InternString("Cube"));
            if (!ProgramScene::SetNamedValue(
                    object->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
                    ("$project/Scripts/" + name + ".py").c_str()))
                return false;
        }
        return true;
    }));
    // Every object's script once a frame, C1's included.
    std::vector<std::string> expected;
    for (int i = 0; i < kObjects; ++i) {
        for (int step = 1; step <= kFrames; ++step) {
            char line[64];
            std::snprintf(line, sizeof line, "Step: C%d %d at %.4f", i, step, (step - 1) / 60.0);
            expected.push_back(line);
        }
    }
    std::sort(expected.begin(), expected.end());
    const std::vector<RunFrames> runs =
        RunInBothLayouts(scratch.Get(), project, "Scenes/switch.fsf", kFrames, "C[0-5] [0-9]+", expected);
    ASSERT_EQ(runs.size(), 2u);
    for (int frame = 1; frame < kFrames; ++frame)
        EXPECT_TRUE(runs[0][frame - 1] != runs[0][frame]) << "the boxes stand still at frame " << frame + 1;
}

}  // namespace ScriptStepRun
