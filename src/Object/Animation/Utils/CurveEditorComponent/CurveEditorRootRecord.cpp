// The curve editor root's scene record with its deferred "Load" step, the preview link to
// an Animation component and the reference transform link.
#include <cstring>

#include "Component/Container.h"
#include "Component/MessageDelivery.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Resource/ResourceAnimation.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

constexpr const char* kRootSource = "Object\\Animation\\Utils\\CurveEditorComponent\\CurveEditorRoot";
constexpr int kRootVersionLine = 1390;

// Null when the animation, its owner or a transform group on that owner is missing, so callers
// test the result and skip the transform part. The downcast relies on the kind lookup having
// matched.
Scene::TransformGroup* ContainerGroup(Animation* animation) {
    if (!animation || !animation->owner)
        return nullptr;
    Component::ContainerComponent* found = animation->owner->FindComponentOfKind(EngineNames::TransformGroup);
    return found ? static_cast<Scene::TransformGroup*>(found) : nullptr;
}

void LogCutShort(FileIO::Archive& ar) {
    Debugger::LogFiltered(Debugger::LogResourceLoadError, "Animation::CurveEditorRoot %s: record cut short",
                          ar.GetPath().GetWindowsPath().GetText());
}

// Reads into a local array first, so a failed read leaves the output vector as it was.
bool ReadVector(FileIO::Archive& ar, Vector3& out) {
    float v[3];
    if (!ar.ReadFloats(v, 3))
        return false;
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

}  // namespace

// The order of the writes is the record format: Load reads the same fields in the same order, so a
// new field goes at the end together with a higher kRecordVersion and its own version block in
// Load.
bool CurveEditorRoot::Save(FileIO::Archive& ar) {
    if (!FileIO::ArchiveTarget::Save(ar))
        return false;
    ar.WriteInt32(kRecordVersion);
    AnimationRoot* animation = GetAnimationRoot();
    const FileIO::Path* key = SharedAnimation().GetKey();
    ar.WriteString(animation && key ? key->ToAliasText() : BasicType::String(""));
    // The links are stored as the ids held by the property group, not taken from the live
    // viewAnimation and transParent pointers.
    ar.WriteUInt64(properties.viewAnimation.id);
    ar.WriteUInt64(properties.transParent.id);
    ar.WriteUInt8(properties.transformControl.value ? 1 : 0);
    ar.WriteUInt8(properties.lookAtMoveDirection.value ? 1 : 0);
    ar.WriteUInt8(properties.tangentView.value ? 1 : 0);
    ar.WriteUInt8(properties.tangentSync.value ? 1 : 0);
    // From here on is the part Load reads only for version 2: the path text, then ten floats,
    // three for position, three for scale and four for rotation in x, y, z, w order.
    ar.WriteString(savedActiveAnimation.value.ToAliasText());
    for (float f : {savedPosition.x, savedPosition.y, savedPosition.z, savedScale.x, savedScale.y,
                    savedScale.z, savedRotation.x, savedRotation.y, savedRotation.z, savedRotation.w})
        ar.WriteFloat(f);
    return true;
}

bool CurveEditorRoot::Load(FileIO::Archive& ar) {
    if (!FileIO::ArchiveTarget::Load(ar))
        return false;
    int32_t version = 0;
    if (!ar.ReadInt32(version)) {
        LogCutShort(ar);
        return false;
    }
    if (!ar.CheckVersion(version, kRecordVersion, kRootVersionLine, kRootSource))
        return false;
    // The blocks add up: a version 2 record runs both, while a version 1 record stops after the
    // flags and leaves the saved preview fields at their current values.
    if (version >= 1) {
        BasicType::String pathText;
        uint64_t viewId = 0, parentId = 0;
        uint8_t flags[4] = {0, 0, 0, 0};
        // Everything in this block is read into locals before anything is assigned, so a record
        // that ends here changes no link, flag or shared animation.
        if (!ar.ReadString(pathText) || !ar.ReadUInt64(viewId) || !ar.ReadUInt64(parentId) ||
            !ar.ReadUInt8(flags[0]) || !ar.ReadUInt8(flags[1]) || !ar.ReadUInt8(flags[2]) ||
            !ar.ReadUInt8(flags[3])) {
            LogCutShort(ar);
            return false;
        }
        // Ids of objects of the same load name those objects wherever the load put them (a copy's own,
        // not the original's); others stay as stored.
        properties.viewAnimation.FollowLoad(ar, viewId);
        properties.transParent.FollowLoad(ar, parentId);
        // Bytes come in the order Save wrote them: 1, 0, 1, 0 turns on transformControl and
        // tangentView and turns off the other two.
        properties.transformControl.value = flags[0] != 0;
        properties.lookAtMoveDirection.value = flags[1] != 0;
        properties.tangentView.value = flags[2] != 0;
        properties.tangentSync.value = flags[3] != 0;
        FileIO::Path path;
        path.SetText(pathText.GetText());
        // This replaces the animation for every root, since they share one handle. Raising the
        // count lets a root that built its editors at, say, 3 see that the handle is now at 4 and
        // its key addresses may be stale.
        SharedAnimation().Load(path);
        ++SharedGeneration();
        properties.viewAnimation.changed.Invoke(&properties.viewAnimation);
    }
    if (version >= 2) {
        BasicType::String savedText;
        Vector3 position, scale;
        float rotation[4];
        if (!ar.ReadString(savedText) || !ReadVector(ar, position) || !ReadVector(ar, scale) ||
            !ar.ReadFloats(rotation, 4)) {
            LogCutShort(ar);
            return false;
        }
        savedActiveAnimation.value.SetText(savedText.GetText());
        savedPosition = position;
        savedScale = scale;
        savedRotation = Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]);
    }
    CurveLoadedCallbacks().Invoke(this);
    // Applying the property group and building the editors waits for the next frame, when
    // OnMessage receives this.
    Component::MessageDelivery::Instance().PostNextFrame(this, "Load", nullptr, 0);
    return true;
}

