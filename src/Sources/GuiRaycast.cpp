/*
 * Finds which GUI object lies under a pointer. RaycastCurrentTouch passes the touch position to
 * RaycastPointer, which goes through the active cameras in order, casts a ray for each suitable
 * one and stops at the first that yields an acceptable hit. RaycastAll gathers the colliders
 * crossed; the hits are then filtered by visibility, ordered by depth and checked against the
 * clipping of their panels. The winner is handed over through the shared EventState, not through
 * the return value, so callers must read it there before the next cast replaces it.
 */
#include "Sources/GuiRaycast.h"

#include <algorithm>
#include <cmath>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/World.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRect.h"
#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector2;
using Math3D::Vector3;

namespace {

// Below this alpha a rectangle or panel counts as invisible to the pointer.
constexpr float kHiddenAlpha = 0.001f;
// Goes up once per RaycastPointer call, however many cameras that call tries.
uint64_t raycasts = 0;

// A hit that passed the filter, kept with its depth so that the candidates can be sorted before
// the panel test.
struct RaycastDepthEntry {
    int depth = 0;
    std::shared_ptr<EGuiRaycastHit> hit;
    Vector3 point;
    Component::Container* container = nullptr;
};

// The colliders of the GUI World's tree; enabled is read per ray cast.
const std::vector<EGuiCollider*>& TreeColliders() {
    static TreeComponents<EGuiCollider> list;
    Scene::World* world = EGuiGlobals::GetWorld();
    return list.Of(world != nullptr ? world->owner : nullptr);
}

// One disabled ancestor is enough to rule a container out; a null container counts as inactive.
bool ActiveWithAncestors(Component::Container* container) {
    for (Component::Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (!c->GetInstance().enabled.value) {
            return false;
        }
    }
    return container != nullptr;
}

// The panel's depth outweighs the widget's own while widget depths stay within 0 to 999: panel 2
// with widget 15 gives 2015, above panel 1 with widget 999 at 1999. A widget with no panel yet
// tries to join one first, so this call can change the widget.
int WidgetRaycastDepth(EGuiWidget* widget) {
    EGuiPanel* panel = widget->GetPanel();
    if (panel == nullptr) {
        panel = widget->JoinPanel();
    }
    return panel != nullptr ? panel->GetPanelGroup().panelDepth.value * 1000 + widget->GetDepth()
                            : widget->GetDepth();
}

// A hit on a hidden widget, or under an all but transparent rectangle, does not count.
bool PassesFilter(Component::Container* container) {
    // A widget on the container decides alone; the rectangle above is looked up only when there is
    // none. With neither, the hit counts.
    if (EGuiWidget* widget = GetComponent<EGuiWidget>(container)) {
        return widget->IsVisible();
    }
    EGuiRect* rect = FindRectUpwards(container);
    return rect == nullptr || rect->finalAlpha >= kHiddenAlpha;
}

// True when the segment a .. b surely misses the axis-aligned box: on some axis both ends lie
// beyond the same side by more than the rounding of the exact test could make up, so that the
// exact test would find no crossing either. Most colliders are off the pointer's column and
// are left on the first axis.
bool SurelyMisses(const Geometry::BoundingBox& box, const Vector3& a, const Vector3& b) {
    // The box has its own matrix, so comparing world axes with min and max would prove nothing;
    // the exact test decides.
    if (box.hasMatrix) {
        return false;
    }
    const float ends[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        const float p = ends[0][k], q = ends[1][k];
        // Far above the few float steps a crossing's point can be off by; not finite: no answer.
        const float margin =
            1e-5f * (std::fabs(p) + std::fabs(q) + std::fabs(lo[k]) + std::fabs(hi[k])) + 1e-30f;
        if ((p < lo[k] - margin && q < lo[k] - margin) || (p > hi[k] + margin && q > hi[k] + margin)) {
            return true;
        }
    }
    return false;
}

bool CameraTakesPart(EGuiCamera* camera) {
    return camera->IsEnabled() && camera->owner != nullptr && camera->owner->GetInstance().enabled.value;
}

// Records the winner for whoever reads the event state next; the touch record itself is updated in
// RaycastCurrentTouch.
void Accept(const std::shared_ptr<EGuiRaycastHit>& hit, const Vector3& point,
            Component::Container* container) {
    EGuiEventState& state = EventState();
    state.lastHit = hit;
    state.lastHitPosition = point;
    state.rayHitObject = container;
}

}  // namespace

