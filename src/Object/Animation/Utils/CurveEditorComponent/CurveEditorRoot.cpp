/*
 * Edits the curves of one animation shared by all these roots, by building a tree of editor
 * containers below its own container and drawing the path. Rebuild clears that tree and makes a
 * container per position key, with transform and tangent editors on request. The editors keep raw
 * pointers into the key array, valid only while it stays as built. Update therefore rebuilds when
 * rebuildPending is set or the shared generation has moved, and KeysUsable keeps editors off the
 * keys until then. Without an animation the root removes itself.
 */
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveVectors.h"
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"
#include "Resource/ResourceAnimation.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/WorldMembershipHost.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "foundation/InstanceArray.h"
#include "render/Context.h"
#include "render/LineDrawer.h"

namespace Tovra {
namespace Animation {

using BasicType::InternString;
using Component::Container;
using Math3D::Quaternion;
using Math3D::Vector3;
using namespace CurveVectors;

namespace {

// RunCommand compares by index into this list, so reordering the texts would change what they do.
const char* const kRootCommands[] = {
    "Animation Spline Curve Normalize",
    "Animation Velocity Normalize",
    "Animation Make Loop KeyFrame",
    "Animation Setup Preset (Create Default Animation)",
    "Animation Setup Preset Hard (Data Remove and Create Default Animation)",
};

// Line pieces per Bezier segment: four keys make three segments and 300 lines.
constexpr int kBezierSteps = 100;

// The shared handle, remade when the render context it was bound to has gone.
struct SharedCurveAnimation {
    std::unique_ptr<Resource::ResourceAnimation> handle;
    ~SharedCurveAnimation() {
        // A context destroyed first took the pooled animation with it.
        if (handle && !Context::Context::IsLive(handle->GetContext()))
            handle->Forget();
    }
};

SharedCurveAnimation& SharedHolder() {
    // Created on first use and destroyed at program exit, possibly after the render context, which
    // is why its destructor checks for a live one.
    static SharedCurveAnimation holder;
    return holder;
}

// Cubic Bezier with end points a and d and control points b and c. The weights add up to 1: at u =
// 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vector3 BezierAt(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float u) {
    const float v = 1.0f - u;
    return Plus(Plus(Times(a, v * v * v), Times(b, 3.0f * v * v * u)),
                Plus(Times(c, 3.0f * v * u * u), Times(d, u * u * u)));
}

}  // namespace

CurveEditorRootCallbackList& CurveEditedCallbacks() {
    static CurveEditorRootCallbackList callbacks;
    return callbacks;
}

CurveEditorRootCallbackList& CurveRebuiltCallbacks() {
    static CurveEditorRootCallbackList callbacks;
    return callbacks;
}

CurveEditorRootCallbackList& CurveLoadedCallbacks() {
    static CurveEditorRootCallbackList callbacks;
    return callbacks;
}

Resource::ResourceAnimation& CurveEditorRoot::SharedAnimation() {
    SharedCurveAnimation& holder = SharedHolder();
    // A handle whose context is gone must forget its animation and not release it, because the
    // pool it would return it to went with the context.
    if (holder.handle && !Context::Context::IsLive(holder.handle->GetContext())) {
        holder.handle->Forget();
        holder.handle.reset();
    }
    if (!holder.handle) {
        holder.handle.reset(new Resource::ResourceAnimation);
        // A new handle makes the key pointers of every built root stale; the raised number tells
        // them to rebuild. Merely asking for the animation can therefore change the generation.
        ++SharedGeneration();
    }
    return *holder.handle;
}

void CurveEditorRoot::ReleaseSharedAnimation() {
    SharedCurveAnimation& holder = SharedHolder();
    if (holder.handle) {
        holder.handle->Release();
        holder.handle.reset();
    }
    // Raised even without a handle, and once more when the next handle is made. Roots test for
    // equality only, so the size of the step does not matter.
    ++SharedGeneration();
}

uint32_t& CurveEditorRoot::SharedGeneration() {
    static uint32_t generation = 1;
    return generation;
}

CurveEditorRoot::CurveEditorRoot() : properties(this) {
    // Drawn by the World like the editors it owns; the path and tangent lines need it.
    shown = true;
    properties.owner = this;
    AddPropertyGroup(&properties);
    savedScale = Vector3(1.0f, 1.0f, 1.0f);
    for (const char* command : kRootCommands)
        names.Add(command);
}

CurveEditorRoot::~CurveEditorRoot() {
    // Set first, so IsTearingDown is already true for whatever the steps below call back.
    destroying = true;
    // Editors that outlive the root (its component removed alone) must not reach back to it.
    for (CurveEditor* editor : curveEditors)
        editor->root = nullptr;
    for (TangentEditor* editor : tangentEditors)
        editor->root = nullptr;
    for (TransformEditor* editor : transformEditors)
        editor->root = nullptr;
    RestoreViewAnimation();
    viewAnimation = nullptr;
    // The reference transform outlives this root in the usual case and would otherwise call back
    // into a deleted object.
    if (transParent)
        transParent->destroyedCallbacks.Remove(this);
    transParent = nullptr;
    updateMember.Leave();
}

bool CurveEditorRoot::IsKindOfClass(InternString className) {
    return className == EngineNames::CurveEditorRoot || Scene::DrawableComponent::IsKindOfClass(className);
}

bool CurveEditorRoot::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString CurveEditorRoot::GetClassName() const {
    return EngineNames::CurveEditorRoot;
}

Component::ComponentBase* CurveEditorRoot::Create() {
    return new CurveEditorRoot;
}

AnimationRoot* CurveEditorRoot::GetAnimationRoot() const {
    return SharedAnimation().GetAnimation();
}

AnimationLayer<Vector3>* CurveEditorRoot::FindVectorLayer(int32_t kind) const {
    AnimationRoot* animation = GetAnimationRoot();
    InterfaceAnimationLayer* layer = animation ? animation->FindLayer(kind) : nullptr;
    // The cast is unchecked: the kind must be one whose values are Vector3, such as Position or
    // Scale. Asking for Alpha, a float layer, would read its keys as the wrong type.
    return layer ? static_cast<AnimationLayer<Vector3>*>(layer) : nullptr;
}

AnimationLayer<Quaternion>* CurveEditorRoot::FindRotationLayer() const {
    AnimationRoot* animation = GetAnimationRoot();
    InterfaceAnimationLayer* layer = animation ? animation->FindLayer(AnimationLayerKind::Rotation) : nullptr;
    return layer ? static_cast<AnimationLayer<Quaternion>*>(layer) : nullptr;
}

Math3D::Matrix CurveEditorRoot::ReferenceMatrix() const {
    return transParent ? transParent->worldMatrix : Math3D::Matrix();
}

Vector3 CurveEditorRoot::KeyToWorld(const Vector3& p) const {
    // Without a reference transform key coordinates are world coordinates. With one, this and
    // WorldToKey undo each other as long as its two matrices are in step.
    return transParent ? Through(p, transParent->worldMatrix) : p;
}

Vector3 CurveEditorRoot::WorldToKey(const Vector3& p) const {
    return transParent ? Through(p, transParent->inverseWorldMatrix) : p;
}

bool CurveEditorRoot::KeysUsable() const {
    // All conditions protect the raw key pointers: a pending or running rebuild, a dying root,
    // another shared handle or no animation each mean that they may point nowhere.
    return !rebuildPending && !rebuilding && !destroying && builtGeneration == SharedGeneration() &&
           GetAnimationRoot() != nullptr;
}

bool CurveEditorRoot::IsTearingDown() const {
    // Marker destructors ask this to tell a marker deleted by the user, which takes its key along,
    // from one cleared away by the program, which must leave the key.
    return rebuilding || destroying || (owner && owner->IsRemoved());
}

namespace {

// Stops at the first match, because the removal shifts the later indices; an item not in the list
// changes nothing.
template <class T>
void RemoveFirst(DataCollection::Array<T*, T*>& list, T* item) {
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i] == item) {
            list.RemoveAt(i);
            return;
        }
    }
}

}  // namespace

