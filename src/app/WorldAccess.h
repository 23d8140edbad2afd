#pragma once
// What the program shell asks of a world renderer's World: found by name
// among the root's components, stepped once per frame, its script
// components for events, its cameras, its clock and its scene.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Component {
class ComponentBase;
class Container;
class ContainerComponent;
}  // namespace Component
namespace Tool {
namespace WorldAccess {

// Creates the root's TransformGroup with culling off (CullType None).
void CreateRootGroup(Component::Container* root);
// The root's component named "World", or null.
Component::ContainerComponent* FindWorld(Component::Container* root);
// How many Worlds the process has made (a replaced World may reuse the old one's address).
uint64_t WorldsMade();
// The World's script components in its own order (empty without any).
void GetScriptComponents(Component::ContainerComponent* world, std::vector<Component::ComponentBase*>* out);
// Time, value animators and animatable components, then the script step.
void Step(Component::ContainerComponent* world);
// Whether the World has a camera in its render-ordered list.
bool HasRenderCameras(Component::ContainerComponent* world);
// Sets DrawGrid of every render-ordered camera.
void SetCamerasDrawGrid(Component::ContainerComponent* world, bool draw);
// Restarts the World's clock at zero.
void ResetClock(Component::ContainerComponent* world);
// Releases the loaded scene.
void ClearScene(Component::ContainerComponent* world);
// Removes the script components the root itself holds, so that their scripts end (OnDestroy)
// while the interpreter still runs.
void RemoveRootScripts(Component::Container* root);

}  // namespace WorldAccess
}  // namespace Tool
}  // namespace Tovra
