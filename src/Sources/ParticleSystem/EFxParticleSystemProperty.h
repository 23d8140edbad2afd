#pragma once
// The three groups that hold every setting of a particle system: Default (pool, billboard look,
// sorting, space), Affector (the affector switches and parameters) and Emitter (shape and timing).
// Each value's change list carries one handler of the system; Apply runs them.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Particle {

#define VL_PARTICLE_KEY(member, key, Type, init, handler, applied) Type member;

class EFxParticleSystemPropertyDefault : public Component::PropertyGroup {
public:
    EFxParticleSystemPropertyDefault();
    ~EFxParticleSystemPropertyDefault() override;
    // Runs the change lists of all twelve keys in declaration order.
    bool Apply() override;
#include "Sources/ParticleSystem/ParticleDefaultKeys.inc"
};

class EFxParticleSystemPropertyAffector : public Component::PropertyGroup {
public:
    EFxParticleSystemPropertyAffector();
    ~EFxParticleSystemPropertyAffector() override;
    // Runs the change lists of the eight Enabled keys in declaration order.
    bool Apply() override;
#include "Sources/ParticleSystem/ParticleAffectorKeys.inc"
};

class EFxParticleSystemPropertyEmitter : public Component::PropertyGroup {
public:
    EFxParticleSystemPropertyEmitter();
    ~EFxParticleSystemPropertyEmitter() override;
    // Runs the change lists of all eighteen keys, Type first.
    bool Apply() override;
#include "Sources/ParticleSystem/ParticleEmitterKeys.inc"
};

#undef VL_PARTICLE_KEY

}  // namespace Particle
}  // namespace Tovra
