#pragma once

namespace Tovra {
namespace Time {

// A clock reading seconds as doubles. Clocks chain: a sub-timer reads its parent.
class Timer {
public:
    virtual ~Timer() = default;
    // The clock's current time in seconds.
    virtual double GetTime() = 0;
    // The duration of the latest frame as this clock sees it; a plain clock has no frames.
    virtual double GetFrameTime() { return 0.0; }
};

}  // namespace Time
}  // namespace Tovra
