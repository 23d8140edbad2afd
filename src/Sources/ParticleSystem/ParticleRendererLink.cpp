/*
 * Recognises a billboard renderer by its engine class name and, separately, casts a component to
 * it, attaches it and returns it as the system's renderer interface.
 */
#include "Sources/ParticleSystem/ParticleRendererLink.h"

#include "Component/ContainerComponent.h"
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Particle {

bool IsParticleRendererComponent(Component::ContainerComponent* component) {
    return component != nullptr && component->IsKindOf(EngineNames::EFxBillboardParticleRenderer);
}

ParticleSystemRenderer* AttachRendererComponent(Component::ContainerComponent* component,
                                                EFxParticleSystem*) {
    // A null component also gives null here, so callers need no check beforehand.
    auto* billboards = dynamic_cast<EFxBillboardParticleRenderer*>(component);
    if (billboards == nullptr) {
        return nullptr;
    }
    billboards->AttachToParticleSystem();
    return billboards;
}

}  // namespace Particle
}  // namespace Tovra
