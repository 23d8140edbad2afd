// The World's script step in the running program, in several heap layouts (glibc without its
// per-thread cache, or objects made and deleted first, lay the heap out differently): wherever the
// heap puts the script components, each script runs once a frame, in the order the scripts were
// made, and the frames are the same. The guide's set-up recipe (a script whose OnCreate adds an
// object with a ScriptComponent, which runs from the second frame on), and scripts that switch
// another's object off and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// What the scripts printed, in the order they printed it. The prints are found wherever they fall
// (another writer's text may share their line); the echoed source of the scripts, with a format's
// "%d", never matches.
std::vector<std::string> PrintedStepLines(const std::string& log, const char* names) {
    std::vector<std::string> lines;
    const std::regex print(std::string("Step: (") + names + ") at [0-9]+\\.[0-9]{4}");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), print); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// The same, sorted.
std::vector<std::string> StepLines(const std::string& log, const char* names) {
    std::vector<std::string> lines = PrintedStepLines(log, names);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Frames of one run, in order.
using RunFrames = std::vector<std::vector<uint8_t>>;

// The scene run for `frames` frames in the default heap and, where this build's heap heeds it, in
// glibc's without its per-thread cache: each run's step lines must be `expected`; answers the frames of
// each run.
std::vector<RunFrames> RunInBothLayouts(const std::string& folder, const std::string& project,
                                        const char* scene, int frames, const char* names,
                                        const std::vector<std::string>& expected) {
    const char* layouts[] = {"", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    std::vector<RunFrames> runs;
    for (const char* layout : layouts) {
        if (!ProgramScene::HeapLayoutActs(layout))
            continue;
        SCOPED_TRACE(layout);
        const std::string capture = folder + "/frames-" + std::to_string(runs.size());
        const TestSupport::Outcome outcome =
            TestSupport::RunCapturing(folder + "/run", project, scene, frames, capture, layout);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(StepLines(outcome.log, names), expected) << outcome.log;
        EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
        runs.push_back(TestSupport::ReadCapturedFrames(capture, frames));
        for (int frame = 0; frame < frames; ++frame)
            EXPECT_FALSE(runs.back()[frame].empty()) << "frame " << frame + 1;
    }
    for (size_t run = 1; run < runs.size(); ++run) {
        for (int frame = 0; frame < frames; ++frame)
            EXPECT_TRUE(runs[0][frame] == runs[run][frame])
                << "frame " << frame + 1 << " differs between the runs";
    }
    return runs;
}

// One run of the scene for `frames` frames with the extra environment entry (none when empty),
// capturing into FOLDER/frames-N: its step lines, as printed, must be `expected`; answers its frames.
RunFrames RunProgramFrames(const std::string& folder, const std::string& project, const char* scene,
                           int frames, const std::string& environmentEntry, const char* names,
                           const std::vector<std::string>& expected) {
    static int runs = 0;
    const std::string capture = folder + "/frames-" + std::to_string(runs++);
    const TestSupport::Outcome outcome =
        TestSupport::RunCapturing(folder + "/run", project, scene, frames, capture, environmentEntry);
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(PrintedStepLines(outcome.log, names), expected) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
    RunFrames run = TestSupport::ReadCapturedFrames(capture, frames);
    for (int frame = 0; frame < frames; ++frame)
        EXPECT_FALSE(run[frame].empty()) << "frame " << frame + 1;
    return run;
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
    ASSERT_FALSE(runs.empty());
    // The box moves from the second frame on: the frames tell the steps apart.
    EXPECT_TRUE(runs[0][1] != runs[0][2]);
    EXPECT_TRUE(runs[0][2] != runs[0][3]);
}

// Object NAME's script raises its box by a step in each Update, so that a step missed or made twice
// shows in the frame. C2's switches C1's object off and on again in its third Update; C5's switches
// C4's off in its third and on in its fourth.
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
    } else if (index == 5) {
        text +=
            "        if self.count == 3:\n"
            "            self.other = GetWorldContainer().FindByName('C4').UID\n"
            "            ComponentBase(self.other).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
            "        if self.count == 4:\n"
            "            ComponentBase(self.other).SetProperty('Instance', -1, 'Enabled', 0, True)\n";
    }
    return text + ProgramScene::kIdleReactions;
}

