// Clicks on the sample's button at the pace a user makes them, whatever a frame costs: six clicks
// whose events all come before one frame, and six clicks 0.38 s apart (pressed 0.15 s) handed to
// the window the way a slow frame hands them (every event made while a frame draws is handled
// before the next frame's step), in the forward renderer and under RenderPBR 1. Each click fires
// one "Button_OnClick", the scripts' Update runs once in every frame meanwhile, and the window's
// button handlers neither step the World nor draw a frame of their own. The frame's cost is a
// number of the row, not the machine's pace: the timer is stopped and each frame is one tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MainModuleCount.h"
#include "SampleFrameChecks.h"
#include "SamplePacedRun.h"
#include "app/ToolRenderWindow.h"
#include "platform/win/InputInjection.h"

using namespace Tovra;
using AppTest::MainModuleCount;

namespace {

constexpr int kPacedClicks = 6;
constexpr double kPacedPressHeld = 0.15;

// Counters the sample's Spin.py is given: its Updates, the clicks it gets, and the window's
// named button events.
const char kCounters[] = "spin_updates = 0\nspin_clicks = 0\nspin_downs = 0\nspin_ups = 0\n";
const char kCountUpdate[] = "        global spin_updates\n        spin_updates += 1\n";
const char kCountMessage[] =
    "        global spin_clicks, spin_downs, spin_ups\n"
    "        spin_clicks += name == 'Button_OnClick'\n"
    "        spin_downs += name == 'LButtonDown'\n"
    "        spin_ups += name == 'LButtonUp'\n";

// One press or release at a time after the first press, in seconds.
struct ButtonEvent {
    double at;
    bool down;
};

// How the clicks come: frameSeconds 0 hands every event to the window before one frame.
struct ClickPace {
    const char* name;
    double frameSeconds;
    double spacing;  // from one press to the next
};

using SampleGuiClickPaceTest = AppTest::SamplePacedTest;

}  // namespace

TEST_P(SampleGuiClickPaceTest, EachClickFiresOnceAndTheScriptsStepEveryFrame) {
    const AppTest::PacedRenderer& renderer = GetParam();
    ASSERT_TRUE(StartCounted(kCounters, kCountUpdate, kCountMessage));
    Tool::CapturedFrame before;
    ASSERT_TRUE(sample.Capture(&before));
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(before);
    ASSERT_GT(face.pixels, 200) << "the button is drawn";
    const int x = face.CentreX(), y = face.CentreY();
    const Win::WindowHandle window = sample.view->Win::Window::GetHandle();

    const ClickPace paces[] = {{"all before one frame", 0.0, 0.0},
                               {"0.38 s apart", renderer.frameSeconds, 0.38}};
    for (const ClickPace& pace : paces) {
        SCOPED_TRACE(pace.name);
        std::vector<ButtonEvent> events;
        for (int click = 0; click < kPacedClicks; ++click) {
            events.push_back({click * pace.spacing, true});
            events.push_back({click * pace.spacing + kPacedPressHeld, false});
        }
        const long clicksBefore = MainModuleCount("spin_clicks");
        const long downsBefore = MainModuleCount("spin_downs");
        const long upsBefore = MainModuleCount("spin_ups");
        size_t handed = 0;
        // The events made while frame n draws are handled before frame n + 1 steps; then the
        // clicks left waiting are taken two frames a click, a press and its release.
        const int eventFrames =
            pace.frameSeconds > 0.0 ? static_cast<int>(events.back().at / pace.frameSeconds) + 2 : 1;
        const int frameLimit = eventFrames + 2 * kPacedClicks + 1;
        int frames = 0;
        for (; frames < frameLimit &&
               (handed < events.size() || MainModuleCount("spin_clicks") - clicksBefore < kPacedClicks);
             ++frames) {
            SCOPED_TRACE("frame " + std::to_string(frames + 1));
            const double frameStart = frames * pace.frameSeconds;
            const long updatesBefore = MainModuleCount("spin_updates");
            const uint64_t presentsBefore = sample.Presents();
            for (; handed < events.size() && (pace.frameSeconds == 0.0 || events[handed].at < frameStart);
                 ++handed) {
                ASSERT_TRUE(
                    Win::InjectMouseButton(window, Win::MouseButton::Left, events[handed].down, x, y, 1));
            }
            AppTest::PumpMessages();
            EXPECT_EQ(updatesBefore, MainModuleCount("spin_updates")) << "a click steps no World";
            EXPECT_EQ(presentsBefore, sample.Presents()) << "a click draws no frame";
            sample.run.Tick();
            EXPECT_EQ(updatesBefore + 1, MainModuleCount("spin_updates"))
                << "the scripts' Update runs in every frame";
            EXPECT_EQ(presentsBefore + 1, sample.Presents());
        }
        EXPECT_EQ(handed, events.size());
        EXPECT_EQ(kPacedClicks, MainModuleCount("spin_clicks") - clicksBefore)
            << "after " << frames << " frames";
        // The scripts get the window's named events at once, one for each press and release.
        EXPECT_EQ(kPacedClicks, MainModuleCount("spin_downs") - downsBefore);
        EXPECT_EQ(kPacedClicks, MainModuleCount("spin_ups") - upsBefore);
    }
}

// What a frame costs in the paced row: a slow forward frame, where a press and its release, or a
// release and the next press, often fall into one frame, and a deferred one on the software
// rasteriser, in which all six clicks fall.
INSTANTIATE_TEST_SUITE_P(Renderers, SampleGuiClickPaceTest,
                         ::testing::Values(AppTest::PacedRenderer{"Forward", false, 0.3},
                                           AppTest::PacedRenderer{"RenderPBR1", true, 2.0}),
                         AppTest::PacedRendererName);
