#pragma once
// The affectors as the particle system sees them: each has its kind's type name and the system's
// pointer, and its switch is its kind's Enabled key of the Affector group. What they do to the
// particles is each kind's own.
#include <string>

#include "Sources/ParticleSystem/EFxParticle.h"
#include "Sources/ParticleSystem/EFxParticleSystemProperty.h"

namespace Tovra {
namespace Particle {

class EFxParticleSystem;

typedef Component::TypeBool EFxParticleSystemPropertyAffector::*AffectorEnabledKey;

class EFxParticleAffector {
public:
    // A kind without a key keeps its switch in the affector.
    EFxParticleAffector(EFxParticleSystem* system, const char* typeName, AffectorEnabledKey enabledKey);
    virtual ~EFxParticleAffector();
    EFxParticleAffector(const EFxParticleAffector&) = delete;
    EFxParticleAffector& operator=(const EFxParticleAffector&) = delete;

    virtual bool IsEnabled();
    // Writes the kind's Enabled key without a change notification.
    virtual void SetEnabled(bool enabled);
    virtual void InitParticle(EFxParticle& particle);
    virtual void AffectParticles(EFxParticleSystem& system, float step);

    const std::string& GetTypeName() const { return typeName; }
    EFxParticleSystem* GetSystem() const { return system; }

protected:
    Component::TypeBool* EnabledValue() const;

    EFxParticleSystem* system;
    std::string typeName;
    AffectorEnabledKey enabledKey;
    bool ownEnabled = false;
};

#define VL_PARTICLE_AFFECTOR(Class, typeName, enabledKey) \
    class Class : public EFxParticleAffector {            \
    public:                                               \
        explicit Class(EFxParticleSystem* system);        \
    };
#include "Sources/ParticleSystem/ParticleAffectorList.inc"
#undef VL_PARTICLE_AFFECTOR

}  // namespace Particle
}  // namespace Tovra
