#pragma once
// The emitters as the particle system sees them: made with the system, they keep its pointer and
// read their other settings from its Emitter group. How they emit is the particle step's.
#include <cstdint>

#include "Sources/ParticleSystem/EFxParticle.h"

namespace Tovra {
namespace Particle {

class EFxParticleSystem;

class EFxParticleEmitter : public EFxParticle {
public:
    enum TypeIndex { Point = 0, Box = 1, Cylinder = 2, Ellipsoid = 3 };

    EFxParticleEmitter(EFxParticleSystem* system, int typeIndex);
    virtual ~EFxParticleEmitter();
    EFxParticleEmitter(const EFxParticleEmitter&) = delete;
    EFxParticleEmitter& operator=(const EFxParticleEmitter&) = delete;

    virtual void InitParticle(EFxParticle& particle);
    virtual void SetPosition(const Math3D::Vector3& newPosition);
    virtual void SetDirection(const Math3D::Vector3& newDirection);
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const;
    virtual void SetMinDuration(float seconds);
    virtual void SetMaxDuration(float seconds);
    virtual void SetMinRepeatDelay(float seconds);
    virtual void SetMaxRepeatDelay(float seconds);
    virtual void SetEmitted(bool value);
    virtual bool IsEmitted() const;
    // How many particles this step asks for.
    virtual uint16_t GetEmissionCount(float step);

    int GetTypeIndex() const { return typeIndex; }
    EFxParticleSystem* GetSystem() const { return system; }

    // The values the system last handed over.
    Math3D::Vector3 emitPosition;
    Math3D::Vector3 emitDirection{1.0f, 0.0f, 0.0f};
    int directionSets = 0;
    float minDuration = 0.0f;
    float maxDuration = 0.0f;
    float minRepeatDelay = 0.0f;
    float maxRepeatDelay = 0.0f;

protected:
    EFxParticleSystem* system;
    int typeIndex;
    bool emitted = false;
};

class EFxPointEmitter : public EFxParticleEmitter {
public:
    explicit EFxPointEmitter(EFxParticleSystem* system);
};

// An emitter with an extent: its axes follow the Emitter group's AreaSize.
class EFxAreaEmitter : public EFxParticleEmitter {
public:
    EFxAreaEmitter(EFxParticleSystem* system, int typeIndex);
    // Takes AreaSize from the system's Emitter group.
    virtual void UpdateAreaAxes();

    Math3D::Vector3 areaSize;
    int areaUpdates = 0;
};

class EFxBoxEmitter : public EFxAreaEmitter {
public:
    explicit EFxBoxEmitter(EFxParticleSystem* system);
};

class EFxCylinderEmitter : public EFxAreaEmitter {
public:
    explicit EFxCylinderEmitter(EFxParticleSystem* system);
};

class EFxEllipsoidEmitter : public EFxAreaEmitter {
public:
    explicit EFxEllipsoidEmitter(EFxParticleSystem* system);
};

}  // namespace Particle
}  // namespace Tovra
