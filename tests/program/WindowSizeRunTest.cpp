// The window size options X and Y given as a user types them: a size no window can have ends the
// run with the window layer's one line and status 1, with or without frame capture, and leaves no
// crash dump; a size that is not a whole number is said in one line with the size used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

namespace WindowSizeRun {

using TestSupport::Outcome;

class WindowSizeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram()))
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
    }
    Outcome Run(const std::vector<std::string>& environment, const std::vector<std::string>& options) {
        return TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run",
                                       VL_SOURCE_DIR "/samples/Demo", "Scenes/demo.fsf", environment,
                                       options);
    }

    TestSupport::ScratchFolder scratch;
};

TEST_F(WindowSizeRunTest, ASizeNoWindowCanHaveEndsTheRunWithOneLine) {
    const std::string frames = scratch / "frames";
    for (const char* size : {"Y:2147483647", "X:2147483647", "X:99999999999999999999", "Y:4294968000"}) {
        for (bool capture : {false, true}) {
            std::vector<std::string> environment = {"VISTALEAF_FRAMES=2"};
            if (capture)
                environment.push_back("VISTALEAF_CAPTURE=" + frames);
            const Outcome outcome = Run(environment, {size});
            const std::string label = std::string(size) + (capture ? " captured" : "");
            EXPECT_EQ(1, outcome.status) << label << "\n" << outcome.log;
            EXPECT_EQ(1, outcome.CountLines("cannot make a native window")) << label << "\n" << outcome.log;
            EXPECT_EQ(0, outcome.CountLines("Frame "))
                << label << ": no frame of a window that was never made\n"
                << outcome.log;
            EXPECT_EQ(0, outcome.CountLines("crash report")) << label << "\n" << outcome.log;
            EXPECT_FALSE(std::filesystem::exists(scratch / "run/DumpFile")) << label;
            EXPECT_FALSE(std::filesystem::exists(frames + "/frame-001.png")) << label;
        }
    }
}

TEST_F(WindowSizeRunTest, ASizeThatIsNoWholeNumberIsSaidWithTheSizeUsed) {
    const Outcome outcome = Run({"VISTALEAF_FRAMES=1"}, {"X:1e3", "Y:900.5"});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Option X:1e3 is not a whole number; the width used is 800."))
        << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Option Y:900.5 is not a whole number; the height used is 900."))
        << outcome.log;
    EXPECT_EQ(2, outcome.CountLines("is not a whole number")) << outcome.log;
}

}  // namespace WindowSizeRun
