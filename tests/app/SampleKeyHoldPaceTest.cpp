// Keys of the main window's accelerator table held two seconds in the sample, the events handed to
// the window as a held key sends them (the first press, then repeats at the system's rate after its
// delay, each turned into a command) at the pace a frame of the row takes: every event made while
// a frame draws is handled before the next frame's step. The World steps once in every frame drawn,
// the scripts' Update runs in every frame, and the commands neither step the World nor draw a frame
// of their own; in the forward renderer and under RenderPBR 1. The frame's cost is a number of the
// row, not the machine's pace: the timer is stopped and each frame is one tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainModuleCount.h"
#include "SamplePacedRun.h"
#include "Sources/GuiGlobals.h"
#include "app/MainFrame.h"
#include "app/ToolRenderWindow.h"
#include "platform/win/InputInjection.h"

using namespace Tovra;
using AppTest::MainModuleCount;

namespace {

constexpr double kHeldSeconds = 2.0;
// A held key's repeats, as the display server sends them by default.
constexpr double kRepeatDelay = 0.66;
constexpr double kRepeatPeriod = 0.04;

// Counters the sample's Spin.py is given: its Updates and the key events that reach it.
const char kKeyHoldCounters[] = "spin_updates = 0\nspin_key_downs = 0\nspin_key_ups = 0\n";
const char kKeyHoldCountUpdate[] = "        global spin_updates\n        spin_updates += 1\n";
const char kCountKeys[] =
    "        global spin_key_downs, spin_key_ups\n"
    "        spin_key_downs += name == 'KeyDown'\n"
    "        spin_key_ups += name == 'KeyUp'\n";

struct HeldKey {
    const char* name;
    const char* modifier;  // the display's key name of the modifier held first, or null
    const char* key;
};

const HeldKey kHeldKeys[] = {{"Ctrl+C", "Left Ctrl", "C"},
                             {"Ctrl+V", "Left Ctrl", "V"},
                             {"Ctrl+X", "Left Ctrl", "X"},
                             {"Ctrl+Z", "Left Ctrl", "Z"},
                             {"F6", nullptr, "F6"}};

struct KeyEvent {
    double at;
    const char* key;
    bool down;
    bool repeat;
};

// The modifier goes down 0.2 s before the key and up 0.1 s after it; only the key repeats.
std::vector<KeyEvent> HoldEvents(const HeldKey& held) {
    std::vector<KeyEvent> events;
    if (held.modifier) {
        events.push_back({0.0, held.modifier, true, false});
    }
    const double pressed = 0.2;
    events.push_back({pressed, held.key, true, false});
    for (double at = pressed + kRepeatDelay; at < pressed + kHeldSeconds; at += kRepeatPeriod) {
        events.push_back({at, held.key, true, true});
    }
    events.push_back({pressed + kHeldSeconds, held.key, false, false});
    if (held.modifier) {
        events.push_back({pressed + kHeldSeconds + 0.1, held.modifier, false, false});
    }
    return events;
}

using SampleKeyHoldPaceTest = AppTest::SamplePacedTest;

}  // namespace

TEST_P(SampleKeyHoldPaceTest, TheWorldStepsOnceInEveryFrameWhileAnAcceleratorKeyIsHeld) {
    const AppTest::PacedRenderer& renderer = GetParam();
    ASSERT_TRUE(StartCounted(kKeyHoldCounters, kKeyHoldCountUpdate, kCountKeys));
    const Win::WindowHandle window = sample.view->Win::Window::GetHandle();

    for (const HeldKey& held : kHeldKeys) {
        SCOPED_TRACE(held.name);
        const std::vector<KeyEvent> events = HoldEvents(held);
        const long updatesAtStart = MainModuleCount("spin_updates");
        const long downsAtStart = MainModuleCount("spin_key_downs");
        const long upsAtStart = MainModuleCount("spin_key_ups");
        const int32_t stepsAtStart = Gui::EGuiGlobals::GetFrame();
        const uint64_t presentsAtStart = sample.Presents();
        size_t handed = 0;
        int frames = 0;
        for (; handed < events.size(); ++frames) {
            SCOPED_TRACE("frame " + std::to_string(frames + 1));
            const double frameStart = frames * renderer.frameSeconds;
            const long updatesBefore = MainModuleCount("spin_updates");
            const int32_t stepsBefore = Gui::EGuiGlobals::GetFrame();
            const uint64_t presentsBefore = sample.Presents();
            for (; handed < events.size() && events[handed].at < frameStart; ++handed) {
                const KeyEvent& e = events[handed];
                ASSERT_TRUE(Win::InjectKey(window, e.key, e.down, e.repeat));
            }
            AppTest::PumpMessages();
            EXPECT_EQ(stepsBefore, Gui::EGuiGlobals::GetFrame()) << "a key steps no World";
            EXPECT_EQ(presentsBefore, sample.Presents()) << "a key draws no frame";
            sample.run.Tick();
            EXPECT_EQ(stepsBefore + 1, Gui::EGuiGlobals::GetFrame()) << "the World steps in every frame";
            EXPECT_EQ(updatesBefore + 1, MainModuleCount("spin_updates"))
                << "the scripts' Update runs in every frame";
            EXPECT_EQ(presentsBefore + 1, sample.Presents());
        }
        EXPECT_GE(frames * renderer.frameSeconds, kHeldSeconds);
        EXPECT_EQ(frames, Gui::EGuiGlobals::GetFrame() - stepsAtStart) << "one World step per frame drawn";
        EXPECT_EQ(static_cast<uint64_t>(frames), sample.Presents() - presentsAtStart);
        EXPECT_EQ(frames, MainModuleCount("spin_updates") - updatesAtStart);
        // The table takes every press and repeat of the key (the modifier alone sends nothing); its
        // release still reaches the scripts.
        EXPECT_EQ(0, MainModuleCount("spin_key_downs") - downsAtStart);
        EXPECT_EQ(1, MainModuleCount("spin_key_ups") - upsAtStart);
    }

    // The main frame's own wheel message (the picture covers the frame, so the pointer reaches it only
    // past the picture's edge) draws no frame either.
    Tool::CMainFrame* mainFrame = sample.run.App().GetMainFrame();
    ASSERT_NE(mainFrame, nullptr);
    const int32_t stepsBefore = Gui::EGuiGlobals::GetFrame();
    const uint64_t presentsBefore = sample.Presents();
    mainFrame->SendMessage(Win::Msg::MouseWheel, static_cast<uintptr_t>(Win::WheelDelta) << 16, 0);
    EXPECT_EQ(stepsBefore, Gui::EGuiGlobals::GetFrame());
    EXPECT_EQ(presentsBefore, sample.Presents()) << "a wheel turn draws no frame";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SampleKeyHoldPaceTest,
                         ::testing::Values(AppTest::PacedRenderer{"Forward", false, 0.1},
                                           AppTest::PacedRenderer{"RenderPBR1", true, 0.5}),
                         AppTest::PacedRendererName);
