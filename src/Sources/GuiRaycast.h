#pragma once
// The GUI ray cast: which GUI object is under the pointer. Every enabled "UI_3D" GUI camera casts
// in turn; hits on hidden widgets are dropped, the rest ordered by the widgets' raycast depth, and
// the first that no clipping panel hides is taken.
#include <climits>
#include <memory>
#include <vector>

#include "Sources/GuiSpace.h"
#include "Sources/GuiWatchedPtr.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiCollider;

// The last hit outlives the ray cast: its container and collider let go when destroyed.
struct EGuiRaycastHit {
    WatchedPtr<Component::Container> container;
    WatchedPtr<EGuiCollider> collider;
    Math3D::Vector3 point;
};

// The raycast depth of a container without an enabled widget.
constexpr int kNoRaycastDepth = INT_MAX;

// The first collider of every active container of the GUI World's tree, depth first, a container
// before its children; an inactive container hides its subtree.
std::vector<EGuiCollider*> CollectColliders();
// The hits of the segment origin .. origin + direction * length on the enabled colliders whose
// containers and ancestors are all active, in collider order.
std::vector<std::shared_ptr<EGuiRaycastHit>> RaycastAll(const EGuiRay& ray, float length);
// The container's widget: PanelDepth * 1000 + Depth (Depth without a panel). Without one, the
// smallest such depth among the enabled widgets below; 0 when there are none, kNoRaycastDepth
// when none is enabled.
int CalculateRaycastDepth(Component::Container* container);
// False when a panel at or above the container is all but transparent, or clips the point away.
bool IsVisibleThroughPanels(Component::Container* container, const Math3D::Vector3& point);

// Counts the ray casts of RaycastPointer, so tests can see how often the input tick casts.
uint64_t RaycastCount();

}  // namespace Gui
}  // namespace Tovra
