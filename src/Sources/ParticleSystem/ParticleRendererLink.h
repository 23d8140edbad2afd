#pragma once
// Where the particle system meets the renderer component class: the type test that finds one in a
// container and the hand-over that tells it its system.
namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Particle {

class EFxParticleSystem;
class ParticleSystemRenderer;

// The component is a billboard particle renderer.
bool IsParticleRendererComponent(Component::ContainerComponent* component);
// Tells the renderer component its system and answers its renderer interface; null when the
// component has none.
ParticleSystemRenderer* AttachRendererComponent(Component::ContainerComponent* component,
                                                EFxParticleSystem* system);

}  // namespace Particle
}  // namespace Tovra
