#include "foundation/SubTimer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Debugger.h"

namespace Tovra {
namespace Time {

SubTimer::SubTimer(Timer* parent_) : parent(parent_), start(ParentTime()) {}

double SubTimer::GetTime() {
    if (!parent) {
        return 0.0;
    }
    return (parent->GetTime() - start) * speed + offset;
}

double SubTimer::GetFrameTime() {
    if (!parent) {
        return 0.0;
    }
    return parent->GetFrameTime() * speed;
}

void SubTimer::Reset() {
    if (!parent) {
        return;
    }
    start = parent->GetTime();
    offset = 0.0;
}

void SubTimer::SetSpeed(double value) {
    offset = GetTime();
    start = ParentTime();
    // A speed that is not a finite number stops the clock like a negative one: kept, it would make
    // every later reading (and every later re-basing) NaN or infinite for good. A huge finite one
    // is held at kMaxSpeed: a clock driven to 1e36 seconds cannot advance by a frame any more,
    // whatever speed is set afterwards. A script that sets it each frame is told once.
    if (std::isfinite(value) && value > kMaxSpeed && speed != kMaxSpeed) {
        Debugger::Log("A clock speed of %g runs at %.0f, the highest a clock keeps", value, kMaxSpeed);
    }
    if (!std::isfinite(value) && speed != 0.0) {
        Debugger::Log("A clock speed of %g is not a finite number: the clock stops at %g seconds", value,
                      offset);
    }
    speed = (!std::isfinite(value) || value < 0.0) ? 0.0 : std::min(value, kMaxSpeed);
}

void SubTimer::Stop() {
    if (speed != 0.0) {
        pausedSpeed = speed;
        SetSpeed(0.0);
    }
}

void SubTimer::Start() {
    // The kept speed stays: a clock stopped later by a speed of 0 resumes at it too.
    if (speed == 0.0 && pausedSpeed != 0.0) {
        SetSpeed(pausedSpeed);
    }
}

}  // namespace Time
}  // namespace Tovra
