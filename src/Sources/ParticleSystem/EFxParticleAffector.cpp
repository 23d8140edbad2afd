/*
 * Gives every affector its on/off switch and the do-nothing defaults that the kinds override. The
 * switch lives in the system's Affector group when the kind has a key and in the affector itself
 * otherwise, and EnabledValue settles which for both reader and writer. Each entry of the included
 * list expands to one constructor, which passes name and key to the base.
 */
#include "Sources/ParticleSystem/EFxParticleAffector.h"

#include "Sources/ParticleSystem/EFxParticleSystem.h"

namespace Tovra {
namespace Particle {

EFxParticleAffector::EFxParticleAffector(EFxParticleSystem* owningSystem, const char* name,
                                         AffectorEnabledKey key)
    : system(owningSystem), typeName(name), enabledKey(key) {}

EFxParticleAffector::~EFxParticleAffector() {}

// Binds the key to the system's group at each call, so a kind with a key needs a live system.
Component::TypeBool* EFxParticleAffector::EnabledValue() const {
    return enabledKey != nullptr ? &(system->affectorGroup.*enabledKey) : nullptr;
}

bool EFxParticleAffector::IsEnabled() {
    Component::TypeBool* value = EnabledValue();
    return value != nullptr ? value->value : ownEnabled;
}

void EFxParticleAffector::SetEnabled(bool enabled) {
    if (Component::TypeBool* value = EnabledValue()) {
        value->value = enabled;
    } else {
        ownEnabled = enabled;
    }
}

void EFxParticleAffector::InitParticle(EFxParticle&) {}

void EFxParticleAffector::AffectParticles(EFxParticleSystem&, float) {}

namespace {

// What a kind does once it is made; only ColorFader2 does anything.
void AfterConstruction(EFxParticleAffector*) {}

// Overload resolution picks this one because `this` has the concrete type in the generated
// constructor; other kinds convert to the base pointer. The write goes to the shared group, so it
// replaces a value set there before construction.
void AfterConstruction(EFxColorFaderAffector2* affector) {
    affector->GetSystem()->affectorGroup.colorFader2StateChange.value = 1.0f;
}

}  // namespace

#define VL_PARTICLE_AFFECTOR(Class, name, key)                                                     \
    Class::Class(EFxParticleSystem* owningSystem) : EFxParticleAffector(owningSystem, name, key) { \
        AfterConstruction(this);                                                                   \
    }
#include "Sources/ParticleSystem/ParticleAffectorList.inc"
#undef VL_PARTICLE_AFFECTOR

}  // namespace Particle
}  // namespace Tovra
