/*
 * Turns counter readings into seconds for every SystemTime object. The counter and its frequency
 * are shared at file level, while each object keeps only its own zero point. The frequency is
 * queried on the first reading and again after SetCounter, so later readings skip that step.
 */
#include "foundation/SystemTime.h"

#include <time.h>

namespace Tovra {
namespace Time {
namespace {

class MonotonicCounter : public SystemCounter {
public:
    bool QueryFrequency(int64_t& frequency) override {
        timespec resolution;
        if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
            return false;
        }
        frequency = 1000000000;
        return true;
    }
    int64_t ReadCounter() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    uint32_t ReadMilliseconds() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        // The seconds are widened to 64 bits before the multiplication, and the outer cast then
        // keeps the low 32 bits.
        return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
    }
};

MonotonicCounter machineCounter;
SystemCounter* counter = &machineCounter;

// Shared by every SystemTime; queried once, read on the UI thread only.
bool frequencyQueried = false;
bool hasHighResolutionCounter = false;
int64_t frequency = 0;

}  // namespace

SystemTime* SystemTime::Instance() {
    static SystemTime instance;
    return &instance;
}

void SystemTime::SetCounter(SystemCounter* replacement) {
    counter = replacement ? replacement : &machineCounter;
    frequencyQueried = false;
}

bool SystemTime::ReadsMachineCounter() {
    return counter == &machineCounter;
}

double SystemTime::GetSeconds() {
    if (!frequencyQueried) {
        // A counter that reports success with a frequency of 0 still takes the millisecond path,
        // which keeps the division below from dividing by zero.
        hasHighResolutionCounter = counter->QueryFrequency(frequency) && frequency > 0;
        frequencyQueried = true;
    }
    if (hasHighResolutionCounter) {
        const int64_t c = counter->ReadCounter();
        if (restartPending) {
            startCount = c;
            restartPending = false;
        }
        // Subtracting as integers first keeps full precision: 1500000000 counts at a frequency of
        // 1000000000 give 1.5.
        return static_cast<double>(c - startCount) / static_cast<double>(frequency);
    }
    if (restartPending) {
        startCount = counter->ReadMilliseconds();
        restartPending = false;
    }
    const int64_t milliseconds = counter->ReadMilliseconds();
    return static_cast<double>(milliseconds - startCount) * 0.001;
}

}  // namespace Time
}  // namespace Tovra
