// The bounds of what a GUI subtree draws, in the space of a chosen group: widgets by their world
// corners, clipping panels below the start by their clip rectangle (their content hidden).
#include <limits>

#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector3;

namespace {

// Grows one box over a subtree. The caller sets toRelative and seeds min and max with inverted
// extremes before Walk; found tells a real box from those untouched seeds.
struct BoundsWalk {
    Math3D::Matrix toRelative;
    Vector3 min;
    Vector3 max;
    bool found = false;

    void Widen(const std::vector<Vector3>& corners) {
        for (const Vector3& corner : corners) {
            Vector3 p;
            Math3D::TransformCoord(p, corner, toRelative);
            min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
        found = true;
    }

    void Walk(Component::Container* top, bool includeDisabled) {
        Component::WalkTree(top, [&](Component::Container* container) {
            // A container that is off takes its whole subtree out of the bounds, unless the caller
            // asks for disabled ones too.
            if (!includeDisabled && !container->GetInstance().enabled.value) {
                return Component::WalkStep::Skip;
            }
            // The start's own panel is exempt, so measuring a clipping panel from itself gives the
            // extent of its content and not of its clip rectangle.
            if (container != top) {
                if (EGuiPanel* panel = GetComponent<EGuiPanel>(container)) {
                    if (!panel->IsEnabled()) {
                        return Component::WalkStep::Skip;
                    }
                    if (panel->GetClipType() != ClipNone) {
                        Widen(panel->GetWorldCorners());
                        return Component::WalkStep::Skip;
                    }
                }
            }
            EGuiWidget* widget = GetComponent<EGuiWidget>(container);
            // A disabled widget adds nothing itself, but the walk still goes on to its children.
            if (widget != nullptr && widget->IsEnabled()) {
                Widen(widget->GetWorldCorners());
            }
            return Component::WalkStep::Descend;
        });
    }
};

Geometry::BoundingBox BoxAtOrigin() {
    Geometry::BoundingBox box;
    box.min = Vector3(0.0f, 0.0f, 0.0f);
    box.max = Vector3(0.0f, 0.0f, 0.0f);
    return box;
}

}  // namespace

// Uses the inverse world matrix as it stands and does not refresh it, so the group's matrices must
// be current before the call.
Geometry::BoundingBox CalculateRelativeBounds(Scene::TransformGroup* relativeTo,
                                              Component::ContainerComponent* content) {
    if (relativeTo == nullptr || content == nullptr) {
        return BoxAtOrigin();
    }
    BoundsWalk walk;
    walk.toRelative = relativeTo->inverseWorldMatrix;
    const float big = std::numeric_limits<float>::max();
    // Starting inverted lets the first corner set both ends: (3, 5, 0) becomes min and max at
    // once.
    walk.min = Vector3(big, big, big);
    walk.max = Vector3(-big, -big, -big);
    walk.Walk(content->owner, false);
    // Without this test an empty subtree would return the inverted seeds as an enormous, reversed
    // box.
    if (!walk.found) {
        return BoxAtOrigin();
    }
    Geometry::BoundingBox box;
    box.min = walk.min;
    box.max = walk.max;
    return box;
}

// The group serves as both the space and the start of the walk, so the result is its content in
// its own local coordinates.
Geometry::BoundingBox CalculateRelativeBounds(Scene::TransformGroup* group) {
    return CalculateRelativeBounds(group, group);
}

}  // namespace Gui
}  // namespace Tovra
