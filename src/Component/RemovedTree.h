#pragma once
// Inside a script call a deleted container is only parked until the call has returned: what it
// holds keeps its owner meanwhile, but takes no part in the frame any more.

namespace Tovra {
namespace Component {

class Container;

// True when the container or one above it was removed, or is ending its children: what is added
// there goes with it before it ever starts.
bool IsInRemovedTree(Container* container);

}  // namespace Component
}  // namespace Tovra
