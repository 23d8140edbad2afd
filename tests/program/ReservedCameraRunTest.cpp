// COMPONENT_CAMERA in the running program: EngineContainer.GetReservedComponent finds the sample's
// camera and a camera a script adds, the same component FindComponentByType finds, and the
// container's GetReservedComponent wraps it as a Camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace {

// Takes the place of the sample's Spin.py, on the sample's own object.
const char kSpin[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        root = GetWorldContainer()\n"
    "        camera = root.FindByName('Camera').UID\n"
    "        reserved = EngineContainer.GetReservedComponent(camera, COMPONENT_CAMERA)\n"
    "        typed = EngineContainer.FindComponentByType(camera, 'Camera', 0)\n"
    "        box = EngineContainer.AddNewChild(root.UID)\n"
    "        EngineContainer.AddNewComponent(box, 'TransformGroup')\n"
    "        added = EngineContainer.AddNewComponent(box, 'Camera')\n"
    "        again = EngineContainer.GetReservedComponent(box, COMPONENT_CAMERA)\n"
    "        wrapped = Container(box).GetReservedComponent(COMPONENT_CAMERA)\n"
    "        print('Reserved: sample %d %d, added %d %d, %s' % (reserved != 0, reserved == typed,\n"
    "              added != 0, again == added, type(wrapped).__name__))\n"
    "    def Update(self):\n"
    "        pass\n";

// Makes a fresh sample project, swaps in the script above, runs the program briefly and judges the
// result only by exit status and log lines.
TEST(ReservedCameraRunTest, TheCameraSlotFindsTheSamplesCameraAndOneAScriptAdds) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram()))
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    TestSupport::ScratchFolder scratch;
    // Creates run as well as docs inside it; the sample tool and the program are both handed run
    // below.
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "myproj";
    const TestSupport::Outcome made =
        TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
    ASSERT_EQ(0, made.status) << made.log;
    // Must follow the tool, which makes the project. Opening the stream truncates any earlier
    // Spin.py, and the idle reactions come last because they continue the class body that kSpin
    // leaves open. The temporary stream closes at the end of this statement, so the whole script
    // is on disk before the program starts.
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary) << kSpin << ProgramScene::kIdleReactions;
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/demo.fsf", {"VISTALEAF_FRAMES=2"});
    ASSERT_EQ(0, outcome.status) << outcome.log;
    // Python's %d prints True as 1. In each pair the first flag shows the id is not 0, so two
    // failed lookups, equal at 0, would print 0 1 and not match.
    EXPECT_EQ(1, outcome.CountLines("Reserved: sample 1 1, added 1 1, Camera")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("Traceback")) << outcome.log;
}

}  // namespace
