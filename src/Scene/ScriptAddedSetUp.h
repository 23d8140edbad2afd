#pragma once
// Components a script adds get their post-load step once the script has given them its values, as
// a loaded component gets it after its values were read: when the outermost script call returns,
// or, for code run outside a script call, before the World's next update or before its cameras are
// drawn. A component whose container was deleted meanwhile, or is no longer in a World's tree, is
// not set up.
#include <cstdint>

namespace Tovra {
namespace Scene {
namespace ScriptAddedSetUp {

// The component of the id is set up at the next RunPending (once, however often it is named).
void Defer(uint64_t componentId);
// Runs the post-load step of every deferred component that still exists in a World's tree, in the
// order they were added; components added meanwhile are set up in the same run.
void RunPending();
bool HasPending();
// Sets up the component of the id now when it waits (before a command acts on it), also while the
// list is being run; nothing else.
void RunPendingFor(uint64_t componentId);

}  // namespace ScriptAddedSetUp
}  // namespace Scene
}  // namespace Tovra
