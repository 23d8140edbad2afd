// A message a script posts during the World's step arrives in the next frame, before that frame's
// step, in the window and in the headset alike, so both eyes of a headset frame show what its
// handler moved at one place. The sample's Spin.py is replaced by one that sends itself "Flip" in
// every Update (posted, timed with no delay, or once as a periodic message with no interval), and
// whose OnMessage moves the cube right of the sphere and left of it by turns.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "MainModuleCount.h"
#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/WideString.h"
#include "platform/win/WindowSystem.h"
#include "support/TestFolders.h"

using namespace Tovra;
using AppTest::MainModuleCount;

namespace {

// SEND is replaced by the row's way of sending; a periodic message is sent once, in OnCreate.
const char kFlipper[] =
    "import EngineComponentBase\n"
    "flip_posted = 0\n"
    "flip_arrived = 0\n"
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.flips = 0\n"
    "        self.sc = EngineContainer.FindComponentByType(id, 'ScriptComponent', 0)\n"
    "        cube = GetWorldContainer().FindByName('Cube')\n"
    "        group = EngineContainer.GetReservedComponent(cube.UID, COMPONENT_TRANSFORMGROUP)\n"
    "        self.group = ComponentBase(group)\n"
    "        self.place = self.group.GetProperty('Transform', -1, 'Position', 0)\n"
    "        ONCE\n"
    "    def Update(self):\n"
    "        global flip_posted\n"
    "        flip_posted += 1\n"
    "        SEND\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        global flip_arrived\n"
    "        if name != 'Flip':\n"
    "            return\n"
    "        flip_arrived += 1\n"
    "        self.flips += 1\n"
    "        x = 1.6 if self.flips % 2 == 1 else -1.6\n"
    "        p = self.place\n"
    "        self.group.SetProperty('Transform', -1, 'Position', 0, '%g,%g,%g' % (x, p.y, p.z))\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

const char kPost[] = "EngineComponentBase.PostMessage(self.sc, 'Flip', 0, '0,0,0,0', '0,0,0,0')";
const char kTimed[] = "EngineComponentBase.TimedMessage(self.sc, 'Flip', 0.0, 0, '0,0,0,0', '0,0,0,0')";
const char kPeriodic[] =
    "EngineComponentBase.PeriodicMessage(self.sc, 'Flip', 0.0, 0, 0, '0,0,0,0', '0,0,0,0')";

struct SendCase {
    const char* name;
    const char* inCreate;  // Python run once in OnCreate
    const char* inUpdate;  // Python run in every Update
    bool headset;
};

void PrintTo(const SendCase& c, std::ostream* out) {
    *out << c.name;
}

const SendCase kSendCases[] = {
    {"PostedInTheWindow", "pass", kPost, false},       {"TimedInTheWindow", "pass", kTimed, false},
    {"PostedInTheHeadset", "pass", kPost, true},       {"TimedInTheHeadset", "pass", kTimed, true},
    {"PeriodicInTheHeadset", kPeriodic, "pass", true},
};

std::string WithSend(std::string text, const std::string& mark, const std::string& with) {
    text.replace(text.find(mark), mark.size(), with);
    return text;
}

// What one frame showed: the cube's place right of the sphere in each picture (the window's, or
// the two eyes'), and the messages posted and handled by the time it was shown.
struct FlipFrame {
    std::vector<double> sides;
    long posted;
    long arrived;
};

class HmdPostedMessageTest : public AppTest::HeadsetTest, public ::testing::WithParamInterface<SendCase> {
protected:
    void TearDown() override {
        Win::ClearScreenOverride();
        AppTest::HeadsetTest::TearDown();
    }
};

constexpr int kFlipFrames = 5;

}  // namespace

TEST_P(HmdPostedMessageTest, TheMessageArrivesInTheNextFrameAndEveryPictureOfAFrameShowsOnePlace) {
    const SendCase& send = GetParam();
    const TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    const std::string script = WithSend(WithSend(kFlipper, "ONCE", send.inCreate), "SEND", send.inUpdate);
    std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << script;
    const BasicType::WideString wideProject(project.c_str());

    std::vector<FlipFrame> frames;
    AppTest::ProgramRun run;
    if (send.headset) {
        run.App().SetFrameLimit(kFlipFrames);
        run.App().SetFrameObserver([&](int) {
            FlipFrame seen{{}, MainModuleCount("flip_posted"), MainModuleCount("flip_arrived")};
            for (int eye = 0; eye < 2; ++eye) {
                Tool::CapturedFrame picture;
                EXPECT_TRUE(AppTest::CaptureEye(*run.App().GetHmdMode(), eye, &picture));
                seen.sides.push_back(AppTest::CubeRightOfSphere(picture));
            }
            frames.push_back(seen);
        });
        ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/demo.fsf", u"HMD:1"}));
    } else {
        // The whole of a small screen keeps the frames cheap.
        const Win::Rect screen{0, 0, 480, 300};
        Win::SetScreenOverride(screen, screen);
        ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/demo.fsf", u"MAX:1"}));
        auto* view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
        ASSERT_NE(view, nullptr);
        for (int frame = 0; frame < kFlipFrames; ++frame) {
            run.Tick();
            Tool::CapturedFrame picture;
            ASSERT_TRUE(Tool::CaptureWindow(view, &picture));
            frames.push_back(FlipFrame{{AppTest::CubeRightOfSphere(picture)},
                                       MainModuleCount("flip_posted"),
                                       MainModuleCount("flip_arrived")});
        }
    }
    ASSERT_FALSE(frames.empty());
    for (const FlipFrame& frame : frames) {
        SCOPED_TRACE("step " + std::to_string(frame.posted));
        ASSERT_GT(frame.posted, 0);
        // Each step sends one; the one of this frame's step arrives in the next frame.
        EXPECT_EQ(frame.posted - 1, frame.arrived);
        if (frame.arrived == 0) {
            continue;
        }
        // Right of the sphere after an odd number of flips, left after an even one, in every
        // picture of the frame.
        const double sign = frame.arrived % 2 == 1 ? 1.0 : -1.0;
        for (double side : frame.sides) {
            EXPECT_GT(sign * side, 5.0) << side;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sends, HmdPostedMessageTest, ::testing::ValuesIn(kSendCases),
                         [](const ::testing::TestParamInfo<SendCase>& info) {
                             return std::string(info.param.name);
                         });
