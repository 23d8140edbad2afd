#pragma once

#include "foundation/SubTimer.h"

namespace Tovra {
namespace Time {

// The sub-timer of a scene that also remembers the scaled duration of its latest frame.
class FrameTimer : public SubTimer {
public:
    explicit FrameTimer(Timer* parent = nullptr);

    double GetFrameTime() override { return frameTime; }
    // As SubTimer::Reset, and the frame time reads 0 until the next frame step.
    void Reset() override;

    // The frame step, once per update by the clock's owner: the parent's time since the previous step,
    // scaled by the speed, becomes the frame time.
    void StepFrame();

    double GetLastParentTime() const { return lastParentTime; }

private:
    double frameTime = 0.0;
    double lastParentTime;
};

}  // namespace Time
}  // namespace Tovra