uint64_t RaycastCount() {
    return raycasts;
}

// Walks the tree afresh into a vector the caller owns and, unlike RaycastAll, does not check here
// whether a collider is enabled.
std::vector<EGuiCollider*> CollectColliders() {
    std::vector<EGuiCollider*> colliders;
    Scene::World* world = EGuiGlobals::GetWorld();
    if (world != nullptr && world->owner != nullptr) {
        GetComponentsInChildren<EGuiCollider>(world->owner, colliders);
    }
    return colliders;
}

// The hits come back in the order of the collider list, not by distance; RaycastPointer relies on
// that order to settle equal depths.
std::vector<std::shared_ptr<EGuiRaycastHit>> RaycastAll(const EGuiRay& ray, float length) {
    std::vector<std::shared_ptr<EGuiRaycastHit>> hits;
    const Vector3 end(ray.origin.x + ray.direction.x * length, ray.origin.y + ray.direction.y * length,
                      ray.origin.z + ray.direction.z * length);
    // A copy: a box computed below may change the tree and so the list.
    const std::vector<EGuiCollider*> colliders = TreeColliders();
    for (EGuiCollider* collider : colliders) {
        // Checked before RefreshBox, so no box is worked out for a collider that cannot be hit.
        if (!collider->IsEnabled() || !ActiveWithAncestors(collider->owner)) {
            continue;
        }
        const Geometry::BoundingBox& box = collider->RefreshBox();
        if (SurelyMisses(box, ray.origin, end)) {
            continue;
        }
        Vector3 point;
        float squaredDistance = 0.0f;
        if (box.IntersectSegment(ray.origin, end, point, squaredDistance)) {
            auto hit = std::make_shared<EGuiRaycastHit>();
            hit->container = collider->owner;
            hit->collider = collider;
            hit->point = point;
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

// A container without a widget of its own takes the lowest depth among the enabled widgets
// collected from it: 1005 and 1002 give 1002. No widgets at all give 0, while widgets that are all
// disabled leave kNoRaycastDepth, which makes RaycastPointer drop the entry when it sorts several
// hits.
int CalculateRaycastDepth(Component::Container* container) {
    if (EGuiWidget* widget = GetComponent<EGuiWidget>(container)) {
        return WidgetRaycastDepth(widget);
    }
    const std::vector<EGuiWidget*> widgets = CollectWidgets(container);
    if (widgets.empty()) {
        return 0;
    }
    int depth = kNoRaycastDepth;
    for (EGuiWidget* widget : widgets) {
        if (widget->IsEnabled()) {
            depth = std::min(depth, WidgetRaycastDepth(widget));
        }
    }
    return depth;
}

// Climbs from the nearest panel through its parents; a single transparent or clipping panel is
// enough to reject the point. Without a panel the point is visible.
bool IsVisibleThroughPanels(Component::Container* container, const Vector3& point) {
    for (EGuiPanel* panel = EGuiPanel::FindPanelInHierarchy(container); panel != nullptr;
         panel = panel->GetParentPanel()) {
        if (panel->GetPanelGroup().panelAlpha.value < kHiddenAlpha) {
            return false;
        }
        const int clip = panel->GetClipType();
        // These two modes cut nothing off, so only the panel's alpha matters; its parents are
        // still examined.
        if (clip == ClipNone || clip == ClipConstrainButDontClip) {
            continue;
        }
        // The bounds must be up to date before they are read below. They are in the panel's own
        // space, hence the transform of the world point, and a point exactly on the edge counts as
        // inside.
        panel->UpdateClipBounds();
        Vector3 local;
        Math3D::TransformCoord(local, point, panel->GetWorldToLocal());
        const Math3D::Vector4& bounds = panel->GetClipBounds();
        if (local.x < bounds.x || local.y < bounds.y || local.x > bounds.z || local.y > bounds.w) {
            return false;
        }
    }
    return true;
}

void EGuiCamera::RaycastCurrentTouch() {
    EGuiEventState& state = EventState();
    EGuiMouseOrTouch* touch = state.currentTouch != nullptr ? state.currentTouch : &MouseRecord(0);
    const bool hit = RaycastPointer(touch->position);
    // The old object must be saved before the next line overwrites it.
    touch->lastObject = touch->currentObject;
    touch->currentObject = hit ? state.rayHitObject : state.fallThroughObject;
    // RaycastPointer leaves rayHitObject alone on a miss, so it is set here to the fall-through
    // object, or to null if there is none.
    state.rayHitObject = touch->currentObject;
    state.pointerPosition = touch->position;
}

bool EGuiCamera::RaycastPointer(const Vector2& position) {
    ++raycasts;
    EGuiEventState& state = EventState();
    Scene::Camera* mainView = EGuiGlobals::GetMainView();
    // A copy: a camera enabled or disabled from inside a widget's lookup must not move the walk.
    const std::vector<EGuiCamera*> cameras = ActiveCameras();
    for (EGuiCamera* camera : cameras) {
        if (!CameraTakesPart(camera)) {
            continue;
        }
        Scene::Camera* sceneCamera = camera->GetSceneCamera();
        // Set before any test of the ray, so after a hit it names the camera that found it, and
        // after a miss the last one that took part.
        state.eventCamera = sceneCamera;
        // Without a scene camera there is no ray.
        if (sceneCamera == nullptr || mainView == nullptr) {
            continue;
        }
        const float width = static_cast<float>(mainView->viewportWidth);
        const float height = static_cast<float>(mainView->viewportHeight);
        // Maps window pixels to -1 .. 1 with y turned upwards: in an 800 by 600 view, (600, 150)
        // becomes (0.5, 0.5). A view of zero size gives infinity or not-a-number, and the test
        // below skips the camera.
        const float x = 2.0f * position.x / width - 1.0f;
        const float y = 2.0f * (1.0f - position.y / height) - 1.0f;
        if (std::isnan(x) || std::isnan(y) || x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f) {
            continue;
        }
        const EGuiRay ray = ScreenPointToRay(sceneCamera, Vector3(position.x, position.y, 0.0f));
        const float length =
            sceneCamera->property.farViewPlane.value - sceneCamera->property.nearViewPlane.value;
        if (camera->GetGroup().eventType.value != EventUI3D) {
            continue;
        }
        const std::vector<std::shared_ptr<EGuiRaycastHit>> hits = RaycastAll(ray, length);
        if (hits.empty()) {
            continue;
        }
        // A lone hit has nothing to be ordered against, so its depth is not worked out; a rejected
        // one lets the next camera try.
        if (hits.size() == 1) {
            const std::shared_ptr<EGuiRaycastHit>& hit = hits.front();
            if (PassesFilter(hit->container) && IsVisibleThroughPanels(hit->container, hit->point)) {
                Accept(hit, hit->point, hit->container);
                return true;
            }
            continue;
        }
        std::vector<RaycastDepthEntry> entries;
        for (const std::shared_ptr<EGuiRaycastHit>& hit : hits) {
            if (!PassesFilter(hit->container)) {
                continue;
            }
            const int depth = CalculateRaycastDepth(hit->container);
            if (depth != kNoRaycastDepth) {
                entries.push_back({depth, hit, hit->point, hit->container});
            }
        }
        // Highest first; equal depths keep the order in which the colliders were met.
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const RaycastDepthEntry& a, const RaycastDepthEntry& b) { return a.depth > b.depth; });
        // The panel test comes after sorting, so it stops at the first entry that passes; when the
        // topmost is clipped away, the one beneath it gets the pointer.
        for (const RaycastDepthEntry& entry : entries) {
            if (IsVisibleThroughPanels(entry.container, entry.point)) {
                Accept(entry.hit, entry.point, entry.container);
                return true;
            }
        }
    }
    return false;
}

}  // namespace Gui
}  // namespace Tovra
