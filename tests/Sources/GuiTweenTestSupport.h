#pragma once
// A World whose clock moves only when the test says so, with the GUI following that World, and a
// tween that records the eased values it is handed.
#include <cstdint>
#include <vector>

#include "Scene/WorldTestSupport.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiTweener.h"
#include "foundation/SystemTime.h"

namespace GuiTweenTest {

// Milliseconds that move only when the test says so.
class SteppedCounter : public Tovra::Time::SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return counter; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(counter); }
    int64_t counter = 10000;
};

struct Sampled {
    float value;
    bool finished;
};

class RecordingTween : public Tovra::Gui::EGuiTweener {
public:
    void ApplySample(float value, bool finished) override { samples.push_back({value, finished}); }
    std::vector<Sampled> samples;
};

// The stepped clock is installed before the World is made, so the World's timer reads it.
class SteppedClock {
public:
    SteppedClock() { Tovra::Time::SystemTime::SetCounter(&counter); }
    ~SteppedClock() { Tovra::Time::SystemTime::SetCounter(nullptr); }
    SteppedCounter counter;
};

class TweenScene {
public:
    TweenScene() {
        Tovra::Gui::EGuiGlobals::Reset();
        Tovra::Gui::EGuiModuleInit();
        Tovra::Gui::EGuiGlobals::SetWorld(scene.world);
    }
    ~TweenScene() {
        scene.root->RemoveAllChildren();
        Tovra::Gui::EGuiGlobals::Reset();
    }
    // Moves the clock on and runs one World update: its members, GUI objects among them.
    void Frame(int milliseconds) {
        clock.counter.counter += milliseconds;
        Tovra::Gui::EGuiGlobals::AdvanceFrame();
        scene.world->Update();
    }

    SteppedClock clock;
    WorldTest::WorldScene scene;
};

}  // namespace GuiTweenTest
