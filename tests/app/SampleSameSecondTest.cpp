// The sample project made by its tool and run at once, as scripts/run-sample does: the tool and the
// program start in the same second, so the program's own objects get the ids the tool gave the
// scene's objects. Every object of the scene is still drawn and found by its name.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace {

// The names that one container alone has in a scene dump, the scene's root left out.
std::vector<std::string> UniqueNames(const std::string& dump) {
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    std::istringstream lines(dump);
    std::string line;
    bool root = true;
    while (std::getline(lines, line)) {
        const size_t start = line.find("Container \"");
        if (start == std::string::npos || line.find_first_not_of(' ') != start) {
            continue;
        }
        const size_t end = line.find('"', start + 11);
        const std::string name = line.substr(start + 11, end - start - 11);
        if (root) {
            root = false;
            continue;
        }
        if (counts[name]++ == 0) {
            order.push_back(name);
        }
    }
    std::vector<std::string> unique;
    for (const std::string& name : order) {
        if (counts[name] == 1) {
            unique.push_back(name);
        }
    }
    return unique;
}

// In place of the sample's Spin.py: looks each name up, and the object found up again by its id.
std::string LookupScript(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += "'" + name + "', ";
    }
    return "class Spin:\n"
           "    def FieldCheck(self):\n"
           "        return {}\n"
           "    def OnCreate(self, id):\n"
           "        for name in [" +
           list +
           "]:\n"
           "            found = GetWorldContainer().FindByName(name)\n"
           "            named = None\n"
           "            if found:\n"
           "                named = ComponentBase(found.UID).GetProperty('Instance', -1, 'Name', 0)\n"
           "            seen = 'found' if named == name else 'lost'\n"
           "            EngineDebugger.Log('SameSecond: %s %s\\n' % (name, seen))\n"
           "    def Update(self):\n"
           "        pass\n" +
           ProgramScene::kIdleReactions;
}

}  // namespace

TEST(SampleSameSecondTest, ASampleMadeAndRunInOneSecondShowsAndFindsEveryObject) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "project";
    // The sample's names are read before, and the made scene's after the run: only the tool and the
    // program run in the second.
    const TestSupport::Outcome sample =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-scene-dump"),
                             {VL_SOURCE_DIR "/samples/Demo/Scenes/demo.fsf"}, scratch.Get());
    ASSERT_EQ(0, sample.status) << sample.log;
    const std::vector<std::string> names = UniqueNames(sample.log);
    ASSERT_GE(names.size(), 10u) << sample.log;
    // Started just after a second begins, so that the tool and the program's start share it.
    const std::time_t before = std::time(nullptr);
    while (std::time(nullptr) == before) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const TestSupport::Outcome made =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
    ASSERT_EQ(0, made.status) << made.log;
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << LookupScript(names);
    const TestSupport::Outcome run =
        TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf",
                                {"VISTALEAF_FRAMES=2", "VISTALEAF_CAPTURE=" + (scratch / "frames")});
    ASSERT_EQ(0, run.status) << run.log;
    for (const std::string& name : names) {
        EXPECT_EQ(1, run.CountLines("SameSecond: " + name + " found")) << name << "\n" << run.log;
    }
    EXPECT_EQ(0, run.CountLines("Traceback")) << run.log;
    const TestSupport::Outcome dump = TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-scene-dump"),
                                                           {project + "/Scenes/demo.fsf"}, scratch.Get());
    EXPECT_EQ(names, UniqueNames(dump.log)) << "the tool writes the sample's objects";

    Tovra::Tool::CapturedFrame frame;
    ASSERT_TRUE(AppTest::ReadFramePng(scratch / "frames/frame-002.png", &frame));
    EXPECT_EQ("", AppTest::CheckSampleFrame(frame));
    // The title stands above the button, in the sky: its light text.
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(frame);
    ASSERT_GT(face.pixels, 0) << "the button";
    int title = 0;
    for (int y = 0; y < face.top; ++y) {
        for (int x = 0; x <= face.right + face.Width(); ++x) {
            title += AppTest::IsSampleTextWhite(frame.Pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(title, 100) << "the title's text";
}
