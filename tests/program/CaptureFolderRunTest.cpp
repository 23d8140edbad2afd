// Two runs capturing into one folder: the folder is one run's from its first frame to its end, so a
// second run stops at its first frame with one line and every frame in the folder stays the other
// run's. A folder whose lock is gone (a run killed) is taken; a folder giving no lock is captured
// into as before, said once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "app/CaptureFolderLock.h"
#include "app/FrameCapture.h"
#include "support/FramePng.h"
#include "foundation/InternString.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace CaptureFolderRun {

using TestSupport::Outcome;
using Tovra::Tool::CaptureFolderLock;

constexpr int kFrames = 4;

// A scene whose script, in a run given CAPTURE_TEST_GATE, waits in its third Update (frame 1 long
// written) until the test makes that file: the run holds its capture folder for as long as the
// test needs, however busy the machine.
const char kGate[] =
    "import os, time\n"
    "class Gate:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.updates = 0\n"
    "    def Update(self):\n"
    "        self.updates += 1\n"
    "        gate = os.environ.get('CAPTURE_TEST_GATE')\n"
    "        waited = 0\n"
    "        while self.updates == 3 and gate and not os.path.exists(gate) and waited < 12000:\n"
    "            time.sleep(0.05)\n"
    "            waited += 1\n";

class CaptureFolderRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/Gate.py", std::ios::binary)
            << kGate << ProgramScene::kIdleReactions;
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/gate.fsf",
            [](Tovra::Component::Container*, Tovra::Component::Container* camera) {
                return ProgramScene::SetNamedValue(
                    camera->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
                    "$project/Scripts/Gate.py");
            }));
    }
    // The sample captured into the test's folder by a run working in its own folder; width tells
    // the runs' frames apart.
    Outcome Run(const std::string& name, int width, const std::string& gate = "") {
        const std::string run = scratch / name;
        std::filesystem::create_directories(run + "/docs");
        std::vector<std::string> environment = {"VISTALEAF_FRAMES=" + std::to_string(kFrames),
                                                "VISTALEAF_CAPTURE=" + frames};
        if (!gate.empty())
            environment.push_back("CAPTURE_TEST_GATE=" + gate);
        return TestSupport::RunProgram(TestSupport::BuiltProgram(), run, project, "Scenes/gate.fsf",
                                       environment, {"X:" + std::to_string(width)});
    }
    // The widths of the frames in the folder, frame by frame (0: missing or not a picture).
    std::vector<int> FrameWidths() const {
        std::vector<int> widths;
        for (int frame = 1; frame <= kFrames; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
            Tovra::Tool::CapturedFrame captured;
            widths.push_back(TestSupport::ReadFramePng(frames + name, &captured) ? captured.width : 0);
        }
        return widths;
    }

    TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
    const std::string frames = scratch / "frames";
};

// The test stands in for the other run: it holds the folder's lock, and its frames are in the folder.
TEST_F(CaptureFolderRunTest, ARunIntoAFolderAnotherRunHoldsStopsAtItsFirstFrame) {
    std::filesystem::create_directories(frames);
    const std::string others = "the other run's frame";
    for (const char* name : {"/frame-001.png", "/frame-002.png"})
        std::ofstream(frames + name, std::ios::binary) << others;
    const std::string lockPath = frames + "/" + CaptureFolderLock::kFileName;
    const int held = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));

    const Outcome stopped = Run("stopped", 1000);
    EXPECT_EQ(1, stopped.status) << stopped.log;
    EXPECT_EQ(1, stopped.CountLines("Frame 1 could not be written to " + frames +
                                    "/frame-001.png: another run is capturing into that folder."))
        << stopped.log;
    EXPECT_EQ(0, stopped.CountLines("Frame 2")) << stopped.log;
    for (const char* name : {"/frame-001.png", "/frame-002.png"})
        EXPECT_EQ(others, TestSupport::ReadAll(frames + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(frames + "/frame-003.png"));
    EXPECT_FALSE(std::filesystem::exists(frames + "/frame-001.png.writing"));

    // Let go, as a killed run's lock goes: the file it leaves does not keep the folder.
    ::close(held);
    const Outcome taken = Run("taken", 1000);
    EXPECT_EQ(0, taken.status) << taken.log;
    EXPECT_EQ(0, taken.CountLines("capturing into")) << taken.log;
    EXPECT_EQ(0, taken.CountLines("cannot be locked")) << taken.log;
    EXPECT_EQ(std::vector<int>(kFrames, 982), FrameWidths());
}

// A lock file that is a link gives no lock: the link is not followed, the run says so once and
// captures as it would without locks.
TEST_F(CaptureFolderRunTest, AFolderWithoutALockIsCapturedIntoAndSaidOnce) {
    std::filesystem::create_directories(frames);
    const std::string outside = scratch / "outside";
    std::ofstream(outside) << "kept";
    std::filesystem::create_symlink(outside, frames + "/" + CaptureFolderLock::kFileName);
    const Outcome outcome = Run("unlocked", 1000);
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("The capture folder " + frames + " cannot be locked (")) << outcome.log;
    EXPECT_EQ(std::vector<int>(kFrames, 982), FrameWidths());
    EXPECT_EQ("kept", TestSupport::ReadAll(outside));
}

// Two real runs, the second started 0.3 s or 3 s after the first; each, past its first frame, waits
// in its script until the other has ended, so that they overlap however busy the machine (the later
// started may reach its first frame first): whichever reached its first frame second stops there
// with the one line, and every frame in the folder is the other's, which ends with 0.
TEST_F(CaptureFolderRunTest, TwoRunsIntoOneFolderNeverMixTheirFrames) {
    for (const int gapMs : {300, 3000}) {
        std::filesystem::remove_all(frames);
        const std::string label = std::to_string(gapMs) + " ms apart";
        const std::string gate = scratch / ("gate-" + std::to_string(gapMs));
        Outcome first, second;
        std::atomic<int> ended{0};
        std::thread early([&] {
            first = Run("first-" + std::to_string(gapMs), 1000, gate);
            ++ended;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        std::thread late([&] {
            second = Run("second-" + std::to_string(gapMs), 1200, gate);
            ++ended;
        });
        // The stopped run ends at its first frame; the other waits at the gate until then. Two
        // runs that both captured wait there both: after two minutes they go on, and fail below.
        for (int waited = 0; ended.load() == 0 && waited < 6000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(gate) << "open";
        early.join();
        late.join();
        const Outcome& stopped = first.status == 1 ? first : second;
        const Outcome& captured = first.status == 1 ? second : first;
        EXPECT_EQ(1, stopped.status) << label << "\n" << stopped.log;
        EXPECT_EQ(0, captured.status) << label << "\n" << captured.log;
        EXPECT_EQ(1, stopped.CountLines("Frame 1 could not be written to " + frames +
                                        "/frame-001.png: another run is capturing into that folder."))
            << label << "\n"
            << stopped.log;
        EXPECT_EQ(0, stopped.CountLines("Frame 2")) << label << "\n" << stopped.log;
        EXPECT_EQ(0, captured.CountLines("capturing into")) << label << "\n" << captured.log;
        EXPECT_EQ(std::vector<int>(kFrames, &captured == &first ? 982 : 1182), FrameWidths()) << label;
    }
}

}  // namespace CaptureFolderRun
