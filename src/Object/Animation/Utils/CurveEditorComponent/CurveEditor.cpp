/*
 * Ties one position key to a container in the scene, in both directions. Update compares the
 * container's world position with the one recorded last: a difference counts as a drag and is
 * written to the key, otherwise the key places the container. keyValue points into the curve's key
 * array, so Update waits while the root says the keys are not usable. The root fills in root,
 * keyValue and keyGroup after construction and clears its pointer here when it dies first; this
 * destructor takes the marker off the root's list.
 */
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"

#include <cstring>

#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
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

// RunCommand picks its action by index into this list, so text and order belong together.
const char* const kMarkerCommands[] = {"Add KeyFrame", "Remove KeyFrame", "Remove Tangent"};
constexpr float kMarkerScale = 0.15f;

}  // namespace

CurveEditor::CurveEditor() {
    shown = true;
    if (Scene::EditorMode) {
        for (const char* command : kMarkerCommands)
            names.Add(command);
    }
}

CurveEditor::~CurveEditor() {
    // Deleted by the user, not by a rebuild: the key goes too.
    if (root) {
        if (!root->IsTearingDown())
            root->RemoveKey(keyValue);
        // Needed during a teardown too, or the root's list would keep a pointer to a deleted
        // marker.
        root->Forget(this);
    }
    updateMember.Leave();
}

bool CurveEditor::IsKindOfClass(InternString className) {
    return className == EngineNames::CurveEditor || Scene::DrawableComponent::IsKindOfClass(className);
}

bool CurveEditor::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString CurveEditor::GetClassName() const {
    return EngineNames::CurveEditor;
}

Component::ComponentBase* CurveEditor::Create() {
    return new CurveEditor;
}

bool CurveEditor::OnAttached() {
    if (Scene::WorldMembershipHost* world = Scene::FindWorldMemberships(this))
        updateMember.Join(world->GetUpdateMembers());
    return true;
}

bool CurveEditor::RunCommand(const char* command) {
    if (!root || !command)
        return true;
    // An unknown command falls through and still returns true.
    if (std::strcmp(command, kMarkerCommands[0]) == 0)
        root->InsertKeyAfter(keyValue);
    else if (std::strcmp(command, kMarkerCommands[1]) == 0)
        root->RemoveKey(keyValue);
    else if (std::strcmp(command, kMarkerCommands[2]) == 0)
        root->ClearTangents(this);
    return true;
}

void CurveEditor::CreateMarkerModel() {
    // keyGroup must be assigned before this call, otherwise no model is made; a second call keeps
    // the existing one.
    if (!marker.IsCreated() && keyGroup)
        marker.Create();
}

void CurveEditor::UpdateMarkerPosition() {
    if (!keyValue || !keyGroup || !root)
        return;
    keyGroup->SetPosition(root->KeyToWorld(*keyValue));
    // As placed, not as asked: the round trip through the matrices must not read as a drag.
    lastWorldPosition = keyGroup->GetWorldTranslation();
}

bool CurveEditor::Update() {
    if (!root)
        return false;
    // The key array may have moved since the last build: wait for the root's rebuild.
    if (!root->KeysUsable())
        return false;
    Component::Container* rootContainer = root->owner;
    // A marker container that was moved elsewhere in the tree is brought back under the root's
    // container.
    if (owner && rootContainer && owner->GetParentContainer() != rootContainer) {
        Component::BeginSelectionBatch();
        if (Component::Container* parent = owner->GetParentContainer()) {
            const int index = parent->IndexOfChild(owner);
            if (index >= 0)
                parent->DetachChildAt(index);
        }
        rootContainer->AppendChild(owner);
        Component::EndSelectionBatch(owner);
        if (keyGroup) {
            // The new parent would carry the container to another place. Its matrix is refreshed
            // and the recorded position put back, so that the change of parent is not written into
            // the key as a drag.
            keyGroup->UpdateWorldMatrix();
            keyGroup->SetPosition(lastWorldPosition);
            const Vector3 s = root->transParent ? root->transParent->GetScale() : Vector3(1.0f, 1.0f, 1.0f);
            const Quaternion q = root->transParent ? root->transParent->GetRotation() : Quaternion();
            keyGroup->SetLocalScale(s.x, s.y, s.z);
            keyGroup->SetLocalRotation(q.x, q.y, q.z, q.w);
        }
    }
    if (!keyValue || !keyGroup)
        return false;
    const Vector3 w = keyGroup->GetWorldTranslation();
    // Without a reference transform, a container recorded at (1, 0, 0) and now found at (1, 2, 0)
    // sets the key to (1, 2, 0).
    if (w != lastWorldPosition) {
        lastWorldPosition = w;
        *keyValue = root->WorldToKey(w);
        // Only a flag: the root's Update reports the edit, so several drags before it give one
        // notification.
        root->editNotifyPending = true;
    } else {
        // The container has not moved, but the key or the reference transform may have, so it is
        // placed again and its actual position recorded.
        keyGroup->SetPosition(root->KeyToWorld(*keyValue));
        lastWorldPosition = keyGroup->GetWorldTranslation();
    }
    return true;
}

bool CurveEditor::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    if (!root || IsShadowPass(camera))
        return false;
    if (keyGroup) {
        // Rotation and scale follow the reference transform at every draw, so turning or scaling a
        // marker container by hand does not last; just its position carries data.
        keyGroup->SetScale(root->transParent ? root->transParent->GetScale() : Vector3(1.0f, 1.0f, 1.0f));
        keyGroup->SetRotation(root->transParent ? root->transParent->GetRotation() : Quaternion());
        marker.Draw(camera, links, keyGroup->GetWorldTranslation(), kMarkerScale,
                    Math3D::Color(1.0f, 1.0f, 0.0f, 1.0f));
    }
    DrawEditorSelection(this, keyGroup, links);
    return true;
}

Geometry::BoundingBox& CurveEditor::GetLocalBox(Geometry::BoundingBox& out) {
    // The half edge equals the scale the marker is drawn with, giving a box 0.3 wide around the
    // origin.
    out = Geometry::BoundingBox(-kMarkerScale, -kMarkerScale, -kMarkerScale, kMarkerScale, kMarkerScale,
                                kMarkerScale);
    return out;
}

}  // namespace Animation
}  // namespace Tovra