// Builds the six objects C0 to C5 in its second Update, as a script builds a level. With decoys it
// first makes that many objects of the same kinds (switched off, so nothing of them shows) and
// deletes them in its first Update, so that the objects built after them take the freed memory.
std::string BuildScript(int decoys) {
    return ProgramScene::HeapDecoyScript(
        "Build", decoys, {"Cube", "ScriptComponent"},
        "            for i in range(6):\n"
        "                box = EngineContainer.AddNewChild(self.root)\n"
        "                ComponentBase(box).SetProperty('Instance', -1, 'Name', 0, 'C%d' % i)\n"
        "                group = EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
        "                ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '0,-1.5,6')\n"
        "                EngineContainer.AddNewComponent(box, 'Cube')\n"
        "                script = EngineContainer.AddNewComponent(box, 'ScriptComponent')\n"
        "                ComponentBase(script).SetProperty('Script', -1, 'Script', 0, "
        "'$project/Scripts/C%d.py' % i)\n");
}

// Scripts that act on each other: C2 switches C1's object off and on in one Update, C5 switches C4's
// off in one Update and on in the next. The objects are made in the order C0 to C5 and the World steps
// its scripts in that order in every run, so the switched script runs before its switcher in each
// frame however the heap laid the objects out: in the default heap, without glibc's per-thread cache,
// and after decoys were made and deleted (the test of the script step order checks, with the
// addresses in view, that two layouts give two address orders and one result). The step lines, in
// the order they were printed, and every frame are the same in the three runs.
TEST(ScriptStepRunTest, ScriptsThatActOnEachOtherRunInTheOrderTheyWereMadeInEveryHeapLayout) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    constexpr int kObjects = 6;
    constexpr int kFrames = 8;
    constexpr int kFirstStepFrame = 3;  // the objects are built in the second frame
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    // The same scene and scripts in each layout; the decoy run's Build script makes its decoys.
    std::vector<std::string> projects;
    for (const ProgramScene::HeapLayout& layout : ProgramScene::kHeapLayouts) {
        const std::string project = scratch / ("project-" + std::to_string(projects.size()));
        std::filesystem::create_directories(project + "/Scripts");
        for (int i = 0; i < kObjects; ++i)
            std::ofstream(project + "/Scripts/C" + std::to_string(i) + ".py", std::ios::binary)
                << MoverScript(i);
        std::ofstream(project + "/Scripts/Build.py", std::ios::binary) << BuildScript(layout.decoys);
        ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/build.fsf", [](auto*, auto* camera) {
            return ProgramScene::SetNamedValue(
                camera->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
                "$project/Scripts/Build.py");
        }));
        projects.push_back(project);
    }
    // Frame by frame, C0 to C5, each object's n-th step in its n-th frame of running. C1, switched
    // off and on in one step, keeps its Update of that frame; C4, switched off in frame 5 after it
    // ran and on in frame 6 after its turn, runs again from frame 7.
    std::vector<std::string> expected;
    int c4Steps = 0;
    for (int frame = kFirstStepFrame; frame <= kFrames; ++frame) {
        for (int i = 0; i < kObjects; ++i) {
            int step = frame - kFirstStepFrame + 1;
            if (i == 4) {
                if (frame == 6)
                    continue;
                step = ++c4Steps;
            }
            char line[64];
            std::snprintf(line, sizeof line, "Step: C%d %d at %.4f", i, step, (frame - 1) / 60.0);
            expected.push_back(line);
        }
    }
    std::vector<RunFrames> runs;
    std::vector<const char*> layoutNames;
    for (size_t layout = 0; layout < std::size(ProgramScene::kHeapLayouts); ++layout) {
        const ProgramScene::HeapLayout& heap = ProgramScene::kHeapLayouts[layout];
        if (!ProgramScene::HeapLayoutActs(heap))
            continue;
        SCOPED_TRACE(heap.name);
        runs.push_back(RunProgramFrames(scratch.Get(), projects[layout], "Scenes/build.fsf", kFrames,
                                        heap.environment, "C[0-5] [0-9]+", expected));
        layoutNames.push_back(heap.name);
    }
    for (size_t run = 1; run < runs.size(); ++run) {
        for (int frame = 0; frame < kFrames; ++frame)
            EXPECT_TRUE(runs[0][frame] == runs[run][frame])
                << "frame " << frame + 1 << " differs between the default heap and " << layoutNames[run];
    }
    for (int frame = kFirstStepFrame; frame < kFrames; ++frame)
        EXPECT_TRUE(runs[0][frame - 1] != runs[0][frame]) << "the boxes stand still at frame " << frame + 1;
}

}  // namespace ScriptStepRun
