/*
 * Ties a GUI rectangle to its parent rectangle, its anchor target and the cameras that show both.
 * An update resolves the anchors again when they are unresolved or when the layer or camera stamp
 * has moved on, then applies them at most once per GUI frame, updating target rectangles first.
 * Parent and root are cached: leaving a parent forgets both, and GetRoot repairs unresolved parent
 * links as it climbs. The anchor target is held twice, as a stored id and as a live link;
 * SetAnchorTarget writes both, while a load or an assignment brings just the id, which is linked
 * afterwards.
 */
#include "Sources/GuiRect.h"

#include <algorithm>
#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiSpace.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using Component::Container;
using Math3D::Vector3;

namespace {

uint64_t destroyedRects = 0;
uint64_t shapeRevision = 1;

// A parent chain longer than this is a loop left by a tree change nobody refreshed.
constexpr int kMaxParentChain = 100000;

int LayerOf(Container* container) {
    return container ? container->GetInstance().layer.value : 0;
}

}  // namespace

// The search includes the given container, so a rectangle looking for its own parent must start at
// its owner's parent or it could find itself.
EGuiRect* FindRectUpwards(Container* container) {
    for (Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (EGuiRect* rect = GetComponent<EGuiRect>(c)) {
            return rect;
        }
    }
    return nullptr;
}

uint64_t EGuiRect::GetDestroyedCount() {
    return destroyedRects;
}

uint64_t EGuiRect::ShapeRevision() {
    return shapeRevision;
}

void EGuiRect::NoteShapeChange() {
    ++shapeRevision;
}

uint64_t EGuiRect::CornersStamp() {
    // Each only grows, so their sum changes whenever any does.
    return shapeRevision + Scene::TransformGroup::WorldRevision() + Container::StructureRevision();
}

// Each anchor pairs a relative factor with one of the group's absolute offsets; the group's "down"
// and "up" offsets belong to the bottom and top anchors.
EGuiRect::EGuiRect()
    : leftAnchor(0.0f, &group, &group.leftAnchorAbsolute),
      rightAnchor(1.0f, &group, &group.rightAnchorAbsolute),
      bottomAnchor(0.0f, &group, &group.downAnchorAbsolute),
      topAnchor(1.0f, &group, &group.upAnchorAbsolute) {
    group.owner = this;
    AddPropertyGroup(&group);
    // An assignment to the target value takes effect through this callback. It is registered under
    // this pointer, and the destructor removes it by the same one.
    group.anchorTargetObject.changed.Add(this, &OnAnchorTargetChanged);
}

EGuiRect::~EGuiRect() {
    ++destroyedRects;
    group.anchorTargetObject.changed.Remove(this);
    // Edits the parent's child list. A parent destroyed earlier has already set parentRect to null
    // here, so then no list is touched.
    LeaveParent();
    // No child keeps a pointer to this rectangle.
    for (EGuiRect* child : childRects) {
        child->parentRect = nullptr;
        // With both flags cleared, the child's next GetRoot searches the container tree again
        // instead of using what it found through this rectangle.
        child->parentResolved = false;
        child->root = nullptr;
        child->rootResolved = false;
    }
    childRects.clear();
}

