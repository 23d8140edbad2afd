/*
 * Measures each frame as the parent time since the previous step times the speed, then moves the
 * starting mark forward.
 */
#include "foundation/FrameTimer.h"

namespace Tovra {
namespace Time {

FrameTimer::FrameTimer(Timer* parent) : SubTimer(parent), lastParentTime(start) {}

void FrameTimer::Reset() {
    SubTimer::Reset();
    frameTime = 0.0;
}

void FrameTimer::StepFrame() {
    const double now = ParentTime();
    frameTime = (now - lastParentTime) * speed;
    lastParentTime = now;
}

}  // namespace Time
}  // namespace Tovra
