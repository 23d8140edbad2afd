#pragma once

#include "foundation/Timer.h"

namespace Tovra {
namespace Time {

// A clock on a parent clock, running at its own speed from its own offset, so that a scene or an
// animation can be slowed, stopped or sped up without touching the others. The parent is borrowed and
// must outlive this clock.
class SubTimer : public Timer {
public:
    // A million times its parent. Near 1e14 seconds a frame's 60th of a second no longer moves a
    // double; at this speed the clock needs three years to get there (a day of running reads
    // 8.6e10 seconds, where a frame still counts to within 2e-5 seconds).
    static constexpr double kMaxSpeed = 1.0e6;

    // Speed 1 from offset 0, starting at the parent's current time.
    explicit SubTimer(Timer* parent = nullptr);

    // (parent time - start) * speed + offset; 0 without a parent.
    double GetTime() override;
    // The parent's frame time scaled by the speed; 0 without a parent.
    double GetFrameTime() override;
    // Restarts the clock at 0 from the parent's current time.
    virtual void Reset();

    // Re-bases at the current time so the clock continues without a jump; a negative speed stops it,
    // a speed above kMaxSpeed runs at kMaxSpeed, told in one line unless the clock already runs there;
    // one that is not a finite number stops it, told in one line unless the clock already stands.
    void SetSpeed(double value);
    // Keeps the running speed and stops the clock; does nothing when it is already stopped.
    void Stop();
    // Resumes at the kept speed when the clock is stopped, however it was stopped.
    void Start();

    Timer* GetParent() const { return parent; }
    double GetStart() const { return start; }
    double GetOffset() const { return offset; }
    double GetSpeed() const { return speed; }
    double GetPausedSpeed() const { return pausedSpeed; }
    void SetPausedSpeed(double value) { pausedSpeed = value; }

protected:
    double ParentTime() const { return parent ? parent->GetTime() : 0.0; }

    Timer* parent;
    double start;
    double offset = 0.0;
    double speed = 1.0;
    double pausedSpeed = 1.0;
};

}  // namespace Time
}  // namespace Tovra
