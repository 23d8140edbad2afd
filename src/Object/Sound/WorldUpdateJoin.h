#pragma once
// The World's update list as sounds, listeners, hotspots and panoramas join it when they arrive.
namespace Tovra {
namespace Scene {

class AnimatableComponent;

// Leaves any update list and joins the one of the component's World; nothing without a World, and
// nothing while its container or one above it is off (switching them all on joins it).
void JoinWorldUpdateList(AnimatableComponent& component);

}  // namespace Scene
}  // namespace Tovra
