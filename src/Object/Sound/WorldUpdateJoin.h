#pragma once
// Sounds and listeners are updated by their World whether or not their container is enabled.
namespace Tovra {
namespace Scene {

class AnimatableComponent;

// Leaves any update list and joins the one of the component's World; nothing without a World.
void JoinWorldUpdateList(AnimatableComponent& component);

}  // namespace Scene
}  // namespace Tovra
