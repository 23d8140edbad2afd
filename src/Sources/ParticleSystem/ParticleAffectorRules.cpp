// What each affector kind does to the active particles in a step, and the rotation affector's
// start values for a new particle. Random draws come from the engine's generator in the order
// given here, so a seeded run repeats.
#include <cmath>

#include "Sources/ParticleSystem/EFxParticleAffector.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "Sources/ParticleSystem/ParticleVectorMath.h"
#include "foundation/Random.h"

namespace Tovra {
namespace Particle {

using Math3D::Color;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Not-a-number fails both comparisons and is passed on as it is.
float ClampUnit(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The rate is a change per unit of step time and may be negative. Clamping on every step keeps a
// finished channel at its limit: 0.05 with a rate of −0.3 and a step of 0.5 comes to −0.1 and is
// stored as 0.
void FadeColor(Color& color, const Vector4& rate, float step) {
    color.r = ClampUnit(color.r + rate.x * step);
    color.g = ClampUnit(color.g + rate.y * step);
    color.b = ClampUnit(color.b + rate.z * step);
    color.a = ClampUnit(color.a + rate.w * step);
}

// A plain weighted sum without a clamp: f = 0 gives a, f = 1 gives b, and 0.25 takes three
// quarters of a and one quarter of b.
Color Blend(const Color& a, const Color& b, float f) {
    return Color(a.r * (1.0f - f) + b.r * f, a.g * (1.0f - f) + b.g * f, a.b * (1.0f - f) + b.b * f,
                 a.a * (1.0f - f) + b.a * f);
}

}  // namespace

void EFxColorFaderAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    const Vector4 rate = owner.affectorGroup.colorFaderAdjust.value;
    for (EFxParticle* particle : owner.activeParticles) {
        FadeColor(particle->color, rate, step);
    }
}

void EFxColorFaderAffector2::AffectParticles(EFxParticleSystem& owner, float step) {
    const EFxParticleSystemPropertyAffector& group = owner.affectorGroup;
    for (EFxParticle* particle : owner.activeParticles) {
        // The switch goes by the time left, not by age, and equality belongs to the second phase.
        // With a state change of 2, a particle born with 5 fades at the first rate until 2 or less
        // remains; one born with 1.5 starts in the second phase.
        const bool firstPhase = particle->timeToLive > group.colorFader2StateChange.value;
        FadeColor(particle->color, firstPhase ? group.colorFaderAdjust.value : group.colorFader2Adjust.value,
                  step);
    }
}

// The colour is set outright from the particle's age, replacing whatever it was before, so the
// step length is not needed.
void EFxColorInterpolatorAffector::AffectParticles(EFxParticleSystem& owner, float) {
    const EFxParticleSystemPropertyAffector& group = owner.affectorGroup;
    const float times[6] = {group.colorInterpolatorTime1.value, group.colorInterpolatorTime2.value,
                            group.colorInterpolatorTime3.value, group.colorInterpolatorTime4.value,
                            group.colorInterpolatorTime5.value, group.colorInterpolatorTime6.value};
    const Color colors[6] = {group.colorInterpolatorColor1.value, group.colorInterpolatorColor2.value,
                             group.colorInterpolatorColor3.value, group.colorInterpolatorColor4.value,
                             group.colorInterpolatorColor5.value, group.colorInterpolatorColor6.value};
    for (EFxParticle* particle : owner.activeParticles) {
        // The fraction of life used up, counted after Expire has taken this step off: 1 left of a
        // total of 4 gives 0.75.
        const float life = 1.0f - particle->timeToLive / particle->totalTimeToLive;
        if (times[0] >= life) {
            particle->color = colors[0];
        } else if (life >= times[5]) {
            particle->color = colors[5];
        } else {
            // Times that do not ascend match no interval: the colour stays.
            for (int i = 0; i < 5; ++i) {
                // The interval is half open, so a life equal to a time belongs to the interval
                // that starts there. Passing this test also proves the divisor below positive.
                // With times 0.2 and 0.6, a life of 0.3 gives f = 0.25.
                if (times[i] <= life && life < times[i + 1]) {
                    const float f = (life - times[i]) / (times[i + 1] - times[i]);
                    particle->color = Blend(colors[i], colors[i + 1], f);
                    break;
                }
            }
        }
    }
}

// Affectors run before ApplyMotion, so the crossing is predicted from the move the particle would
// make in this step with its present velocity.
void EFxDeflectorPlaneAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    const EFxParticleSystemPropertyAffector& group = owner.affectorGroup;
    // The normal is made unit once per step, so that the distance, the crossing test and the
    // reflection all use one plane; a zero normal gives not-a-number and deflects nothing.
    const Vector3 rawNormal = group.deflectorPlaneNormal.value;
    const float normalLength = VecLength(rawNormal);
    const Vector3 normal = VecScale(rawNormal, 1.0f / normalLength);
    // With this offset, normal · point + planeDistance is the signed distance, positive on the
    // side the normal points to. Normal (0, 1, 0) through (0, 2, 0) gives −2, so a particle at y =
    // 3 is at distance 1.
    const float planeDistance = -VecDot(normal, group.deflectorPlanePoint.value);
    const float bounce = group.deflectorPlaneBounce.value;
    for (EFxParticle* particle : owner.activeParticles) {
        const Vector3 move = VecScale(particle->direction, step);
        const float after = VecDot(normal, VecPlus(particle->position, move)) + planeDistance;
        const float before = VecDot(normal, particle->position) + planeDistance;
        // Only a particle that starts in front of the plane and would reach or pass it is
        // deflected; one already behind moves on freely. The negated form also skips not-a-number
        // distances. Passing means, rounding aside, that the move runs against the normal, so the
        // divisor below is negative.
        if (!(after <= 0.0f && before > 0.0f)) {
            continue;
        }
        // The part of the move up to the plane. The particle is put there and then sent back along
        // its incoming path by the unused part times the bounce: at height 1 with a move of −4 and
        // a bounce of 0.5, the hit is −1 and the new height 0.5 × 3 = 1.5.
        const Vector3 hit = VecScale(move, -before / VecDot(normal, move));
        particle->position = VecPlus(VecPlus(particle->position, hit), VecScale(VecMinus(hit, move), bounce));
        // v − 2(v · n)n holds only for a unit normal: (3, −4, 0) against (0, 1, 0) becomes (3, 4,
        // 0). The bounce then scales the whole velocity, sideways part included, so a bounce of 0
        // stops the particle at the plane.
        const Vector3 reflected =
            VecMinus(particle->direction, VecScale(normal, 2.0f * VecDot(particle->direction, normal)));
        particle->direction = VecScale(reflected, bounce);
    }
}

void EFxDirectionRandomiserAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    const EFxParticleSystemPropertyAffector& group = owner.affectorGroup;
    const float randomness = group.directionRandomiserRandomness.value;
    for (EFxParticle* particle : owner.activeParticles) {
        // The scope is the chance of being changed in this step: 0.25 lets about a quarter
        // through, 0 none. The draw is spent on skipped particles too.
        if (!(group.directionRandomiserScope.value > Random::Unit())) {
            continue;
        }
        Vector3& direction = particle->direction;
        const double squared = double(direction.x) * direction.x + double(direction.y) * direction.y +
                               double(direction.z) * direction.z;
        // A particle practically at rest is left alone. The test comes before the three draws
        // below, so such a particle uses up one random number, a changed one four.
        if (squared <= 1e-12) {
            continue;
        }
        const bool keep = group.directionRandomiserKeepVelocity.value;
        const float length = keep ? VecLength(direction) : 0.0f;
        // Drawn in separate statements because C++ does not fix the order in which constructor
        // arguments are evaluated. The third draw goes to x and the first to z; changing that
        // pairing alters seeded runs.
        const float r1 = Random::Unit();
        const float r2 = Random::Unit();
        const float r3 = Random::Unit();
        direction = Vector3(direction.x + (-randomness + r3 * 2.0f * randomness) * step,
                            direction.y + (-randomness + r2 * 2.0f * randomness) * step,
                            direction.z + (-randomness + r1 * 2.0f * randomness) * step);
        // Only the heading changes in this mode: the length measured before the change is
        // restored.
        if (keep) {
            direction = VecScale(direction, length / VecLength(direction));
        }
    }
}

void EFxLinearForceAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    // The velocity gained in this step, the same for every particle. ApplyMotion follows, so it
    // already counts in this step's movement.
    const Vector3 force = VecScale(owner.affectorGroup.linearForceVector.value, step);
    for (EFxParticle* particle : owner.activeParticles) {
        particle->direction = VecPlus(particle->direction, force);
    }
}

// Called at birth by EmitParticles, after the particle has its position and direction. Two draws
// are taken, angle first and speed second; a range whose end lies below its start works as well.
void EFxRotationAffector::InitParticle(EFxParticle& particle) {
    const EFxParticleSystemPropertyAffector& group = system->affectorGroup;
    const float start = group.rotationRangeStart.value;
    particle.rotation = start + Random::Unit() * (group.rotationRangeEnd.value - start);
    if (particle.rotation != 0.0f) {
        system->NotifyParticleRotated();
    }
    const float speedStart = group.rotationSpeedRangeStart.value;
    particle.rotationSpeed = speedStart + Random::Unit() * (group.rotationSpeedRangeEnd.value - speedStart);
}

void EFxRotationAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    for (EFxParticle* particle : owner.activeParticles) {
        particle->rotation += particle->rotationSpeed * step;
        // Only a nonzero angle is reported, so a system whose particles stay unrotated never sends
        // the notice.
        if (particle->rotation != 0.0f) {
            owner.NotifyParticleRotated();
        }
    }
}

void EFxScaleAffector::AffectParticles(EFxParticleSystem& owner, float step) {
    // An amount added to the size, not a factor. Width and height get the same amount, so
    // proportions shift: 1 by 2 plus 1 becomes 2 by 3.
    const float change = owner.affectorGroup.scaleAdjust.value * step;
    for (EFxParticle* particle : owner.activeParticles) {
        // A particle without its own size starts from the system's defaults and owns its size from
        // then on. With a default of 0.1, an adjust of 0.5 and steps of 0.1, it goes to 0.15 and
        // then 0.2.
        const float width = particle->ownDimensions ? particle->width : owner.defaultGroup.defaultWidth.value;
        const float height =
            particle->ownDimensions ? particle->height : owner.defaultGroup.defaultHeight.value;
        particle->ownDimensions = true;
        particle->width = width + change;
        particle->height = height + change;
        owner.NotifyParticleResized();
    }
}

}  // namespace Particle
}  // namespace Tovra
