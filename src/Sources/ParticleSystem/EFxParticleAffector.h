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

// Each kind reads its values from the Affector group at every call.
class EFxColorFaderAffector : public EFxParticleAffector {
public:
    explicit EFxColorFaderAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

// Fades with ColorFaderAdjust until ColorFader2StateChange seconds of life remain, then with
// ColorFader2Adjust.
class EFxColorFaderAffector2 : public EFxParticleAffector {
public:
    // Sets ColorFader2StateChange to 1.
    explicit EFxColorFaderAffector2(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

// Inert: no key enables it and it changes nothing.
class EFxColorImageAffector : public EFxParticleAffector {
public:
    explicit EFxColorImageAffector(EFxParticleSystem* system);
    bool IsEnabled() override { return false; }
    void SetEnabled(bool) override {}

    void* image = nullptr;
    std::string imageName;
};

class EFxColorInterpolatorAffector : public EFxParticleAffector {
public:
    explicit EFxColorInterpolatorAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

// Bounces the particles that would cross the plane in this step back to its front.
class EFxDeflectorPlaneAffector : public EFxParticleAffector {
public:
    explicit EFxDeflectorPlaneAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

class EFxDirectionRandomiserAffector : public EFxParticleAffector {
public:
    explicit EFxDirectionRandomiserAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

class EFxLinearForceAffector : public EFxParticleAffector {
public:
    explicit EFxLinearForceAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

// Gives every new particle a start rotation and speed, enabled or not (two draws, always).
class EFxRotationAffector : public EFxParticleAffector {
public:
    explicit EFxRotationAffector(EFxParticleSystem* system);
    void InitParticle(EFxParticle& particle) override;
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

class EFxScaleAffector : public EFxParticleAffector {
public:
    explicit EFxScaleAffector(EFxParticleSystem* system);
    void AffectParticles(EFxParticleSystem& system, float step) override;
};

}  // namespace Particle
}  // namespace Tovra
