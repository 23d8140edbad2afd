#pragma once
// The process clock for runs without a user (VISTALEAF_FRAMES): instead of the
// wall clock it reads a counter that advances by a fixed step per frame, so
// animations and scripts see the same times on every run and a captured frame
// does not depend on the machine's speed.
#include <cstdint>

#include "foundation/SystemTime.h"

namespace Tovra {
namespace Tool {

class FixedStepClock : public Time::SystemCounter {
public:
    // stepSeconds per Advance; readings start at 0.
    explicit FixedStepClock(double stepSeconds);
    ~FixedStepClock() override;
    FixedStepClock(const FixedStepClock&) = delete;
    FixedStepClock& operator=(const FixedStepClock&) = delete;

    // Puts this clock behind every SystemTime until it is destroyed.
    void Install();
    // One frame later.
    void Advance() { ++frames; }

    bool QueryFrequency(int64_t& frequency) override;
    int64_t ReadCounter() override;
    uint32_t ReadMilliseconds() override;

    // The step from VISTALEAF_FRAME_STEP (seconds, above 0 and at most 10), else 1/60.
    static double StepFromEnvironment();

private:
    int64_t stepNanoseconds;
    int64_t frames = 0;
    bool installed = false;
};

}  // namespace Tool
}  // namespace Tovra