void CurveEditorRoot::Forget(CurveEditor* editor) {
    RemoveFirst(curveEditors, editor);
}

void CurveEditorRoot::Forget(TangentEditor* editor) {
    RemoveFirst(tangentEditors, editor);
}

void CurveEditorRoot::Forget(TransformEditor* editor) {
    RemoveFirst(transformEditors, editor);
}

bool CurveEditorRoot::RunCommand(const char* command) {
    // A null or unknown command is ignored and still reported as handled.
    if (!command)
        return true;
    if (std::strcmp(command, kRootCommands[0]) == 0)
        NormalizeSpline();
    else if (std::strcmp(command, kRootCommands[1]) == 0)
        NormalizeVelocity();
    else if (std::strcmp(command, kRootCommands[2]) == 0)
        MakeLoop();
    else if (std::strcmp(command, kRootCommands[3]) == 0)
        SetupPreset(false);
    else if (std::strcmp(command, kRootCommands[4]) == 0)
        SetupPreset(true);
    return true;
}

bool CurveEditorRoot::OnAttached() {
    Container* top = owner ? owner->GetRootContainer() : nullptr;
    // The world is expected in slot 1 of the topmost container, hence at least two components. The
    // dynamic_cast turns away any other component, and the root then joins no update list.
    if (top && top->GetComponentCount() >= 2) {
        Component::ContainerComponent* world = top->GetComponentBySlot(1);
        Scene::WorldMembershipHost* host = dynamic_cast<Scene::WorldMembershipHost*>(world);
        if (host) {
            updateMember.Join(host->GetUpdateMembers());
            worldContainer = world->owner;
        }
    }
    return true;
}

