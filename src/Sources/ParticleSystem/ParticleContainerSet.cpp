/*
 * Offers a ready-made particle object to the container set list and builds it on request. The
 * creator makes a child container, adds its components, writes the starting values straight into
 * the system's property groups and only then calls OnLoaded, so the values must be in place before
 * that call.
 */
#include "Sources/ParticleSystem/ParticleContainerSet.h"

#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Particle {

using BasicType::InternString;
using Math3D::Vector3;

void RegisterParticleSystemContainerSet() {
    // The initialiser of a local static runs once, even with concurrent callers; the returned true
    // merely gives the static a value.
    static const bool registered = [] {
        Component::ContainerSetList::Instance().AddCreator(EngineNames::EFxParticleSystem,
                                                           &CreateParticleContainer, InternString("etc"));
        return true;
    }();
    (void)registered;
}

Component::Container* CreateParticleContainer(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    Component::Container* child = container->CreateChild(InternString("Container"));
    if (child == nullptr) {
        return nullptr;
    }
    // The particle step takes the holder's placement from a transform group in slot 0.
    child->CreateComponent(EngineNames::TransformGroup);
    child->CreateComponent(InternString("ContainerComponent"));
    auto* system = dynamic_cast<EFxParticleSystem*>(child->CreateComponent(EngineNames::EFxParticleSystem));
    child->Rename("Particle");
    // Without a particle system the child keeps no preset, but it is still loaded and returned.
    if (system != nullptr) {
        // Written without notification: the child's OnLoaded applies them all.
        system->defaultGroup.particleCount.value = 200;
        system->defaultGroup.defaultWidth.value = 0.1f;
        system->defaultGroup.defaultHeight.value = 0.1f;
        system->defaultGroup.sorted.value = true;
        EFxParticleSystemPropertyEmitter& emitter = system->emitterGroup;
        emitter.type.value = 1;
        emitter.direction.value = Vector3(0.0f, 1.0f, 0.0f);
        emitter.minSpeed.value = 1.0f;
        emitter.maxSpeed.value = 2.0f;
        emitter.rate.value = 30.0f;
        emitter.angle.value = 0.5f;
        emitter.areaSize.value = Vector3(0.1f, 0.1f, 0.1f);
        EFxParticleSystemPropertyAffector& affector = system->affectorGroup;
        affector.scaleEnabled.value = true;
        // Added per unit of time: a particle born 0.1 wide measures 0.6 after one unit.
        affector.scaleAdjust.value = 0.5f;
        affector.rotationEnabled.value = true;
        affector.rotationRangeStart.value = 0.0f;
        affector.rotationRangeEnd.value = 5.0f;
        affector.colorFaderEnabled.value = true;
        // All four channels fall together, so one starting at 1 reaches 0 after about 3.3 time
        // units.
        affector.colorFaderAdjust.value = Math3D::Vector4(-0.3f, -0.3f, -0.3f, -0.3f);
        affector.linearForceEnabled.value = true;
        affector.linearForceVector.value = Vector3(0.0f, -0.5f, 0.0f);
    }
    child->OnLoaded();
    return child;
}

}  // namespace Particle
}  // namespace Tovra
