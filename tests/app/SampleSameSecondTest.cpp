// The sample project made by its tool and run at once, as scripts/run-sample does: the tool and the
// program start in the same second, so the program's own objects get the ids the tool gave the
// scene's objects. Every object of the scene is still drawn and found by its name. Both read one
// fixed clock second through a preload library, so a slow tool still shares it with the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SampleFrameChecks.h"
#include "app/FrameCapture.h"
#include "foundation/OsFileSystem.h"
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

// The ids of that clock second a saved scene holds: eight bytes, the counter and then the second,
// both little-endian.
std::set<uint64_t> StoredIdsOfSecond(const std::string& bytes, uint32_t second) {
    std::set<uint64_t> ids;
    for (size_t at = 0; at + 8 <= bytes.size(); ++at) {
        uint32_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, bytes.data() + at, 4);
        std::memcpy(&high, bytes.data() + at + 4, 4);
        if (high == second && low != 0) {
            ids.insert(uint64_t(high) << 32 | low);
        }
    }
    return ids;
}

// The id each name was found under, from the lookup script's "SameSecond: NAME found ID" lines.
std::map<std::string, uint64_t> FoundIds(const std::string& log) {
    std::map<std::string, uint64_t> ids;
    std::istringstream lines(log);
    const std::string lead = "SameSecond: ";
    const std::string mark = " found ";
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find(lead);
        const size_t found = line.rfind(mark);
        if (start != std::string::npos && found != std::string::npos && found > start) {
            ids[line.substr(start + lead.size(), found - start - lead.size())] =
                std::strtoull(line.c_str() + found + mark.size(), nullptr, 10);
        }
    }
    return ids;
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
           "            uid = found.UID if found else 0\n"
           "            EngineDebugger.Log('SameSecond: %s %s %d\\n' % (name, seen, uid))\n"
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
    // The tool and the program read this second however long either takes.
    const uint32_t second = uint32_t(std::time(nullptr));
    const char* sanitizers = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> oneSecond = {
        "LD_PRELOAD=" + Tovra::FileIO::Os::GetExecutableFolder() + "/fixedsecond/fixedsecond.so",
        "VL_TEST_SECOND=" + std::to_string(second),
        // The preload library comes ahead of the sanitizers' runtime, which would refuse to start.
        std::string("ASAN_OPTIONS=") + (sanitizers ? sanitizers : "") + ":verify_asan_link_order=0"};
    const TestSupport::Outcome made = TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"),
                                                           {project}, scratch / "run", oneSecond);
    ASSERT_EQ(0, made.status) << made.log;
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << LookupScript(names);
    std::vector<std::string> extra = oneSecond;
    extra.push_back("VISTALEAF_FRAMES=2");
    extra.push_back("VISTALEAF_CAPTURE=" + (scratch / "frames"));
    const TestSupport::Outcome run = TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run",
                                                             project, "Scenes/demo.fsf", extra);
    ASSERT_EQ(0, run.status) << run.log;
    for (const std::string& name : names) {
        EXPECT_EQ(1, run.CountLines("SameSecond: " + name + " found")) << name << "\n" << run.log;
    }
    // The ids did collide: the tool stored ids of the second, and the program held some of them
    // itself when the scene came, so an object stored under one was found under another.
    const std::set<uint64_t> stored =
        StoredIdsOfSecond(TestSupport::ReadAll(project + "/Scenes/demo.fsf"), second);
    EXPECT_GE(stored.size(), names.size()) << "the tool's ids carry the fixed second";
    const std::map<std::string, uint64_t> found = FoundIds(run.log);
    int moved = 0;
    for (const auto& entry : found) {
        EXPECT_EQ(second, uint32_t(entry.second >> 32)) << entry.first << " in the program's second";
        moved += stored.count(entry.second) == 0 ? 1 : 0;
    }
    EXPECT_GT(moved, 0)
        << "every object kept its stored id: the program held none of them, nothing collided\n"
        << run.log;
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