int32_t CurveEditorRoot::OnMessage(const char* name, const uint8_t*, int32_t) {
    if (name && std::strcmp(name, "Load") == 0) {
        // Must come before Rebuild, so the editors are built from the loaded links and flags.
        properties.Apply();
        CancelMessages("Load");
        // The flags' handlers asked for a rebuild: it happens now.
        rebuildPending = false;
        Rebuild();
    }
    return 1;
}

// Puts the saved active animation and local transform back on the linked component and stops
// observing it. It leaves viewAnimation set, so the caller has to replace or drop the pointer
// afterwards.
void CurveEditorRoot::RestoreViewAnimation() {
    Animation* animation = viewAnimation;
    if (!animation)
        return;
    PropertyAnimation& group = animation->property;
    group.activeAnimation.value.Assign(savedActiveAnimation.value);
    group.Apply();
    if (Scene::TransformGroup* transform = ContainerGroup(animation)) {
        transform->SetLocalPosition(savedPosition.x, savedPosition.y, savedPosition.z);
        transform->SetLocalScale(savedScale.x, savedScale.y, savedScale.z);
        transform->SetLocalRotation(savedRotation.x, savedRotation.y, savedRotation.z, savedRotation.w);
    }
    animation->destroyedCallbacks.Remove(this);
}

void CurveEditorRoot::SetViewAnimation(Animation* animation) {
    // There is only one set of saved fields, so the old component must get its state back before
    // the new one's state overwrites them.
    RestoreViewAnimation();
    viewAnimation = animation;
    if (!animation)
        return;
    savedActiveAnimation.value.Assign(animation->property.activeAnimation.value);
    if (Scene::TransformGroup* transform = ContainerGroup(animation)) {
        savedPosition = transform->transform.position.value;
        savedScale = transform->transform.scale.value;
        savedRotation = transform->transform.rotation.value;
    }
    animation->destroyedCallbacks.Add(this, &OnViewAnimationRemoved);
}

void CurveEditorRoot::SetTransParent(Scene::TransformGroup* group) {
    // Setting the same group again neither registers a second callback nor rebuilds the editors.
    if (group == transParent)
        return;
    if (transParent)
        transParent->destroyedCallbacks.Remove(this);
    transParent = group;
    if (!group)
        return;
    group->destroyedCallbacks.Add(this, &OnTransParentRemoved);
    Rebuild();
}

// Drops the link without restoring anything, because the component is already being destroyed.
// With the pointer null, PreviewStep and RestoreViewAnimation return early. The result is true
// only if the link was dropped.
bool CurveEditorRoot::OnViewAnimationRemoved(void* context, Component::ContainerComponent* component) {
    CurveEditorRoot* root = static_cast<CurveEditorRoot*>(context);
    if (!root->viewAnimation || component != root->viewAnimation)
        return false;
    // Not taken off the dying list: removing an entry while it runs would skip the next observer.
    root->viewAnimation = nullptr;
    return true;
}

bool CurveEditorRoot::OnTransParentRemoved(void* context, Component::ContainerComponent* component) {
    CurveEditorRoot* root = static_cast<CurveEditorRoot*>(context);
    if (!root->transParent || component != root->transParent)
        return false;
    root->transParent = nullptr;
    // Only requests the rebuild, so the editors are not torn down and rebuilt in the middle of the
    // group's destruction.
    root->rebuildPending = true;
    return true;
}

// Makes the linked component play the very AnimationRoot being edited, then evaluates it again at
// its current time. Does nothing without a link or a loaded animation.
void CurveEditorRoot::PreviewStep() {
    Animation* animation = viewAnimation;
    AnimationRoot* edited = GetAnimationRoot();
    if (!animation || !edited)
        return;
    PropertyAnimation& group = animation->property;
    if (group.GetActiveRoot() != edited) {
        if (const FileIO::Path* key = SharedAnimation().GetKey())
            animation->SetActiveAnimation(*key);
        // If activating by key still did not yield the edited root, the key is loaded straight
        // into the component's resource handle.
        if (group.GetActiveRoot() != edited && SharedAnimation().GetKey())
            group.activeResource.Load(*SharedAnimation().GetKey());
        if (group.GetActiveRoot())
            group.GetActiveRoot()->RecomputeLength();
    }
    if (group.GetActiveRoot()) {
        // The time value itself has not changed, but the keys under it may have. With the time
        // resting at 1.5 while a key is dragged, announcing and applying 1.5 again is what moves
        // the object to the edited path.
        group.animationTime.changed.Invoke(&group.animationTime);
        Animation::NotifyAnimationCallbacks(animation);
        animation->ApplyAtTime(group.animationTime.value);
    }
}

}  // namespace Animation
}  // namespace Tovra