// Gives the scale and rotation curves keys at the times of the position keys, each taken from a
// near old key; old keys at other times are dropped. The caller must have an animation, as its
// layers are used unchecked.
void CurveEditorRoot::ResampleTransformCurves(AnimationLayer<Vector3>* position) {
    AnimationRoot* animation = GetAnimationRoot();
    const auto& keys = position->curve.keys;
    AnimationLayer<Vector3>* scale = FindVectorLayer(AnimationLayerKind::Scale);
    if (!scale) {
        scale = new AnimationLayer<Vector3>(AnimationLayerKind::Scale);
        animation->layers.Add(scale);
    }
    // Collected aside, because each lookup still needs the old keys; clearing the curve first
    // would leave nothing to choose from.
    AniCurveKeys<Vector3> scales;
    for (int i = 0; i < keys.GetCount(); ++i) {
        const float t = keys[i].time;
        const int nearest = scale->curve.FindNearestKey(t);
        CurveKey<Vector3> key;
        if (nearest >= 0) {
            // The whole key is copied, not just its value, and then gets the new time.
            key = scale->curve.keys[nearest];
        } else {
            // With no key to copy from, the scale is 1 on each axis, which leaves the size
            // unchanged.
            key.value = Vector3(1.0f, 1.0f, 1.0f);
        }
        key.time = t;
        scales.InsertKey(key);
    }
    scale->curve.keys.Clear();
    for (int i = 0; i < scales.keys.GetCount(); ++i)
        scale->curve.InsertKey(scales.keys[i]);

    AnimationLayer<Quaternion>* rotation = FindRotationLayer();
    if (!rotation) {
        rotation = new AnimationLayer<Quaternion>(AnimationLayerKind::Rotation);
        animation->layers.Add(rotation);
    }
    AniCurveKeys<Quaternion> rotations;
    const auto& existing = rotation->curve.keys;
    for (int i = 0; i < keys.GetCount(); ++i) {
        const float t = keys[i].time;
        CurveKey<Quaternion> key;
        // A negative time or an empty curve skips the search and leaves the key as constructed.
        if (t >= 0.0f && existing.GetCount() > 0) {
            // Scan while the distance in time does not grow.
            int best = 0;
            // Relies on keys sorted by time. With old keys at 0 and 1.8, time 1 takes the second,
            // as 0.8 is less than 1. On a tie the later key wins: keys at 0 and 2 give time 1 the
            // key at 2, since only a growing distance stops the scan.
            for (int k = 1; k < existing.GetCount(); ++k) {
                if (std::fabs(t - existing[k].time) > std::fabs(t - existing[best].time))
                    break;
                best = k;
            }
            key = existing[best];
        }
        key.time = t;
        rotations.InsertKey(key);
    }
    // The new keys no longer refer to the old ones, so the curve can now be emptied and refilled.
    rotation->curve.keys.Clear();
    for (int i = 0; i < rotations.keys.GetCount(); ++i)
        rotation->curve.InsertKey(rotations.keys[i]);
}

