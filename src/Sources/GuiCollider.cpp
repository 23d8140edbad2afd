#include "Sources/GuiCollider.h"

#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiRect.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

EGuiCollider::EGuiCollider() {
    shown = true;
    box.Reset();
}

InternString EGuiCollider::ClassName() {
    return EngineNames::EGuiCollider;
}

bool EGuiCollider::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiCollider || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiCollider::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiCollider || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiCollider::GetClassName() const {
    return EngineNames::EGuiCollider;
}

Component::ComponentBase* EGuiCollider::Create() {
    return new EGuiCollider;
}

bool EGuiCollider::Save(FileIO::Archive& ar) {
    if (!ComponentBase::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return true;
}

bool EGuiCollider::Load(FileIO::Archive& ar) {
    if (!ComponentBase::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    return Component::ArchiveFields::ReadU16(ar, version) &&
           ar.CheckVersion(version, kRecordVersion, 98, "Sources\\EGuiCollider");
}

void EGuiCollider::ComputeBox() {
    box.Reset();
    std::vector<EGuiRect*> rects;
    GetComponentsInChildren<EGuiRect>(owner, rects);
    for (EGuiRect* rect : rects) {
        for (const Math3D::Vector3& corner : rect->GetWorldCorners()) {
            box.AddPoint(corner);
        }
    }
    // A flat GUI still gets a depth, so that a ray meets it from either side.
    if (box.min.z == box.max.z) {
        box.max.z = box.min.z + 1.0f;
    }
}

Geometry::BoundingBox& EGuiCollider::GetWorldBox(Geometry::BoundingBox& out) {
    ComputeBox();
    out = box;
    return out;
}

void ResizeCollider(Component::Container* container) {
    if (auto* collider = GetComponent<EGuiCollider>(container)) {
        Geometry::BoundingBox ignored;
        collider->GetWorldBox(ignored);
    }
}

}  // namespace Gui
}  // namespace Tovra