// The index must be 0 to 3; it is not checked.
EguiAnchorPoint* EGuiRect::Anchors(int index) {
    // The order of resolving and refreshing: left, bottom, right, top.
    EguiAnchorPoint* const order[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
    return order[index];
}

bool EGuiRect::Save(FileIO::Archive& ar) {
    if (!RigidMesh::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    // The record's order is left, right, bottom, top, not that of Anchors(). Load reads in the
    // same order, so the two must change together.
    leftAnchor.Save(ar);
    rightAnchor.Save(ar);
    bottomAnchor.Save(ar);
    topAnchor.Save(ar);
    return true;
}

bool EGuiRect::Load(FileIO::Archive& ar) {
    if (!RigidMesh::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 299, "Sources\\EGuiRect")) {
        return false;
    }
    // A version 0 record is accepted without reading any factors, so the constructor's values
    // stay.
    if (version == 0) {
        return true;
    }
    return leftAnchor.Load(ar) && rightAnchor.Load(ar) && bottomAnchor.Load(ar) && topAnchor.Load(ar);
}

// Clearing started makes OnEnable leave the attaching to Start. The main group is looked up afresh
// because the cached pointer is otherwise kept for good.
void EGuiRect::Awake() {
    started = false;
    mainGroup = nullptr;
    GetMainGroup();
}

bool EGuiRect::AfterLoad(uint64_t idOffset) {
    loadedTargetPending = true;
    return RigidMesh::AfterLoad(idOffset);
}

void EGuiRect::LinkLoadedTarget() {
    if (!loadedTargetPending) {
        return;
    }
    // Cleared before the lookup, so an id that is not found is logged once per load and not
    // searched for again at every resolve.
    loadedTargetPending = false;
    const uint64_t stored = group.anchorTargetObject.id;
    // An id of 0 means no target. A live link means a target has been set already, and it wins
    // over the loaded id.
    if (stored == 0 || group.anchorLink.Get() != nullptr) {
        return;
    }
    // The load gave the value its own target's id: in a copy, the copy of a target copied along.
    if (!LinkTargetById(stored)) {
        Debugger::Log("%s: its anchor target %llu is not in the scene; it stays unanchored",
                      GetName().c_str(), static_cast<unsigned long long>(stored));
    }
}

void EGuiRect::Start() {
    LinkLoadedTarget();
    started = true;
    // The parent is joined before AttachToPanel, so a subclass looking for its panel can already
    // use the parent link.
    AttachToParent();
    AttachToPanel();
}

void EGuiRect::OnEnable() {
    EGuiBaseObject::OnEnable();
    // Forgetting the frame lets a rectangle that was already updated in this frame apply its
    // anchors again after being enabled.
    lastAnchorFrame = -1;
    if (group.updateAnchors.value == AnchorUpdateOnEnable) {
        anchorsPending = true;
        anchorsResolved = false;
    }
    // OnDisable left the parent's list, so a rectangle enabled again has to rejoin. Before Start
    // this is skipped, as Start attaches it.
    if (started) {
        AttachToParent();
    }
}

void EGuiRect::OnDisable() {
    EGuiBaseObject::OnDisable();
    LeaveParent();
}

void EGuiRect::GuiUpdate() {
    if (!anchorsResolved || cameraLayer != LayerOf(owner) ||
        cameraStamp != EGuiCamera::LayerCameraStamp(owner)) {
        ResolveAnchors();
    }
    const int frame = EGuiGlobals::GetFrame();
    // RefreshAnchors sets this mark, so a call that applied nothing does not block a later one in
    // the frame. When anchors are resolved again after being applied in this frame, they stay
    // pending until the next.
    if (lastAnchorFrame == frame) {
        return;
    }
    if (group.updateAnchors.value == AnchorUpdateOnUpdate || anchorsPending) {
        RefreshAnchors(frame);
    }
    AfterRectUpdate();
}

void EGuiRect::Invalidate(bool includeChildren) {
    dirty = true;
    if (includeChildren) {
        // Goes through the joined children and their virtual Invalidate, so a subclass override
        // takes part at each level.
        for (EGuiRect* child : childRects) {
            child->Invalidate(true);
        }
    }
}

void EGuiRect::LeaveParent() {
    if (parentRect != nullptr) {
        std::vector<EGuiRect*>& siblings = parentRect->childRects;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentRect = nullptr;
    root = nullptr;
    rootResolved = false;
    parentResolved = false;
}

// Does not touch the old parent's list; callers must run LeaveParent first when the parent
// changes.
void EGuiRect::JoinParent(EGuiRect* parent) {
    parentRect = parent;
    if (parent != nullptr &&
        std::find(parent->childRects.begin(), parent->childRects.end(), this) == parent->childRects.end()) {
        parent->childRects.push_back(this);
    }
}

void EGuiRect::AttachToParent() {
    dirty = true;
    // Never listed twice: a repeated attach first leaves the old parent.
    LeaveParent();
    parentResolved = true;
    rootResolved = false;
    JoinParent(FindRectUpwards(owner ? owner->GetParentContainer() : nullptr));
}

void EGuiRect::RefreshParent() {
    parentResolved = false;
    EGuiRect* found = FindRectUpwards(owner ? owner->GetParentContainer() : nullptr);
    // An unchanged parent keeps its link and this rectangle its place in the list. The root is
    // dropped in either case, because the tree above the parent may have changed.
    if (found != parentRect) {
        LeaveParent();
        JoinParent(found);
    }
    rootResolved = false;
}

void EGuiRect::AddWorldCorners(Geometry::BoundingBox& box) {
    for (const Vector3& corner : GetWorldCorners()) {
        box.AddPoint(corner);
    }
}

bool EGuiRect::HasHorizontalAnchors() {
    return leftAnchor.IsValid() || rightAnchor.IsValid();
}

bool EGuiRect::HasVerticalAnchors() {
    return bottomAnchor.IsValid() || topAnchor.IsValid();
}

void EGuiRect::ResolveAnchors() {
    LinkLoadedTarget();
    anchorsResolved = true;
    // Target rectangles are settled in a first pass, because the camera pass below needs to know
    // which targets have none.
    for (int i = 0; i < 4; ++i) {
        EguiAnchorPoint* anchor = Anchors(i);
        anchor->SetTargetRect(anchor->IsValid() ? GetComponent<EGuiRect>(anchor->GetTargetContainer())
                                                : nullptr);
    }
    cameraStamp = EGuiCamera::LayerCameraStamp(owner);
    cameraLayer = LayerOf(owner);
    rectCamera = EGuiCamera::FindSceneCameraForLayer(owner, cameraLayer);
    for (int i = 0; i < 4; ++i) {
        EguiAnchorPoint* anchor = Anchors(i);
        Container* target = anchor->GetTargetContainer();
        // Only a target without a rectangle is projected as a point and so needs its own camera.
        anchor->targetCamera = anchor->IsValid() && anchor->GetTargetRect() == nullptr
                                   ? EGuiCamera::FindSceneCameraForLayer(target, LayerOf(target))
                                   : nullptr;
    }
    // Rectangles that do not apply their anchors on every update still apply them once after each
    // resolve, through this flag.
    anchorsPending = true;
}

void EGuiRect::RefreshAnchors(int frame) {
    // Marked before the targets are followed, which ends circular anchoring. With A and B anchored
    // to each other and updating every frame, in frame 7 A marks 7 and updates B; B marks 7, sees
    // A already at 7 and goes on without calling back.
    lastAnchorFrame = frame;
    anchorsPending = false;
    // The four anchors share the group's one target: all valid or none. Most rectangles have
    // none at all, which the link tells without a lookup.
    if ((group.anchorLink.target == nullptr && group.anchorLink.id == 0) || !leftAnchor.IsValid()) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // The target is placed before anything anchored to it in the same frame.
        EGuiRect* target = Anchors(i)->GetTargetRect();
        if (target != nullptr && target->lastAnchorFrame != frame) {
            target->GuiUpdate();
        }
    }
    ApplyAnchors();
}

bool EGuiRect::IsAnchored() {
    return AcceptsAnchors() &&
           (leftAnchor.IsValid() || bottomAnchor.IsValid() || rightAnchor.IsValid() || topAnchor.IsValid());
}

Scene::TransformGroup* EGuiRect::GetMainGroup() {
    if (mainGroup == nullptr && owner != nullptr && owner->GetComponentCount() > 0) {
        // The transform group is expected as the container's first component. Anything else gives
        // null, and the lookup is tried again on the next call.
        mainGroup = dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0));
    }
    return mainGroup;
}

