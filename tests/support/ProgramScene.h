#pragma once
// Scenes for runs of the program, made as a user's scene is: a World, a camera
// at 0,0,-4 looking at the origin and a sun, plus what the test adds.
#include <functional>
#include <string>

namespace Tovra {
namespace Component {
class Container;
class ContainerComponent;
}  // namespace Component
}  // namespace Tovra

namespace ProgramScene {

// The reactions a script's class keeps though it does nothing in them (a missing one raises):
// OnMessage, OnEnable, OnDisable and OnDestroy, each a "pass", indented as methods.
extern const char kIdleReactions[];

// Sets the first property of that name among the component's groups; false when it has none.
bool SetNamedValue(Tovra::Component::ContainerComponent* component, const char* name, const char* text);
// A child of root with its TransformGroup at position ("x,y,z").
Tovra::Component::Container* AddObject(Tovra::Component::Container* root, const char* name,
                                       const char* position);
// The scene with fill's objects (given the root and the camera's object), saved to path (an
// absolute file name); false when fill or the save fails.
bool Write(
    const std::string& path,
    const std::function<bool(Tovra::Component::Container* root, Tovra::Component::Container* camera)>& fill);

}  // namespace ProgramScene