bool CurveEditorRoot::StaysIdle() {
    // A container without a parent is the scene's root container. The root must not clear or
    // remove anything there, so Rebuild, RemoveSelf, Update and Draw ask this first.
    if (!owner || owner->GetParentContainer())
        return false;
    if (!idleNoted) {
        idleNoted = true;
        Debugger::Log("CurveEditorRoot on the scene's root container: it edits nothing there and stays idle");
    }
    return true;
}

void CurveEditorRoot::Rebuild() {
    if (StaysIdle())
        return;
    AnimationRoot* animation = GetAnimationRoot();
    if (!animation) {
        RemoveSelf();
        return;
    }
    // Clearing and creating containers can lead back here; a second run would pull the tree from
    // under the first.
    if (rebuilding || destroying || !owner)
        return;
    // While the depth is above 0 the structure report is held back, so the many containers made
    // below cause a single one at the end. Inside an outer batch it is left to that batch.
    ++Component::LoadBatchDepth;
    Component::BeginSelectionBatch();
    // Must be set before the containers are cleared: the dying markers then see a teardown and
    // leave their keys in the animation.
    rebuilding = true;
    ClearEditorContainers(owner);
    curveEditors.Clear();
    tangentEditors.Clear();
    transformEditors.Clear();
    GenerateRotationFromPath();
    // Taken after GetAnimationRoot above, which can itself raise the generation; read earlier, it
    // could be out of date at once and cause another rebuild.
    builtGeneration = SharedGeneration();

    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position) {
        // An animation without a position curve gets an empty one, so there is a layer to add keys
        // to; it has no keys yet and so no containers.
        animation->layers.Add(new AnimationLayer<Vector3>(AnimationLayerKind::Position));
    } else {
        // Has to precede the loop, because the transform editors made there bind to keys of the
        // scale and rotation curves.
        if (transformControl)
            ResampleTransformCurves(position);
        for (int i = 0; i < position->curve.keys.GetCount(); ++i)
            BuildKeyContainer(i);
    }
    // Cleared before the callbacks, so observers may already use the keys.
    rebuilding = false;
    CurveRebuiltCallbacks().Invoke(this);
    Component::EndSelectionBatch(owner);
    if (--Component::LoadBatchDepth == 0)
        owner->NotifyStructureChanged();
}

