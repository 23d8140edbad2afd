#pragma once

#include "foundation/Timer.h"

#include <cstdint>

namespace Tovra {
namespace Time {

// Where the system clock gets its readings: the monotonic counter of the machine, or a fake in tests.
class SystemCounter {
public:
    virtual ~SystemCounter() = default;
    // Counts per second of the high-resolution counter; false when the machine has none.
    virtual bool QueryFrequency(int64_t& frequency) = 0;
    virtual int64_t ReadCounter() = 0;
    // The coarse millisecond count used when there is no high-resolution counter; it wraps at 32 bits.
    virtual uint32_t ReadMilliseconds() = 0;
};

// The process clock. Readings count from the counter's own origin, so users take differences.
class SystemTime : public Timer {
public:
    // With restartPending, the next reading becomes the new zero.
    explicit SystemTime(bool restartPending = false) : restartPending(restartPending) {}

    // The one clock of the process.
    static SystemTime* Instance();

    double GetTime() override { return GetSeconds(); }
    double GetSeconds();

    // Replaces the counter behind every SystemTime (null restores the machine's); the frequency is
    // queried again on the next reading. The counter is borrowed and must outlive its use.
    static void SetCounter(SystemCounter* counter);
    // False while a replacement counter stands in for the machine's (a fixed-step or test clock).
    static bool ReadsMachineCounter();

private:
    bool restartPending;
    int64_t startCount = 0;
};

}  // namespace Time
}  // namespace Tovra
