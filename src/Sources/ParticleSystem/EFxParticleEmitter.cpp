/*
 * Works out how many particles an emitter releases per step and gives each its colour, direction,
 * speed and lifetime. CountConstantEmissions yields the count and runs the timers that switch the
 * emitter on and off; FinishParticle calls the generators for a single particle. Settings are read
 * from the system's Emitter group at the moment of use, while the fraction, the countdowns and the
 * position stay in the emitter. Random draws come from one shared sequence, so moving or adding a
 * draw changes the values that later ones receive.
 */
#include "Sources/ParticleSystem/EFxParticleEmitter.h"

#include <cmath>
#include <cstring>

#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/Random.h"

namespace Tovra {
namespace Particle {

using Math3D::Color;
using Math3D::Vector3;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to an identical NaN, which decides
// whether RestartTimers takes a draw.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// a + r·(b − a), drawing r only when the bounds differ.
float EmitterRange(float a, float b) {
    // The bounds may come in either order: 5 and 2 with a draw of 0.5 give 3.5.
    return a == b ? a : a + Random::Unit() * (b - a);
}

Vector3 Normalised(Vector3 v) {
    v.Normalize();
    return v;
}

// v turned by angle about the unit axis, right-handed (Rodrigues' formula): what the matrix of the
// axis-angle quaternion does to v, without building either. A zero axis turns nothing, as its
// quaternion does.
Vector3 TurnedAbout(const Vector3& v, const Vector3& axis, float angle) {
    // Without this exit the formula would leave only v * c, and a quarter turn would shrink v to
    // almost nothing.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        return v;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The share of v along the axis, which the turn must preserve. For axis (0,0,1), v (1,0,0) and
    // a quarter turn it is 0, and the result is (0,1,0).
    const float along = (axis.x * v.x + axis.y * v.y + axis.z * v.z) * (1.0f - c);
    return Vector3(v.x * c + (axis.y * v.z - axis.z * v.y) * s + axis.x * along,
                   v.y * c + (axis.z * v.x - axis.x * v.z) * s + axis.y * along,
                   v.z * c + (axis.x * v.y - axis.y * v.x) * s + axis.z * along);
}

}  // namespace

EFxParticleEmitter::EFxParticleEmitter(EFxParticleSystem* owningSystem, int index)
    : system(owningSystem), typeIndex(index) {}

EFxParticleEmitter::~EFxParticleEmitter() {}

void EFxParticleEmitter::InitParticle(EFxParticle& particle) {
    particle.ownDimensions = false;
}

void EFxParticleEmitter::FinishParticle(EFxParticle& particle, const Vector3& bornAt) {
    GenerateEmissionColor(particle.color);
    Vector3 direction;
    GenerateEmissionDirection(bornAt, direction);
    // Scales in place, so it has to follow the direction; from here on the vector stored in the
    // particle carries the speed as its length.
    GenerateEmissionVelocity(direction);
    particle.direction = direction;
    const float lifetime = GenerateEmissionTTL();
    particle.timeToLive = lifetime;
    particle.totalTimeToLive = lifetime;
}

void EFxParticleEmitter::GenerateEmissionDirection(const Vector3& position, Vector3& direction) {
    const float angle = system->emitterGroup.angle.value;
    if (useDirectionReference) {
        Vector3 away(position.x - directionReference.x, position.y - directionReference.y,
                     position.z - directionReference.z);
        away.Normalize();
        // The spread is drawn before the call and the plane inside it. The zero up makes
        // RandomDeviant derive a perpendicular from `away`, since VectorUp belongs to the group's
        // direction.
        direction = angle == 0.0f ? away : RandomDeviant(away, Random::Unit() * angle, Vector3());
        return;
    }
    if (angle == 0.0f) {
        // Taken as it stands, without normalising: a group direction of (0,0,2) with a speed of 3
        // moves the particle at 6.
        direction = system->emitterGroup.direction.value;
        return;
    }
    EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    const float spread = Random::Unit() * angle;
    const Vector3 current = group.direction.value;
    // Uses VectorUp before the code below resets it, so an up vector set from outside serves one
    // deviated particle and is then replaced.
    direction = RandomDeviant(current, spread, group.vectorUp.value);
    // Puts VectorUp back to the direction's perpendicular: the next particle's plane turns about it.
    if (settled.valid && current == settled.direction && group.vectorUp.value == settled.up &&
        group.areaSize.value == settled.areaSize) {
        return;
    }
    // A virtual call, so area emitters also rebuild their axes; that is why the area size takes
    // part in the check above.
    SetDirection(current);
    // Must be read after SetDirection, so that the normalised values are remembered and the next
    // particle can match them.
    settled = SettledDirection{true, group.direction.value, group.vectorUp.value, group.areaSize.value};
}

void EFxParticleEmitter::GenerateEmissionVelocity(Vector3& vector) {
    const float speed =
        EmitterRange(system->emitterGroup.minSpeed.value, system->emitterGroup.maxSpeed.value);
    vector.ScaleAssign(speed);
}

float EFxParticleEmitter::GenerateEmissionTTL() {
    return EmitterRange(system->emitterGroup.minTTL.value, system->emitterGroup.maxTTL.value);
}

void EFxParticleEmitter::GenerateEmissionColor(Color& color) {
    const Color start = system->emitterGroup.colorRangeStart.value;
    const Color end = system->emitterGroup.colorRangeEnd.value;
    if (start == end) {
        color = start;
        return;
    }
    // One draw per channel, red first, even for a channel whose ends agree.
    const float red = start.r + Random::Unit() * (end.r - start.r);
    const float green = start.g + Random::Unit() * (end.g - start.g);
    const float blue = start.b + Random::Unit() * (end.b - start.b);
    const float alpha = start.a + Random::Unit() * (end.a - start.a);
    // The draws stand in separate statements because the evaluation order of constructor arguments
    // is unspecified; drawn inside this call, the channels could trade values.
    color = Color(red, green, blue, alpha);
}

// With Rate 5 and steps of 0.5, the first step wants 2.5, returns 2 and carries 0.5; the second
// wants 3.0, returns 3 and carries nothing. The carried fraction survives while the emitter is
// off.
uint16_t EFxParticleEmitter::CountConstantEmissions(float elapsed) {
    EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    if (group.enabled.value) {
        const float wanted = group.rate.value * elapsed + emissionRemainder;
        // The count wraps at 16 bits and the remainder keeps what it cut; a value that is no number
        // (an infinite Rate) asks for nothing and leaves nothing to carry. A Rate of 0 or less
        // emits nothing: a negative count would otherwise wrap to a burst of the whole pool.
        uint16_t count = 0;
        // Written as a negation so that a NaN Rate also ends here.
        if (!(group.rate.value > 0.0f)) {
            emissionRemainder = 0.0f;
        } else if (std::isfinite(wanted)) {
            // Reduced in double before the cast, as converting an out-of-range value to uint16_t
            // is undefined. For example, 65538.5 gives 2 and carries 65536.5.
            double whole = std::fmod(std::trunc(static_cast<double>(wanted)), 65536.0);
            if (whole < 0.0) {
                whole += 65536.0;
            }
            count = static_cast<uint16_t>(whole);
            emissionRemainder = wanted - static_cast<float>(count);
        } else {
            emissionRemainder = 0.0f;
        }
        // A DurationMax of 0 means no time limit. When the time runs out, SetEnabled also starts
        // the repeat delay, and the count already worked out for this step is still returned.
        if (group.durationMax.value != 0.0f) {
            remainingDuration -= elapsed;
            if (remainingDuration <= 0.0f) {
                SetEnabled(false);
            }
        }
        return count;
    }
    // Both countdowns run while the emitter is off, and whichever ends first switches it on. That
    // step still returns 0, so emission begins with the next one.
    if (group.repeatDelayMax.value != 0.0f) {
        remainingRepeatDelay -= elapsed;
        if (remainingRepeatDelay <= 0.0f) {
            SetEnabled(true);
        }
    }
    if (group.startTime.value != 0.0f) {
        // Counts down in the group itself, so the setting is used up. It ends at exactly 0, which
        // keeps it from starting the emitter again after a later switch-off.
        group.startTime.value -= elapsed;
        if (group.startTime.value <= 0.0f) {
            SetEnabled(true);
            group.startTime.value = 0.0f;
        }
    }
    return 0;
}

void EFxParticleEmitter::SetPosition(const Vector3& newPosition) {
    emitterPosition = newPosition;
}

void EFxParticleEmitter::SetDirection(const Vector3& newDirection) {
    EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    group.direction.value = Normalised(newDirection);
    // Derived from the direction just stored, so the order matters. This discards an earlier
    // SetUpVector, which therefore has to come after SetDirection.
    group.vectorUp.value = Normalised(Perpendicular(group.direction.value));
}

void EFxParticleEmitter::SetUpVector(const Vector3& up) {
    system->emitterGroup.vectorUp.value = Normalised(up);
}

void EFxParticleEmitter::SetDirectionReference(const Vector3& point, bool use) {
    directionReference = point;
    useDirectionReference = use;
}

bool EFxParticleEmitter::UsesDirectionReference() {
    return useDirectionReference;
}

Vector3 EFxParticleEmitter::GetPosition() {
    return emitterPosition;
}

Vector3 EFxParticleEmitter::GetDirectionReference() {
    return directionReference;
}

void EFxParticleEmitter::SetEnabled(bool enabled) {
    // Stored first because RestartTimers reads it to choose the countdown. Repeating the current
    // state still restarts that countdown.
    system->emitterGroup.enabled.value = enabled;
    RestartTimers();
}

void EFxParticleEmitter::SetStartTime(float seconds) {
    SetEnabled(false);
    system->emitterGroup.startTime.value = seconds;
}

void EFxParticleEmitter::SetName(const std::string& text) {
    name = text;
}

void EFxParticleEmitter::SetEmittedEmitterName(const std::string& text) {
    emittedEmitterName = text;
}

void EFxParticleEmitter::SetEmitted(bool value) {
    emitted = value;
}

bool EFxParticleEmitter::IsEmitted() {
    return emitted;
}

#define VL_EMITTER_GET(Operation, Type, member)   \
    Type EFxParticleEmitter::Operation() {        \
        return system->emitterGroup.member.value; \
    }
// Where an entry passes true for restarts, the running countdown is replaced at once instead of
// keeping the length it got from the old bounds.
#define VL_EMITTER_SET(Operation, Type, member, restarts)   \
    void EFxParticleEmitter::Operation(const Type& value) { \
        system->emitterGroup.member.value = value;          \
        if (restarts) {                                     \
            RestartTimers();                                \
        }                                                   \
    }
#define VL_EMITTER_SET_RANGE(Operation, Type, first, second, restarts)                    \
    void EFxParticleEmitter::Operation(const Type& firstValue, const Type& secondValue) { \
        system->emitterGroup.first.value = firstValue;                                    \
        system->emitterGroup.second.value = secondValue;                                  \
        if (restarts) {                                                                   \
            RestartTimers();                                                              \
        }                                                                                 \
    }
// Goes through the range setter, so any timer restart is decided there, and both bounds end up
// equal.
#define VL_EMITTER_SET_BOTH(Operation, Type, RangeOperation) \
    void EFxParticleEmitter::Operation(const Type& value) {  \
        RangeOperation(value, value);                        \
    }
#include "Sources/ParticleSystem/ParticleEmitterAccessors.inc"
#undef VL_EMITTER_GET
#undef VL_EMITTER_SET
#undef VL_EMITTER_SET_RANGE
#undef VL_EMITTER_SET_BOTH

// Sets only the countdown for the current state. The two ranges are walked from opposite ends:
// with bounds 2 and 6 and a draw of 0.25, the duration is 3 but the repeat delay is 5.
void EFxParticleEmitter::RestartTimers() {
    const EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    if (group.enabled.value) {
        const float low = group.durationMin.value;
        const float high = group.durationMax.value;
        remainingDuration = SameBits(low, high) ? low : low + Random::Unit() * (high - low);
    } else {
        const float low = group.repeatDelayMin.value;
        const float high = group.repeatDelayMax.value;
        remainingRepeatDelay = SameBits(low, high) ? low : high + Random::Unit() * (low - high);
    }
}

// Choosing by the larger of |x| and |z| keeps the result from vanishing for a non-zero v: (0,0,1)
// gives (0,-1,0), where the other form would give zero.
Vector3 EFxParticleEmitter::Perpendicular(const Vector3& v) {
    Vector3 out = std::fabs(v.x) > std::fabs(v.z) ? Vector3(-v.y, v.x, 0.0f) : Vector3(0.0f, -v.z, v.y);
    out.Normalize();
    return out;
}

// Spins the up vector about v to pick the plane, then tilts v about it. For v (0,0,1), a zero up,
// a draw of 0.25 and a quarter-turn angle, the up (0,-1,0) spins to (1,0,0) and v ends at
// (0,-1,0). An up parallel to v would leave v unturned.
Vector3 EFxParticleEmitter::RandomDeviant(const Vector3& v, float angle, const Vector3& up) {
    const Vector3 newUp = up == Vector3() ? Perpendicular(v) : up;
    const Vector3 spunUp = TurnedAbout(newUp, Normalised(v), Random::Unit() * kTwoPi);
    // Turns v itself, not its normalised copy, so the result keeps v's length.
    return TurnedAbout(v, Normalised(spunUp), angle);
}

}  // namespace Particle
}  // namespace Tovra