// Builds the container of key i with its marker, and the transform and tangent editors where
// switched on. The position layer must exist and i must be one of its keys; neither is tested.
void CurveEditorRoot::BuildKeyContainer(int i) {
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    auto& keys = position->curve.keys;
    const int n = keys.GetCount();
    Container* keyContainer = owner->CreateChild(Component::Names::Container);
    if (!keyContainer)
        return;
    char name[16];
    std::snprintf(name, sizeof name, "%d", i);
    keyContainer->Rename(name);
    auto* keyGroup =
        static_cast<Scene::TransformGroup*>(keyContainer->CreateComponent(EngineNames::TransformGroup));
    CurveEditor* marker = new CurveEditor;
    if (!keyGroup || !keyContainer->AddComponent(marker)) {
        // The marker has no root yet, so its destructor removes no key.
        delete marker;
        return;
    }
    marker->root = this;
    // An address inside the key array: inserting or removing position keys can make it stale, and
    // then only a rebuild sets it right.
    marker->keyValue = &keys[i].value;
    marker->keyGroup = keyGroup;
    marker->CreateMarkerModel();
    // Needs the three fields above. It also records the position, so the first Update does not see
    // a drag.
    marker->UpdateMarkerPosition();
    curveEditors.Add(marker);

    if (transformControl) {
        Container* child = keyContainer->CreateChild(Component::Names::Container);
        auto* group =
            child ? static_cast<Scene::TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup))
                  : nullptr;
        TransformEditor* editor = group ? new TransformEditor : nullptr;
        if (!editor || !child->AddComponent(editor)) {
            // editor may be null here, which delete accepts. This return also leaves out the
            // tangent editors of the key.
            delete editor;
            keyContainer->OnLoaded();
            return;
        }
        child->Rename("Transform");
        AnimationLayer<Vector3>* scale = FindVectorLayer(AnimationLayerKind::Scale);
        AnimationLayer<Quaternion>* rotation = FindRotationLayer();
        editor->keyTime = &keys[i].time;
        editor->root = this;
        editor->scaleCurve = scale ? &scale->curve : nullptr;
        editor->curveEditor = marker;
        editor->rotationCurve = rotation ? &rotation->curve : nullptr;
        editor->group = group;
        // Equal to the key's time from the start, so SyncTransformEditors moves no keys until the
        // time really changes.
        editor->lastTime = keys[i].time;
        editor->SyncFromKeys();
        // A negative index means that no scale key is bound. One is then inserted at the key's
        // time with the group's present scale, so editing has a key to write to.
        if (editor->scaleCurve && editor->scaleKeyIndex < 0) {
            CurveKey<Vector3> key;
            key.time = keys[i].time;
            key.value = group->transform.scale.value;
            editor->BindScaleKey(editor->InsertScaleKey(key));
        }
        // The same for rotation, with the group's present rotation.
        if (editor->rotationCurve && editor->rotationKeyIndex < 0) {
            CurveKey<Quaternion> key;
            key.time = keys[i].time;
            key.value = group->transform.rotation.value;
            editor->BindRotationKey(editor->InsertRotationKey(key, false));
        }
        // Reaches the editors of earlier keys, as this one joins the list afterwards; the
        // insertions above can shift the indices they hold.
        SyncTransformEditors();
        transformEditors.Add(editor);
    }

    if (tangentView) {
        TangentEditor* made[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            // The first key has no segment on its left and the last none on its right. Three keys
            // therefore get 1 + 2 + 1 = 4 handles, and a single key gets none. This also keeps i -
            // 1 and i + 1 below inside the array.
            if ((left && i == 0) || (!left && i == n - 1))
                continue;
            Container* child = keyContainer->CreateChild(Component::Names::Container);
            auto* group =
                child
                    ? static_cast<Scene::TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup))
                    : nullptr;
            TangentEditor* editor = group ? new TangentEditor : nullptr;
            if (!editor || !child->AddComponent(editor)) {
                delete editor;
                continue;
            }
            child->Rename(left ? "Left Tangent" : "Right Tangent");
            editor->root = this;
            editor->curveEditor = marker;
            editor->keyValue = &keys[i].value;
            editor->key = &keys[i];
            editor->isLeft = left;
            if (left) {
                editor->previousKey = &keys[i - 1];
                editor->tangent = &keys[i].inTangent;
            } else {
                editor->nextKey = &keys[i + 1];
                editor->tangent = &keys[i].outTangent;
            }
            editor->handleGroup = group;
            // The editor and its property both hold the flag, so they have to start out equal.
            editor->sync = tangentSync;
            editor->properties.tangentSync.value = tangentSync;
            tangentEditors.Add(editor);
            editor->CreateMarkerModel();
            editor->UpdateHandlePosition();
            made[side] = editor;
        }
        // Only an inner key with both handles has partners; at the ends of the curve, or when one
        // could not be made, partner stays unset.
        if (made[0] && made[1]) {
            made[0]->partner = made[1];
            made[1]->partner = made[0];
        }
    }
    keyContainer->OnLoaded();
}

// Keeps bound scale key indices right when the curve gains a key at index (delta 1) or loses it
// (delta -1). With bindings 1, 2 and 3, an insertion at 2 gives 1, 3 and 4, and a removal of 2
// gives 1, -1 and 2, where -1 means unbound.
void CurveEditorRoot::ShiftScaleBindings(int index, int delta) {
    for (TransformEditor* editor : transformEditors) {
        int& bound = editor->scaleKeyIndex;
        if (bound < 0)
            continue;
        if (delta < 0 && bound == index)
            bound = -1;
        else if (bound >= index + (delta < 0 ? 1 : 0))
            bound += delta;
    }
}

// The rule of ShiftScaleBindings for the rotation curve; the two curves have separate indices, so
// a change to one must not shift the other's.
void CurveEditorRoot::ShiftRotationBindings(int index, int delta) {
    for (TransformEditor* editor : transformEditors) {
        int& bound = editor->rotationKeyIndex;
        if (bound < 0)
            continue;
        if (delta < 0 && bound == index)
            bound = -1;
        else if (bound >= index + (delta < 0 ? 1 : 0))
            bound += delta;
    }
}

