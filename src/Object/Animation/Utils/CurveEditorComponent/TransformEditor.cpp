/*
 * Carries scale and rotation both ways between the curves and a transform group. SyncFromKeys
 * looks the keys up by time, binds them and writes their values to the group; Update copies the
 * group's present scale and rotation back into the bound keys. Both use lastTime to notice that
 * the position key has moved and to take the bound keys along. Bindings are indices, so each
 * insert or removal made here is reported to the root, which shifts the bindings of the editors.
 * The commands and control setters create and remove the bound keys.
 */
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"

#include <cstring>

#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldMembershipHost.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using BasicType::InternString;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

// RunCommand picks its action by position in this table, so the order of the entries must stay in
// step with its comparisons.
const char* const kTransformCommands[] = {"Scale Enable", "Scale Disable", "Rotation Enable",
                                          "Rotation Disable"};
constexpr float kTransformBox = 0.075f;

}  // namespace

TransformEditor::TransformEditor() : properties(this) {
    properties.owner = this;
    AddPropertyGroup(&properties);
    // Outside editor mode the offered list stays empty, but RunCommand still accepts the same
    // texts, because it compares with the table and not with names.
    if (Scene::EditorMode) {
        for (const char* command : kTransformCommands)
            names.Add(command);
    }
}

TransformEditor::~TransformEditor() {
    if (root) {
        const bool byUser = !root->IsTearingDown();
        if (byUser && root->KeysUsable()) {
            RemoveBoundScaleKey();
            RemoveBoundRotationKey();
        }
        // The keys go first, while this handle still holds their indices. Forget then comes before
        // the sync, so the root is told to drop the dying handle before it brings the others up to
        // date.
        root->Forget(this);
        if (byUser) {
            if (root->KeysUsable())
                root->SyncTransformEditors();
            root->rebuildPending = true;
        }
    }
    updateMember.Leave();
}

bool TransformEditor::IsKindOfClass(InternString className) {
    return className == EngineNames::TransformEditor || Scene::AnimatableComponent::IsKindOfClass(className);
}

bool TransformEditor::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString TransformEditor::GetClassName() const {
    return EngineNames::TransformEditor;
}

Component::ComponentBase* TransformEditor::Create() {
    return new TransformEditor;
}

bool TransformEditor::OnAttached() {
    if (Scene::WorldMembershipHost* world = Scene::FindWorldMemberships(this))
        updateMember.Join(world->GetUpdateMembers());
    return true;
}

Geometry::BoundingBox& TransformEditor::GetLocalBox(Geometry::BoundingBox& out) {
    out = Geometry::BoundingBox(-kTransformBox, -kTransformBox, -kTransformBox, kTransformBox, kTransformBox,
                                kTransformBox);
    return out;
}

CurveKey<Vector3>* TransformEditor::ScaleKey() const {
    // A cleared or out-of-range index gives null instead of a read outside the array. Take the
    // pointer afresh after an insert or removal, since it refers into the key array.
    if (!scaleCurve || scaleKeyIndex < 0 || scaleKeyIndex >= scaleCurve->keys.GetCount())
        return nullptr;
    return &scaleCurve->keys[scaleKeyIndex];
}

CurveKey<Quaternion>* TransformEditor::RotationKey() const {
    if (!rotationCurve || rotationKeyIndex < 0 || rotationKeyIndex >= rotationCurve->keys.GetCount())
        return nullptr;
    return &rotationCurve->keys[rotationKeyIndex];
}

int TransformEditor::InsertScaleKey(const CurveKey<Vector3>& key) {
    const int index = scaleCurve ? scaleCurve->InsertKey(key) : -1;
    // With keys at 0, 1 and 2 and an insert at 1, an editor bound to 1 must move to 2 to stay with
    // its key. The caller binds the returned index only after this shift.
    if (index >= 0 && root)
        root->ShiftScaleBindings(index, +1);
    return index;
}

int TransformEditor::InsertRotationKey(const CurveKey<Quaternion>& key, bool) {
    const int index = rotationCurve ? rotationCurve->InsertKey(key) : -1;
    if (index >= 0 && root)
        root->ShiftRotationBindings(index, +1);
    return index;
}

void TransformEditor::RemoveBoundScaleKey() {
    CurveKey<Vector3>* bound = ScaleKey();
    if (bound) {
        const int index = scaleCurve->IndexOfKey(*bound);
        if (index >= 0) {
            scaleCurve->RemoveKeyAt(index);
            // Later keys slide down: once key 1 is gone, the former key 2 sits at 1 and bindings
            // to it must follow.
            if (root)
                root->ShiftScaleBindings(index, -1);
        }
    }
    // Cleared last, and also when no key was found, so the handle ends unbound whatever the shift
    // did to its own index.
    scaleKeyIndex = -1;
}

void TransformEditor::RemoveBoundRotationKey() {
    CurveKey<Quaternion>* bound = RotationKey();
    if (bound) {
        const int index = rotationCurve->IndexOfKey(*bound);
        if (index >= 0) {
            rotationCurve->RemoveKeyAt(index);
            if (root)
                root->ShiftRotationBindings(index, -1);
        }
    }
    rotationKeyIndex = -1;
}

