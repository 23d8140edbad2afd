/*
 * Resolves the group's link to a container, then to its transform group, rectangle or camera, and
 * measures the anchored edge against what it finds. Lookups are cached: the transform group by
 * link and structure revision, the rectangle by the count of destroyed rectangles. EdgeBase turns
 * the target into a base coordinate, and the two SetAbsolute methods store the edge's distance
 * from that base as the side's offset.
 */
#include "Sources/GuiAnchorPoint.h"

#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiRect.h"
#include "Sources/GuiRectPropertyUI.h"
#include "Sources/GuiWholeNumbers.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector3;

EguiAnchorPoint::EguiAnchorPoint(float initialRelative, EGuiRectPropertyUI* ownerGroup,
                                 Component::TypeInt* sideAbsolute)
    : relative(initialRelative), group(ownerGroup), absolute(sideAbsolute) {}

bool EguiAnchorPoint::Load(FileIO::Archive& ar) {
    return Component::ArchiveFields::ReadBytes(ar, &relative, 4);
}

bool EguiAnchorPoint::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteBytes(ar, &relative, 4);
    return true;
}

Component::Container* EguiAnchorPoint::GetTargetContainer() const {
    auto* component = dynamic_cast<Component::ContainerComponent*>(group->anchorLink.Get());
    // The cast gives null for an empty link as well as for a component of another kind. The count
    // test lets FindTargetGroup ask for component 0 without a check of its own.
    if (component == nullptr || component->owner == nullptr || component->owner->GetComponentCount() == 0) {
        return nullptr;
    }
    return component->owner;
}

Scene::TransformGroup* EguiAnchorPoint::FindTargetGroup() const {
    Component::Container* container = GetTargetContainer();
    return container ? dynamic_cast<Scene::TransformGroup*>(container->GetComponent(0)) : nullptr;
}

Scene::TransformGroup* EguiAnchorPoint::GetTargetGroup() const {
    const Component::Link<Component::ComponentBase>& link = group->anchorLink;
    // No target at all (most elements, asked each frame): nothing to look up.
    if (link.target == nullptr && link.id == 0) {
        return nullptr;
    }
    // A link still waiting for its target binds on lookup: looked up every time.
    if (link.target == nullptr && link.id != 0) {
        return FindTargetGroup();
    }
    const uint64_t revision = Component::Container::StructureRevision();
    // The link's target is not null here while foundForTarget starts out null, so the first call
    // searches. A null result is kept too, and is not searched for again until the link or the
    // revision changes.
    if (foundRevision != revision || foundForTarget != link.target || foundForId != link.id) {
        foundGroup = FindTargetGroup();
        foundForTarget = link.target;
        foundForId = link.id;
        foundRevision = revision;
    }
    return foundGroup;
}

EGuiRect* EguiAnchorPoint::GetTargetRect() {
    // The count is compared before the pointer is handed out, and the old pointer is not
    // dereferenced. A null targetRect is not searched for: it stays null until SetTargetRect
    // supplies one.
    if (targetRect != nullptr && targetRectStamp != EGuiRect::GetDestroyedCount()) {
        targetRect = IsValid() ? GetComponent<EGuiRect>(GetTargetContainer()) : nullptr;
        targetRectStamp = EGuiRect::GetDestroyedCount();
    }
    return targetRect;
}

void EguiAnchorPoint::SetTargetRect(EGuiRect* rect) {
    targetRect = rect;
    targetRectStamp = EGuiRect::GetDestroyedCount();
}

std::vector<Vector3> EguiAnchorPoint::GetTargetSides(Scene::TransformGroup* reference) {
    if (!IsValid()) {
        return std::vector<Vector3>();
    }
    // A rectangle wins over a camera in the same container.
    if (EGuiRect* rect = GetTargetRect()) {
        return rect->GetSides(reference);
    }
    if (Scene::Camera* camera = GetComponent<Scene::Camera>(GetTargetContainer())) {
        return GetCameraSidesMid(camera, reference);
    }
    return std::vector<Vector3>();
}

bool EguiAnchorPoint::EdgeBase(int axis, Scene::TransformGroup* reference, float& base) {
    if (EGuiRect* rect = IsValid() ? GetTargetRect() : nullptr) {
        const std::vector<Vector3> sides = rect->GetSides(reference);
        if (sides.size() < 4) {
            return false;
        }
        // Left and right on x, bottom and top on y.
        base = axis == 0 ? (1.0f - relative) * sides[0].x + relative * sides[2].x
                         : (1.0f - relative) * sides[3].y + relative * sides[1].y;
        return true;
    }
    Scene::TransformGroup* target = GetTargetGroup();
    if (target == nullptr) {
        return false;
    }
    // Without a rectangle the target is a single point, so relative plays no part and the base is
    // its position as seen from reference.
    const Vector3 position = RelativeTo(reference, target->GetPosition());
    base = axis == 0 ? position.x : position.y;
    return true;
}

void EguiAnchorPoint::SetAbsoluteFromX(float edgeX, Scene::TransformGroup* reference) {
    float base = 0.0f;
    // With no offset property or no base, the stored offset stays as it was.
    if (absolute != nullptr && EdgeBase(0, reference, base)) {
        // For a base of 150 and an edge at 162 the offset becomes 12.
        absolute->value = FloorHalfInt(edgeX - base);
    }
}

void EguiAnchorPoint::SetAbsoluteFromY(float edgeY, Scene::TransformGroup* reference) {
    float base = 0.0f;
    if (absolute != nullptr && EdgeBase(1, reference, base)) {
        absolute->value = FloorHalfInt(edgeY - base);
    }
}

}  // namespace Gui
}  // namespace Tovra