void CurveEditorRoot::SyncTransformEditors() {
    for (TransformEditor* editor : transformEditors) {
        if (!editor->group || !editor->keyTime)
            continue;
        const float t = *editor->keyTime;
        // The position key has moved in time. Its scale and rotation keys take the new time first,
        // or the exact comparisons below would not find them.
        if (t != editor->lastTime) {
            if (auto* key = editor->ScaleKey())
                key->time = t;
            if (auto* key = editor->RotationKey())
                key->time = t;
            editor->lastTime = t;
        }
        if (editor->scaleCurve) {
            const int found = editor->scaleCurve->FindSegment(t);
            // Exact equality is meant: these times are copies of the position key's time. Without
            // a match the binding and the group stay as they are, so a neighbouring key is never
            // taken over.
            if (found >= 0 && editor->scaleCurve->keys[found].time == t) {
                editor->BindScaleKey(found);
                const Vector3 s = editor->scaleCurve->keys[found].value;
                editor->group->SetLocalScale(s.x, s.y, s.z);
            }
        }
        if (editor->rotationCurve) {
            const int found = editor->rotationCurve->FindSegment(t);
            if (found >= 0 && editor->rotationCurve->keys[found].time == t) {
                editor->BindRotationKey(found);
                const Quaternion q = editor->rotationCurve->keys[found].value;
                editor->group->SetLocalRotation(q.x, q.y, q.z, q.w);
            }
        }
    }
}

void CurveEditorRoot::RemoveSelf() {
    // A container parked already is out of the tree until it is deleted.
    if (!owner || owner->IsRemoved() || StaysIdle())
        return;
    // Set before the containers are cleared, for the same reason as rebuilding in Rebuild: the
    // markers must not take their keys along.
    destroying = true;
    ++Component::LoadBatchDepth;
    Component::BeginSelectionBatch();
    ClearEditorContainers(owner);
    Container* parent = owner->GetParentContainer();
    Container* self = owner;
    const int index = parent ? parent->IndexOfChild(self) : -1;
    // This root goes with its container, parked for the end of the frame: the removal may come from
    // the root's own Apply, its container's load or a walk over the tree, which all go on over it.
    if (index >= 0) {
        updateMember.Leave();
        // Immediate deletion would destroy this object in the middle of its own method. It is
        // switched off for this one removal and then gets its former setting back.
        const bool immediate = DataCollection::ImmediateDelete;
        DataCollection::ImmediateDelete = false;
        parent->RemoveChildAt(index);
        DataCollection::ImmediateDelete = immediate;
    }
    Container* reported = parent ? parent : nullptr;
    if (reported)
        Component::EndSelectionBatch(reported);
    else
        --Component::SelectionBatchDepth;
    if (--Component::LoadBatchDepth == 0 && reported)
        reported->NotifyStructureChanged();
    // Nothing was removed, so the root goes on living and must not stay marked as dying.
    if (index < 0)
        destroying = false;
}

// Empties everything below the container, whoever made it, but leaves the container's own
// components, among them this root. Both loops run backwards because each removal shifts the
// entries behind it.
void CurveEditorRoot::ClearEditorContainers(Container* container) {
    for (int c = container->GetChildCount() - 1; c >= 0; --c) {
        Container* child = container->GetChild(c);
        for (int k = child->GetComponentCount() - 1; k >= 0; --k)
            child->RemoveComponentAt(k);
        ClearEditorContainers(child);
        container->RemoveChildAt(c);
    }
}

