#pragma once
// A process clock that stands still until the test moves it, in milliseconds: while it lives it is
// behind every SystemTime, as the fixed-step clock of a frame-limited run is.
#include <cstdint>

#include "foundation/SystemTime.h"

namespace TestSupport {

class ManualSystemCounter : public Tovra::Time::SystemCounter {
public:
    explicit ManualSystemCounter(int64_t startMilliseconds) : milliseconds(startMilliseconds) {
        Tovra::Time::SystemTime::SetCounter(this);
    }
    ~ManualSystemCounter() override { Tovra::Time::SystemTime::SetCounter(nullptr); }
    ManualSystemCounter(const ManualSystemCounter&) = delete;
    ManualSystemCounter& operator=(const ManualSystemCounter&) = delete;

    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return milliseconds; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(milliseconds); }

    int64_t milliseconds;
};

}  // namespace TestSupport
