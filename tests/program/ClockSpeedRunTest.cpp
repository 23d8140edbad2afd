// The World's clock as a script drives it in the running program, at the fixed step of a run of a
// set number of frames (1/60 s).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace ClockSpeedRun {

// Speed 1e38 in the first frame and 1 in the second; from then on the World's time, logged.
const char kScript[] =
    "class ClockSpeed:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.world = GetWorldContainer().GetReservedComponent(COMPONENT_WORLD)\n"
    "        self.frames = 0\n"
    "    def Update(self):\n"
    "        self.frames += 1\n"
    "        if self.frames == 1:\n"
    "            self.world.TimerSetSpeed(1e38)\n"
    "        elif self.frames == 2:\n"
    "            self.world.TimerSetSpeed(1.0)\n"
    "        else:\n"
    "            EngineDebugger.Log('ClockSpeed: %.6f\\n' % self.world.GetTime())\n";

// A huge speed once drove the World's time to 3.3e36 s, where a frame's 1/60 s no longer changes
// it: back at speed 1 the time stood still for good. It grows by 1/60 s a frame again.
TEST(ClockSpeedRunTest, AfterAHugeSpeedAndSpeedOneTheTimeGrowsByTheFrameStep) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "project";
    std::filesystem::create_directories(project + "/Scripts");
    std::ofstream(project + "/Scripts/ClockSpeed.py", std::ios::binary)
        << kScript << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/clock.fsf", [](auto*, auto* camera) {
        return ProgramScene::SetNamedValue(
            camera->CreateComponent(Tovra::BasicType::InternString("ScriptComponent")), "Script",
            "$project/Scripts/ClockSpeed.py");
    }));
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/clock.fsf", {"VISTALEAF_FRAMES=7"});
    ASSERT_EQ(0, outcome.status) << outcome.log;
    std::vector<double> times;
    std::istringstream lines(outcome.log);
    const std::string mark = "ClockSpeed: ";
    int held = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) == 0) {
            times.push_back(std::strtod(line.c_str() + mark.size(), nullptr));
        }
        held += line.find("A clock speed of 1e+38 runs at 1000000") != std::string::npos ? 1 : 0;
    }
    // The speed is held at a million, and the script told so.
    EXPECT_EQ(1, held) << outcome.log;
    ASSERT_GE(times.size(), 4u) << outcome.log;
    for (size_t i = 1; i < times.size(); ++i) {
        // The script reads a float: each reading within half of its unit at the time reached.
        const float reached = static_cast<float>(times[i]);
        const double unit = std::nextafter(reached, HUGE_VALF) - reached;
        EXPECT_NEAR(1.0 / 60.0, times[i] - times[i - 1], unit + 1e-5) << times[i - 1] << " then " << times[i];
    }
}

}  // namespace ClockSpeedRun
