#include "Sources/ParticleSystem/EFxParticleEmitter.h"

#include "Sources/ParticleSystem/EFxParticleSystem.h"

namespace Tovra {
namespace Particle {

EFxParticleEmitter::EFxParticleEmitter(EFxParticleSystem* owningSystem, int index)
    : system(owningSystem), typeIndex(index) {
    owner = owningSystem;
    particleType = 1;
}

EFxParticleEmitter::~EFxParticleEmitter() {}

void EFxParticleEmitter::InitParticle(EFxParticle&) {}

void EFxParticleEmitter::SetPosition(const Math3D::Vector3& newPosition) {
    emitPosition = newPosition;
}

void EFxParticleEmitter::SetDirection(const Math3D::Vector3& newDirection) {
    emitDirection = newDirection;
    ++directionSets;
}

// The Emitter group's Enabled is the emitter's switch: the emitter writes it without notification.
void EFxParticleEmitter::SetEnabled(bool enabled) {
    system->emitterGroup.enabled.value = enabled;
}

bool EFxParticleEmitter::IsEnabled() const {
    return system->emitterGroup.enabled.value;
}

void EFxParticleEmitter::SetMinDuration(float seconds) {
    minDuration = seconds;
}

void EFxParticleEmitter::SetMaxDuration(float seconds) {
    maxDuration = seconds;
}

void EFxParticleEmitter::SetMinRepeatDelay(float seconds) {
    minRepeatDelay = seconds;
}

void EFxParticleEmitter::SetMaxRepeatDelay(float seconds) {
    maxRepeatDelay = seconds;
}

void EFxParticleEmitter::SetEmitted(bool value) {
    emitted = value;
}

bool EFxParticleEmitter::IsEmitted() const {
    return emitted;
}

uint16_t EFxParticleEmitter::GetEmissionCount(float) {
    return 0;
}

EFxPointEmitter::EFxPointEmitter(EFxParticleSystem* owningSystem) : EFxParticleEmitter(owningSystem, Point) {}

EFxAreaEmitter::EFxAreaEmitter(EFxParticleSystem* owningSystem, int index)
    : EFxParticleEmitter(owningSystem, index) {}

void EFxAreaEmitter::UpdateAreaAxes() {
    areaSize = system->emitterGroup.areaSize.value;
    ++areaUpdates;
}

EFxBoxEmitter::EFxBoxEmitter(EFxParticleSystem* owningSystem) : EFxAreaEmitter(owningSystem, Box) {}

EFxCylinderEmitter::EFxCylinderEmitter(EFxParticleSystem* owningSystem)
    : EFxAreaEmitter(owningSystem, Cylinder) {}

EFxEllipsoidEmitter::EFxEllipsoidEmitter(EFxParticleSystem* owningSystem)
    : EFxAreaEmitter(owningSystem, Ellipsoid) {}

}  // namespace Particle
}  // namespace Tovra
