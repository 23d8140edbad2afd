#pragma once
// The emitters: how many particles a system's step gets and where, how fast, how coloured and how
// long-lived each is born. An emitter keeps no copy of its settings: it reads and writes its
// system's Emitter group, without change notifications, so that a change reaches the next emission
// as it is. Every random number comes from the engine's generator, in a fixed order per particle,
// and none is drawn for a range whose two bounds are equal.
#include <cstdint>
#include <string>

#include "Sources/ParticleSystem/EFxParticle.h"

namespace Tovra {
namespace Particle {

class EFxParticleSystem;

// The particle base is the emitter's own record; it is never emitted.
class EFxParticleEmitter : public EFxParticle {
public:
    enum TypeIndex { Point = 0, Box = 1, Cylinder = 2, Ellipsoid = 3 };

    EFxParticleEmitter(EFxParticleSystem* system, int typeIndex);
    virtual ~EFxParticleEmitter();
    EFxParticleEmitter(const EFxParticleEmitter&) = delete;
    EFxParticleEmitter& operator=(const EFxParticleEmitter&) = delete;

    // The base only clears OwnDimensions; the shapes then place, colour, aim, speed and age.
    virtual void InitParticle(EFxParticle& particle);
    virtual void GenerateEmissionDirection(const Math3D::Vector3& position, Math3D::Vector3& direction);
    // Scales a unit direction by a speed from the speed range.
    virtual void GenerateEmissionVelocity(Math3D::Vector3& vector);
    virtual float GenerateEmissionTTL();
    virtual void GenerateEmissionColor(Math3D::Color& color);
    // Particles for this step at Rate, with the fraction carried over, and the duration, repeat
    // and start timers run on.
    virtual uint16_t CountConstantEmissions(float elapsed);
    virtual void SetPosition(const Math3D::Vector3& newPosition);
    // Direction normalised, VectorUp its perpendicular; area emitters then redo their axes.
    virtual void SetDirection(const Math3D::Vector3& newDirection);
    virtual void SetUpVector(const Math3D::Vector3& up);
    virtual void SetDirectionReference(const Math3D::Vector3& point, bool use);
    virtual bool UsesDirectionReference();
    virtual Math3D::Vector3 GetPosition();
    virtual Math3D::Vector3 GetDirectionReference();
    // Writes Enabled, then restarts the timers.
    virtual void SetEnabled(bool enabled);
    // Switches off, then counts StartTime down while off.
    virtual void SetStartTime(float seconds);
    virtual void SetName(const std::string& text);
    virtual void SetEmittedEmitterName(const std::string& text);
    virtual void SetEmitted(bool value);
    virtual bool IsEmitted();
    virtual uint16_t GetEmissionCount(float elapsed) = 0;

#define VL_EMITTER_GET(Operation, Type, member) virtual Type Operation();
#define VL_EMITTER_SET(Operation, Type, member, restarts) virtual void Operation(const Type& value);
#define VL_EMITTER_SET_RANGE(Operation, Type, first, second, restarts) \
    virtual void Operation(const Type& firstValue, const Type& secondValue);
#define VL_EMITTER_SET_BOTH(Operation, Type, RangeOperation) virtual void Operation(const Type& value);
#include "Sources/ParticleSystem/ParticleEmitterAccessors.inc"
#undef VL_EMITTER_GET
#undef VL_EMITTER_SET
#undef VL_EMITTER_SET_RANGE
#undef VL_EMITTER_SET_BOTH

    // A new remaining duration while enabled, else a new remaining repeat delay.
    void RestartTimers();
    // (-v.y, v.x, 0) when |v.x| > |v.z|, else (0, -v.z, v.y); normalised, zero stays zero.
    static Math3D::Vector3 Perpendicular(const Math3D::Vector3& v);
    // v turned by angle away from itself, in a plane drawn at random about v (one draw); a zero
    // up stands for the perpendicular of v.
    static Math3D::Vector3 RandomDeviant(const Math3D::Vector3& v, float angle, const Math3D::Vector3& up);

    int GetTypeIndex() const {
        return typeIndex;
    }
    EFxParticleSystem* GetSystem() const {
        return system;
    }
    const std::string& GetName() const {
        return name;
    }
    const std::string& GetEmittedEmitterName() const {
        return emittedEmitterName;
    }
    float GetEmissionRemainder() const {
        return emissionRemainder;
    }
    float GetRemainingDuration() const {
        return remainingDuration;
    }
    float GetRemainingRepeatDelay() const {
        return remainingRepeatDelay;
    }

protected:
    // Colour, direction, velocity and lifetime of a particle born at position, in that order.
    void FinishParticle(EFxParticle& particle, const Math3D::Vector3& bornAt);

    EFxParticleSystem* system;
    Math3D::Vector3 emitterPosition;
    int typeIndex;
    Math3D::Vector3 directionReference;
    bool useDirectionReference = false;
    bool emitted = false;
    float emissionRemainder = 0.0f;
    float remainingDuration = 0.0f;
    float remainingRepeatDelay = 0.0f;
    std::string name;
    std::string emittedEmitterName;

private:
    // What the last SetDirection of a deviated particle left: while direction, up and area size
    // stand so, setting the direction again changes nothing and is skipped.
    struct SettledDirection {
        bool valid = false;
        Math3D::Vector3 direction;
        Math3D::Vector3 up;
        Math3D::Vector3 areaSize;
    };
    SettledDirection settled;
};

class EFxPointEmitter : public EFxParticleEmitter {
public:
    explicit EFxPointEmitter(EFxParticleSystem* system);
    void InitParticle(EFxParticle& particle) override;
    uint16_t GetEmissionCount(float elapsed) override;
};

// An emitter with an extent: three half-axes spanned by Direction, VectorUp and their cross
// product, scaled by half the Emitter group's AreaSize. They stay zero, so that particles start at
// the position, until the first SetDirection or AreaSize change.
class EFxAreaEmitter : public EFxParticleEmitter {
public:
    EFxAreaEmitter(EFxParticleSystem* system, int typeIndex);
    void SetDirection(const Math3D::Vector3& newDirection) override;
    uint16_t GetEmissionCount(float elapsed) override;
    virtual void UpdateAreaAxes();

    const Math3D::Vector3& GetLeftAxis() const { return leftAxis; }
    const Math3D::Vector3& GetUpAxis() const { return upAxis; }
    const Math3D::Vector3& GetDirectionAxis() const { return directionAxis; }

protected:
    // The position plus x, y and z times the half-axes.
    Math3D::Vector3 AreaPoint(float x, float y, float z) const;

    Math3D::Vector3 leftAxis;
    Math3D::Vector3 upAxis;
    Math3D::Vector3 directionAxis;
};

class EFxBoxEmitter : public EFxAreaEmitter {
public:
    explicit EFxBoxEmitter(EFxParticleSystem* system);
    void InitParticle(EFxParticle& particle) override;
};

class EFxCylinderEmitter : public EFxAreaEmitter {
public:
    explicit EFxCylinderEmitter(EFxParticleSystem* system);
    // Draws x, y, z until x² + y² ≤ 1: three draws per attempt.
    void InitParticle(EFxParticle& particle) override;
};

class EFxEllipsoidEmitter : public EFxAreaEmitter {
public:
    explicit EFxEllipsoidEmitter(EFxParticleSystem* system);
    // Draws x, y, z until x² + y² + z² ≤ 1.
    void InitParticle(EFxParticle& particle) override;
};

}  // namespace Particle
}  // namespace Tovra
