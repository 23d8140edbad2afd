// The four emitter shapes: where in its point, box, cylinder or ellipsoid a particle is born.
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/Random.h"

namespace Tovra {
namespace Particle {

using Math3D::Vector3;

namespace {

// 2r − 1: −1 to 1 inclusive.
float SymmetricDraw() {
    return 2.0f * Random::Unit() - 1.0f;
}

}  // namespace

EFxPointEmitter::EFxPointEmitter(EFxParticleSystem* owningSystem) : EFxParticleEmitter(owningSystem, Point) {}

// The shapes share this order: the base first, then the position, and FinishParticle last, because
// it is handed the finished position.
void EFxPointEmitter::InitParticle(EFxParticle& particle) {
    EFxParticleEmitter::InitParticle(particle);
    particle.position = emitterPosition;
    FinishParticle(particle, particle.position);
}

uint16_t EFxPointEmitter::GetEmissionCount(float elapsed) {
    return CountConstantEmissions(elapsed);
}

EFxAreaEmitter::EFxAreaEmitter(EFxParticleSystem* owningSystem, int index)
    : EFxParticleEmitter(owningSystem, index) {}

// The axes depend on the direction, so they are rebuilt with it; UpdateAreaAxes reads the emitter
// group, not the argument.
void EFxAreaEmitter::SetDirection(const Vector3& newDirection) {
    EFxParticleEmitter::SetDirection(newDirection);
    UpdateAreaAxes();
}

uint16_t EFxAreaEmitter::GetEmissionCount(float elapsed) {
    return CountConstantEmissions(elapsed);
}

// The axes are half extents, so draws from −1 to 1 span the full size: 0.1 reaches 0.05 to either
// side. Up and direction are not made unit here, so their lengths scale the area too; if they are
// parallel, their cross product is zero and the area has no width.
void EFxAreaEmitter::UpdateAreaAxes() {
    const EFxParticleSystemPropertyEmitter& group = system->emitterGroup;
    const Vector3& size = group.areaSize.value;
    Vector3 left;
    group.vectorUp.value.Cross(left, group.direction.value);
    left.Scale(leftAxis, size.x * 0.5f);
    group.vectorUp.value.Scale(upAxis, size.y * 0.5f);
    group.direction.value.Scale(directionAxis, size.z * 0.5f);
}

Vector3 EFxAreaEmitter::AreaPoint(float x, float y, float z) const {
    return Vector3(emitterPosition.x + x * leftAxis.x + y * upAxis.x + z * directionAxis.x,
                   emitterPosition.y + x * leftAxis.y + y * upAxis.y + z * directionAxis.y,
                   emitterPosition.z + x * leftAxis.z + y * upAxis.z + z * directionAxis.z);
}

EFxBoxEmitter::EFxBoxEmitter(EFxParticleSystem* owningSystem) : EFxAreaEmitter(owningSystem, Box) {}

void EFxBoxEmitter::InitParticle(EFxParticle& particle) {
    EFxParticleEmitter::InitParticle(particle);
    // Named draws fix the order x, y, z, which function arguments would leave open.
    const float x = SymmetricDraw();
    const float y = SymmetricDraw();
    const float z = SymmetricDraw();
    particle.position = AreaPoint(x, y, z);
    FinishParticle(particle, particle.position);
}

EFxCylinderEmitter::EFxCylinderEmitter(EFxParticleSystem* owningSystem)
    : EFxAreaEmitter(owningSystem, Cylinder) {}

void EFxCylinderEmitter::InitParticle(EFxParticle& particle) {
    EFxParticleEmitter::InitParticle(particle);
    float x, y, z;
    // Draws are repeated until x and y fall inside the unit circle, about 79% of attempts, which
    // spreads births evenly over the cross-section. The length runs along the direction through z,
    // which is redrawn too, so each attempt costs three draws.
    do {
        x = SymmetricDraw();
        y = SymmetricDraw();
        z = SymmetricDraw();
    } while (x * x + y * y > 1.0f);
    particle.position = AreaPoint(x, y, z);
    FinishParticle(particle, particle.position);
}

EFxEllipsoidEmitter::EFxEllipsoidEmitter(EFxParticleSystem* owningSystem)
    : EFxAreaEmitter(owningSystem, Ellipsoid) {}

void EFxEllipsoidEmitter::InitParticle(EFxParticle& particle) {
    EFxParticleEmitter::InitParticle(particle);
    float x, y, z;
    // As for the cylinder, but z counts as well: (0.7, 0.7, 0.7) sums to 1.47 and is redrawn,
    // though the cylinder would take it at 0.98. About 52% of attempts pass. AreaPoint then
    // stretches the sphere to the ellipsoid.
    do {
        x = SymmetricDraw();
        y = SymmetricDraw();
        z = SymmetricDraw();
    } while (x * x + y * y + z * z > 1.0f);
    particle.position = AreaPoint(x, y, z);
    FinishParticle(particle, particle.position);
}

}  // namespace Particle
}  // namespace Tovra