EGuiRoot* EGuiRect::GetRoot() {
    // A null root is cached as well. The destruction of any root voids the cache, since the
    // pointer kept here may be the one that went away.
    if (rootResolved && rootStamp == EGuiRoot::GetDestroyedCount()) {
        return root;
    }
    EGuiRect* top = this;
    for (int steps = 0; steps < kMaxParentChain; ++steps) {
        if (!top->parentResolved) {
            top->RefreshParent();
            // Set after the call, because RefreshParent itself clears the flag.
            top->parentResolved = true;
        }
        if (top->parentRect == nullptr) {
            break;
        }
        top = top->parentRect;
    }
    // The search starts at the topmost rectangle's container, or at the rectangle reached when the
    // step limit ends the climb.
    root = FindRootInParents<EGuiRoot>(top->owner);
    rootStamp = EGuiRoot::GetDestroyedCount();
    rootResolved = true;
    return root;
}

std::vector<Vector3> EGuiRect::GetSides(Scene::TransformGroup* reference) {
    if (!anchorsResolved) {
        ResolveAnchors();
    }
    if (rectCamera != nullptr) {
        return GetCameraSidesMid(rectCamera, reference);
    }
    Scene::TransformGroup* own = GetMainGroup();
    const Vector3 position = RelativeTo(reference, own ? own->GetPosition() : Vector3());
    // All four sides coincide, so relative factors have no extent to work on and just the absolute
    // offsets move the edges.
    return std::vector<Vector3>(4, position);
}