bool CurveEditorRoot::Update() {
    if ((owner && owner->IsRemoved()) || StaysIdle())
        return false;
    if (!GetAnimationRoot()) {
        RemoveSelf();
        return false;
    }
    // Compared after GetAnimationRoot above, so a handle made by that very call is noticed in the
    // same step.
    if (builtGeneration != SharedGeneration())
        rebuildPending = true;
    if (rebuildPending) {
        // Cleared before Rebuild, so a request made while it runs is kept for the next Update. A
        // waiting edit report is dropped, as the rebuilt callbacks are invoked instead.
        rebuildPending = false;
        editNotifyPending = false;
        Rebuild();
    } else if (editNotifyPending) {
        editNotifyPending = false;
        CurveEditedCallbacks().Invoke(this);
    }
    if (viewAnimation)
        PreviewStep();
    // The root belongs directly under the world's container; placed elsewhere, it is taken out
    // there and appended here.
    if (owner && worldContainer && owner->GetParentContainer() != worldContainer) {
        Component::BeginSelectionBatch();
        if (Container* parent = owner->GetParentContainer()) {
            const int index = parent->IndexOfChild(owner);
            if (index >= 0)
                parent->DetachChildAt(index);
        }
        worldContainer->AppendChild(owner);
        Component::EndSelectionBatch(owner);
    }
    if (Scene::TransformGroup* group = GetTransformGroup()) {
        // The group found may sit on another container, which must not be reset.
        if (group->owner == owner) {
            if (!IsLocked()) {
                // The local position that lands on the world origin, whatever the parents do.
                // Together with the plain rotation and scale below it keeps the root's container
                // from displacing the editors. A locked root keeps its position but still loses
                // rotation and scale.
                const Vector3 origin = group->WorldToLocalPosition(Vector3());
                group->SetLocalPosition(origin.x, origin.y, origin.z);
            }
            group->SetRotation(Quaternion());
            group->SetScale(Vector3(1.0f, 1.0f, 1.0f));
        }
    }
    return true;
}

bool CurveEditorRoot::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* parentLinks) {
    if (StaysIdle())
        return false;
    if (!GetAnimationRoot()) {
        RemoveSelf();
        return false;
    }
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    // A stepped curve jumps from key to key, so there is no path to draw, and its tangent lines
    // are left out as well.
    if (IsShadowPass(camera) || !position || position->curve.interpolation == CurveInterpolation::Step)
        return false;
    Renderer::ShaderComponentLinkSet links(parentLinks);
    links.Add(this);
    const Math3D::Matrix m = ReferenceMatrix();
    const auto& keys = position->curve.keys;
    const bool bezier = position->curve.interpolation == CurveInterpolation::Bezier;
    // Counted anew for each drawing; a call that returned above leaves the previous numbers.
    drawnPathLines = 0;
    drawnTangentLines = 0;
    // Written as j + 1 < count, so a curve with no key or one key draws no segment.
    for (int j = 0; j + 1 < keys.GetCount(); ++j) {
        Renderer::LineDrawer3D drawer(&links);
        drawer.SetStartColor(0.0f, 1.0f, 0.0f, 1.0f);
        drawer.SetEndColor(0.0f, 1.0f, 0.0f, 1.0f);
        const auto& a = keys[j];
        const auto& b = keys[j + 1];
        drawer.MoveTo(Through(a.value, m));
        if (bezier) {
            // Tangents are offsets from their key, both pointing forward along the path, hence
            // plus at the start and minus at the end. Keys at x = 0 and x = 4 with tangents of 1
            // give control points 1 and 3, and the middle of the curve lies at 2.
            const Vector3 c1 = Plus(a.value, a.outTangent);
            const Vector3 c2 = Minus(b.value, b.inTangent);
            // Starts at 1 because MoveTo has set the first point; the last step has u = 1 and ends
            // on the next key.
            for (int s = 1; s <= kBezierSteps; ++s)
                drawer.LineTo(Through(BezierAt(a.value, c1, c2, b.value, float(s) / kBezierSteps), m));
            drawnPathLines += kBezierSteps;
        } else {
            drawer.LineTo(Through(b.value, m));
            ++drawnPathLines;
        }
    }
    if (tangentView) {
        // Both tangents are drawn for every key, also the outer ones of the end keys that have no
        // handle: three keys give six lines.
        for (int k = 0; k < keys.GetCount(); ++k) {
            Renderer::LineDrawer3D drawer(&links);
            drawer.SetStartColor(0.0f, 1.0f, 1.0f, 1.0f);
            drawer.SetEndColor(0.0f, 1.0f, 1.0f, 1.0f);
            const Vector3 value = Through(keys[k].value, m);
            drawer.MoveTo(value);
            drawer.LineTo(Through(Minus(keys[k].value, keys[k].inTangent), m));
            drawer.MoveTo(value);
            drawer.LineTo(Through(Plus(keys[k].value, keys[k].outTangent), m));
            drawnTangentLines += 2;
        }
    }
    return true;
}

}  // namespace Animation
}  // namespace Tovra
