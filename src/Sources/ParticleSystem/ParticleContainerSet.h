#pragma once
// The ready-made particle object of the editor's catalogue: "EFxParticleSystem" in group "etc".
namespace Tovra {
namespace Component {
class Container;
}
namespace Particle {

// Adds the creator once; later calls do nothing.
void RegisterParticleSystemContainerSet();
// A child "Particle" of the container with a transform group, a container component and a particle
// system set up as a small box fountain, loaded; null when the child cannot be made.
Component::Container* CreateParticleContainer(Component::Container* container);

}  // namespace Particle
}  // namespace Tovra