Vector3 EGuiRect::GetAnchorPointPosition(EguiAnchorPoint* anchor, Scene::TransformGroup* reference) {
    if (!anchorsResolved) {
        ResolveAnchors();
    }
    Scene::TransformGroup* own = GetMainGroup();
    Scene::TransformGroup* target = anchor ? anchor->GetTargetGroup() : nullptr;
    // This fallback is the local position as it stands; the reference group is not applied to it.
    if (rectCamera == nullptr || anchor == nullptr || anchor->targetCamera == nullptr || target == nullptr) {
        return own ? own->transform.position.value : Vector3();
    }
    // The target goes through its own camera to normalised coordinates and from there through this
    // element's camera into its world, so the two may be seen by different cameras.
    const Vector3 screen = WorldToNdc(anchor->targetCamera, target->GetPosition());
    const Vector3 point = RelativeTo(reference, NdcToWorld(rectCamera, screen));
    // Halves round upwards for both signs: 12.5 becomes 13 and -12.5 becomes -12. z is left
    // unrounded so its sign survives.
    return Vector3(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f), point.z);
}

void EGuiRect::SetAnchorTarget(Component::ComponentBase* target) {
    // The other anchors take their target rectangle at the next resolve, which the next update runs.
    anchorsResolved = false;
    if (target == nullptr) {
        group.anchorTargetObject.id = 0;
        group.anchorLink.Set(nullptr);
        leftAnchor.SetTargetRect(nullptr);
        return;
    }
    // A container or a component of one is accepted. Anything else leaves container null, finds no
    // rectangle and is linked as it is.
    Container* container = dynamic_cast<Container*>(target);
    if (container == nullptr) {
        auto* component = dynamic_cast<Component::ContainerComponent*>(target);
        container = component ? component->owner : nullptr;
    }
    if (EGuiRect* rect = FindRectUpwards(container)) {
        group.anchorTargetObject.id = rect->GetId();
        group.anchorLink.Set(rect);
        leftAnchor.SetTargetRect(rect);
    } else {
        group.anchorTargetObject.id = target->GetId();
        group.anchorLink.Set(target);
        leftAnchor.SetTargetRect(nullptr);
    }
}

// The id can differ afterwards from the one assigned: linking replaces it with that of the
// rectangle or transform group found. An id that finds nothing clears the target and returns
// false.
bool EGuiRect::OnAnchorTargetChanged(void* context, Component::TypeBase*) {
    EGuiRect* self = static_cast<EGuiRect*>(context);
    self->loadedTargetPending = false;
    if (!self->LinkTargetById(self->group.anchorTargetObject.id)) {
        self->SetAnchorTarget(nullptr);
        return false;
    }
    return true;
}

bool EGuiRect::LinkTargetById(uint64_t id) {
    Component::ComponentBase* found = Component::FindComponentById(id);
    if (found == nullptr) {
        return false;
    }
    // A stored value names a component (as SetAnchorTarget writes it): its container is meant.
    Container* container = dynamic_cast<Container*>(found);
    if (container == nullptr) {
        auto* component = dynamic_cast<Component::ContainerComponent*>(found);
        container = component ? component->owner : nullptr;
    }
    Component::ContainerComponent* targetGroup =
        container ? container->FindComponent(EngineNames::TransformGroup, 0) : nullptr;
    // A container without a transform group passes null here and clears the target. The true
    // result means that the id was found, not that a target is set.
    SetAnchorTarget(targetGroup);
    return true;
}

}  // namespace Gui
}  // namespace Tovra
