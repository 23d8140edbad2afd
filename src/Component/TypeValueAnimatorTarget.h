#pragma once

#include <cstdint>

namespace Tovra {
namespace Component {

class TypeBase;
class TypeValueAnimator;

// One running animation of a value object. The value owns it; the animator advances it.
class TypeValueAnimatorInterface {
public:
    explicit TypeValueAnimatorInterface(TypeBase* animatedValue);
    // Leaves the animator.
    virtual ~TypeValueAnimatorInterface();
    TypeValueAnimatorInterface(const TypeValueAnimatorInterface&) = delete;
    TypeValueAnimatorInterface& operator=(const TypeValueAnimatorInterface&) = delete;

    // Advances by a time step in seconds; answers true when the target has finished.
    virtual bool Update(double step) = 0;
    virtual double GetDuration() const = 0;

    // Joins an animator (leaving the one it was in); false when it was a member already.
    bool Join(TypeValueAnimator* target);
    bool Leave();
    TypeValueAnimator* GetAnimator() const { return animator; }

    TypeBase* value;
    int channelMask;
    double elapsed;
    float start[4];
    bool slerp;
    double speed;
    bool active;
    bool loop;

private:
    friend class TypeValueAnimator;
    TypeValueAnimator* animator;
    uint64_t startNumber;  // DataCollection::NextCreationNumber when it joined: its turn in the animator
};

// Blends from the start channels to the end channels over a duration through an easing curve.
class TypeValueAnimatorTarget : public TypeValueAnimatorInterface {
public:
    explicit TypeValueAnimatorTarget(TypeBase* animatedValue);

    bool Update(double step) override;
    double GetDuration() const override { return duration; }

    int easeType;
    double duration;
    float end[4];

protected:
    // Writes the blend at a fraction of 0..1 into the value.
    void Apply(double fraction);
};

// Waits for a delay before it blends; duration holds delay plus blend time.
class TypeValueAnimatorDelayTarget : public TypeValueAnimatorTarget {
public:
    explicit TypeValueAnimatorDelayTarget(TypeBase* animatedValue);

    bool Update(double step) override;

    double delay;
};

}  // namespace Component
}  // namespace Tovra
