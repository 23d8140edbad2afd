#include "Sources/ParticleSystem/ParticleRendererLink.h"

#include "Component/ContainerComponent.h"
#include "Sources/ParticleSystem/ParticleSystemRenderer.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Particle {

bool IsParticleRendererComponent(Component::ContainerComponent* component) {
    return component != nullptr && component->IsKindOf(EngineNames::EFxBillboardParticleRenderer);
}

ParticleSystemRenderer* AttachRendererComponent(Component::ContainerComponent* component,
                                                EFxParticleSystem*) {
    return dynamic_cast<ParticleSystemRenderer*>(component);
}

}  // namespace Particle
}  // namespace Tovra
