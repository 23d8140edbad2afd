/*
 * Builds the three property groups of a particle system from key lists, each included twice under
 * a different meaning of VL_PARTICLE_KEY. In the constructors an entry writes its default and adds
 * a property; in Apply an entry marked as applied raises its change event, which runs the handlers
 * registered on that value.
 */
#include "Sources/ParticleSystem/EFxParticleSystemProperty.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Particle {

namespace {

// One table per group type, shared by its instances and filled by whichever is constructed first.
Component::PropertyDefault particleDefaultGroupDefaults;
Component::PropertyDefault particleAffectorGroupDefaults;
Component::PropertyDefault particleEmitterGroupDefaults;

}  // namespace

// Each constructor writes the class defaults and adds one property per key in list order; the first
// construction records the defaults, so that values equal to them are not saved.
#define VL_PARTICLE_KEY(member, key, Type, init, handler, applied) \
    member.value = init;                                           \
    AddProperty(new Component::Property(key, "", "", &member, 0, 0, ""));

// Raises the event without changing the value, so stored settings can be pushed to their handlers
// again.
#define VL_PARTICLE_APPLY(member, key, Type, init, handler, applied) \
    if (applied) {                                                   \
        member.changed.Invoke(&member);                              \
    }

EFxParticleSystemPropertyDefault::EFxParticleSystemPropertyDefault() {
    name = BasicType::InternString("EFxParticleSystemDefault");
    key = -1;
#include "Sources/ParticleSystem/ParticleDefaultKeys.inc"
    // Must follow the key list, since the properties and their default values exist only from
    // there on.
    if (particleDefaultGroupDefaults.IsEmpty()) {
        BuildDefaults(particleDefaultGroupDefaults);
    }
    defaults = &particleDefaultGroupDefaults;
}

EFxParticleSystemPropertyDefault::~EFxParticleSystemPropertyDefault() {}

EFxParticleSystemPropertyAffector::EFxParticleSystemPropertyAffector() {
    name = BasicType::InternString("EFxAffectorSystem");
    key = -1;
#include "Sources/ParticleSystem/ParticleAffectorKeys.inc"
    if (particleAffectorGroupDefaults.IsEmpty()) {
        BuildDefaults(particleAffectorGroupDefaults);
    }
    defaults = &particleAffectorGroupDefaults;
}

EFxParticleSystemPropertyAffector::~EFxParticleSystemPropertyAffector() {}

EFxParticleSystemPropertyEmitter::EFxParticleSystemPropertyEmitter() {
    name = BasicType::InternString("EFxEmitterSystem");
    key = -1;
#include "Sources/ParticleSystem/ParticleEmitterKeys.inc"
    if (particleEmitterGroupDefaults.IsEmpty()) {
        BuildDefaults(particleEmitterGroupDefaults);
    }
    defaults = &particleEmitterGroupDefaults;
}

EFxParticleSystemPropertyEmitter::~EFxParticleSystemPropertyEmitter() {}

#undef VL_PARTICLE_KEY
// The same entries now expand to VL_PARTICLE_APPLY, so the lists need no second copy.
#define VL_PARTICLE_KEY VL_PARTICLE_APPLY

bool EFxParticleSystemPropertyDefault::Apply() {
#include "Sources/ParticleSystem/ParticleDefaultKeys.inc"
    return true;
}

bool EFxParticleSystemPropertyAffector::Apply() {
#include "Sources/ParticleSystem/ParticleAffectorKeys.inc"
    return true;
}

// Handlers run in list order, which matters here: a setting reaches only the emitter that exists
// at that moment.
bool EFxParticleSystemPropertyEmitter::Apply() {
#include "Sources/ParticleSystem/ParticleEmitterKeys.inc"
    return true;
}

#undef VL_PARTICLE_KEY
#undef VL_PARTICLE_APPLY

}  // namespace Particle
}  // namespace Tovra
