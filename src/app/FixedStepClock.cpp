/*
 * Supplies SystemTime with a counter computed as frames times a fixed step in nanoseconds, so time
 * stands still between calls to Advance.
 */
#include "app/FixedStepClock.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Debugger.h"

namespace Tovra {
namespace Tool {

namespace {
constexpr double kDefaultFrameStep = 1.0 / 60.0;
constexpr double kLongestFrameStep = 10.0;
constexpr int64_t kCountsPerSecond = 1000000000;
}  // namespace

// Rounds to whole nanoseconds once, so readings stay exact multiples: 1/60 s becomes 16666667.
FixedStepClock::FixedStepClock(double stepSeconds)
    : stepNanoseconds(static_cast<int64_t>(std::llround(stepSeconds * kCountsPerSecond))) {}

FixedStepClock::~FixedStepClock() {
    // A clock that was never installed must not remove another counter.
    if (installed) {
        Time::SystemTime::SetCounter(nullptr);
    }
}

void FixedStepClock::Install() {
    Time::SystemTime::SetCounter(this);
    installed = true;
}

bool FixedStepClock::QueryFrequency(int64_t& frequency) {
    frequency = kCountsPerSecond;
    return true;
}

int64_t FixedStepClock::ReadCounter() {
    return frames * stepNanoseconds;
}

uint32_t FixedStepClock::ReadMilliseconds() {
    // Drops the fraction: three frames of 16666667 ns give 50 ms.
    return static_cast<uint32_t>(ReadCounter() / 1000000);
}

double FixedStepClock::StepFromEnvironment() {
    const char* text = std::getenv("VISTALEAF_FRAME_STEP");
    if (!text || !*text) {
        return kDefaultFrameStep;
    }
    char* end = nullptr;
    const double step = std::strtod(text, &end);
    // Rejects text without a number, trailing characters as in "0.02s", and NaN, which fails the >
    // 0.0 test.
    if (end == text || *end != '\0' || !(step > 0.0) || step > kLongestFrameStep) {
        Debugger::Log("VISTALEAF_FRAME_STEP=%s is not a step in seconds (above 0, at most 10): using 1/60.",
                      text);
        return kDefaultFrameStep;
    }
    return step;
}

}  // namespace Tool
}  // namespace Tovra
