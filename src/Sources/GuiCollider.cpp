#include "Sources/GuiCollider.h"

#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/ContainerWalk.h"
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

namespace {

// Appends the container and its subtree, parents first; the enabled state is read per request.
template <class Entry>
void ListSubtree(Component::Container* container, int parent, std::vector<Entry>& out) {
    // The entries of the containers being walked, innermost last.
    std::vector<int> parents{parent};
    Component::WalkTree(
        container,
        [&](Component::Container* entered) {
            parents.push_back(static_cast<int>(out.size()));
            out.push_back({entered, GetComponent<EGuiRect>(entered), parents[parents.size() - 2]});
            return Component::WalkStep::Descend;
        },
        [&](Component::Container*) { parents.pop_back(); });
}

}  // namespace

void EGuiCollider::RefreshSubtree() {
    const uint64_t revision = Component::Container::StructureRevision();
    if (subtreeOwner == owner && subtreeRevision == revision) {
        return;
    }
    subtree.clear();
    if (owner != nullptr) {
        ListSubtree(owner, -1, subtree);
    }
    subtreeOwner = owner;
    subtreeRevision = revision;
}

bool EGuiCollider::BoxStillHolds() {
    // Asked of every collider each frame: a kept box holds while the stamp and the structure
    // stay and every container below keeps its own enabled flag (a flag written straight into
    // the value notifies nobody, so it is read here) and its rectangle its plain corners.
    if (boxStamp == 0 || boxStamp != EGuiRect::CornersStamp() || subtreeOwner != owner ||
        subtreeRevision != Component::Container::StructureRevision()) {
        return false;
    }
    for (size_t i = 0; i < subtree.size(); ++i) {
        const SubtreeEntry& entry = subtree[i];
        const bool enabled = entry.container->GetInstance().enabled.value;
        if (enabled != (boxEnabled[i] != 0)) {
            return false;
        }
        if (boxActive[i] && entry.rect != nullptr && !entry.rect->HasPlainCorners()) {
            return false;
        }
    }
    return true;
}

void EGuiCollider::ComputeBox() {
    if (BoxStillHolds()) {
        return;
    }
    RefreshSubtree();
    // A disabled container hides its subtree, as the walk over the enabled tree does.
    activeScratch.resize(subtree.size());
    boxEnabled.resize(subtree.size());
    bool plain = true;
    for (size_t i = 0; i < subtree.size(); ++i) {
        const SubtreeEntry& entry = subtree[i];
        const bool enabled = entry.container->GetInstance().enabled.value;
        const bool active = enabled && (entry.parent < 0 || activeScratch[static_cast<size_t>(entry.parent)]);
        boxEnabled[i] = enabled;
        activeScratch[i] = active;
        if (active && entry.rect != nullptr && !entry.rect->HasPlainCorners()) {
            plain = false;
        }
    }
    // The structure is part of the stamp: a relisted subtree never keeps the box.
    const uint64_t stamp = EGuiRect::CornersStamp();
    if (plain && boxStamp == stamp && boxActive == activeScratch) {
        return;
    }
    box.Reset();
    for (size_t i = 0; i < subtree.size(); ++i) {
        const SubtreeEntry& entry = subtree[i];
        if (activeScratch[i] && entry.rect != nullptr) {
            entry.rect->AddWorldCorners(box);
        }
    }
    // A flat GUI still gets a depth, so that a ray meets it from either side.
    if (box.min.z == box.max.z) {
        box.max.z = box.min.z + 1.0f;
    }
    // Working the corners out may have changed them (a label fitting its text): the stamp taken
    // now keeps the box only from the next request on with nothing changed since.
    boxStamp = plain ? EGuiRect::CornersStamp() : 0;
    boxActive = activeScratch;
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