void TransformEditor::SyncFromKeys() {
    if (!group || !keyTime)
        return;
    // Bound keys take the new time before the lookup. If the position key went from 1.0 to 1.5,
    // both bound keys get 1.5, and the exact comparison below can match them again.
    if (*keyTime != lastTime) {
        if (CurveKey<Vector3>* key = ScaleKey())
            key->time = *keyTime;
        if (CurveKey<Quaternion>* key = RotationKey())
            key->time = *keyTime;
        lastTime = *keyTime;
    }
    const float t = *keyTime;
    if (scaleCurve) {
        const int found = scaleCurve->FindSegment(t);
        // Only a key at exactly this time is bound; one that merely starts the segment around t is
        // not. Without a match the earlier binding and the group's scale stay.
        if (found >= 0 && scaleCurve->keys[found].time == t) {
            BindScaleKey(found);
            const Vector3 s = scaleCurve->keys[found].value;
            group->SetLocalScale(s.x, s.y, s.z);
        }
    }
    if (rotationCurve) {
        const int found = rotationCurve->FindSegment(t);
        if (found >= 0 && rotationCurve->keys[found].time == t) {
            BindRotationKey(found);
            const Quaternion q = rotationCurve->keys[found].value;
            group->SetLocalRotation(q.x, q.y, q.z, q.w);
        }
    }
}

void TransformEditor::SetScaleControl(bool on) {
    if (!scaleCurve || !keyTime || (root && !root->KeysUsable()))
        return;
    if (!on) {
        RemoveBoundScaleKey();
    } else if (scaleKeyIndex < 0 && group) {
        // Only an unbound handle gets here, so switching on twice adds no second key. A found key
        // at 1.0 does not serve a key time of 2.0: a new key is inserted with the group's scale.
        const int found = scaleCurve->FindSegment(*keyTime);
        if (found < 0 || scaleCurve->keys[found].time != *keyTime) {
            lastTime = *keyTime;
            CurveKey<Vector3> key;
            key.time = *keyTime;
            key.value = group->transform.scale.value;
            BindScaleKey(InsertScaleKey(key));
        } else {
            BindScaleKey(found);
            scaleCurve->keys[found].value = group->transform.scale.value;
            lastTime = *keyTime;
        }
    }
    properties.scaleControl.value = on;
    if (root)
        root->SyncTransformEditors();
}

void TransformEditor::SetRotationControl(bool on) {
    if (!rotationCurve || !keyTime || (root && !root->KeysUsable()))
        return;
    if (!on) {
        RemoveBoundRotationKey();
    } else if (rotationKeyIndex < 0 && group) {
        lastTime = *keyTime;
        CurveKey<Quaternion> key;
        key.time = *keyTime;
        key.value = group->transform.rotation.value;
        BindRotationKey(InsertRotationKey(key, false));
    }
    properties.rotationControl.value = on;
    if (root)
        root->SyncTransformEditors();
}

bool TransformEditor::RunCommand(const char* command) {
    if (!command)
        return true;
    if (std::strcmp(command, kTransformCommands[0]) == 0) {
        SetScaleControl(true);
    } else if (std::strcmp(command, kTransformCommands[1]) == 0) {
        // This path does not ask for keyTime, as SetScaleControl does, so a bound key can be
        // removed without one.
        if (scaleCurve && (!root || root->KeysUsable())) {
            RemoveBoundScaleKey();
            properties.scaleControl.value = false;
            if (root)
                root->SyncTransformEditors();
        }
    } else if (std::strcmp(command, kTransformCommands[2]) == 0) {
        SetRotationControl(true);
    } else if (std::strcmp(command, kTransformCommands[3]) == 0) {
        if (rotationCurve && (!root || root->KeysUsable())) {
            RemoveBoundRotationKey();
            properties.rotationControl.value = false;
            if (root)
                root->SyncTransformEditors();
        }
    }
    return true;
}

bool TransformEditor::Update() {
    if (!root || !root->KeysUsable())
        return false;
    Component::Container* keyContainer = curveEditor ? curveEditor->owner : nullptr;
    if (owner && keyContainer && owner->GetParentContainer() != keyContainer) {
        Component::BeginSelectionBatch();
        if (Component::Container* parent = owner->GetParentContainer()) {
            const int index = parent->IndexOfChild(owner);
            if (index >= 0)
                parent->DetachChildAt(index);
        }
        keyContainer->AppendChild(owner);
        Component::EndSelectionBatch(owner);
        // The group gets the key values back before the comparisons below; otherwise any local
        // scale or rotation it holds after the change of parent would be written into the keys.
        if (group) {
            if (CurveKey<Quaternion>* key = RotationKey())
                group->SetLocalRotation(key->value.x, key->value.y, key->value.z, key->value.w);
            if (CurveKey<Vector3>* key = ScaleKey())
                group->SetLocalScale(key->value.x, key->value.y, key->value.z);
        }
    }
    if (!group)
        return false;
    group->SetLocalPosition(0.0f, 0.0f, 0.0f);
    bool changed = false;
    if (CurveKey<Vector3>* key = ScaleKey()) {
        if (key->value != group->transform.scale.value) {
            key->value = group->transform.scale.value;
            changed = true;
        }
    }
    if (CurveKey<Quaternion>* key = RotationKey()) {
        if (key->value != group->transform.rotation.value) {
            key->value = group->transform.rotation.value;
            changed = true;
        }
    }
    if (keyTime && *keyTime != lastTime) {
        if (CurveKey<Vector3>* key = ScaleKey())
            key->time = *keyTime;
        if (CurveKey<Quaternion>* key = RotationKey())
            key->time = *keyTime;
        lastTime = *keyTime;
    }
    // Raised only when a value differs, so idle updates ask for no edit notice; a pure change of
    // time does not raise it here.
    if (changed)
        root->editNotifyPending = true;
    return true;
}

}  // namespace Animation
}  // namespace Tovra
