/*
 * Lets a key's tangent be edited by dragging a handle in the scene. Update carries changes both
 * ways between the handle's position and the tangent in the key, using the last seen value of each
 * to tell which side moved. A left handle shows its tangent negated. With sync on, the partner on
 * the other side of the key is turned to match. The tangent pointer leads into the root's keys, so
 * commands and updates first ask the root whether those are usable.
 */
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"

#include <cstring>

#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveVectors.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldMembershipHost.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Animation {

using BasicType::InternString;
using Math3D::Vector3;
using namespace CurveVectors;

namespace {

// RunCommand refers to these by index, so their order must not change without it.
const char* const kTangentCommands[] = {"Remove Tangent", "Tangent Sync Enable", "Tangent Sync Disable"};
// Used for both the drawn size and the local box, which keeps the two in step.
constexpr float kHandleScale = 0.1f;

}  // namespace

TangentEditor::TangentEditor() : properties(this) {
    shown = true;
    properties.owner = this;
    AddPropertyGroup(&properties);
    if (Scene::EditorMode) {
        for (const char* command : kTangentCommands)
            names.Add(command);
    }
}

TangentEditor::~TangentEditor() {
    // Deleted by the user: the tangent goes; the rebuild drops the partner's link to this one.
    if (root) {
        // While the root is being torn down, neither the key nor the rebuild flag is touched; the
        // handle is just taken off the root's books.
        if (!root->IsTearingDown()) {
            if (tangent && root->KeysUsable())
                *tangent = Vector3();
            root->rebuildPending = true;
        }
        root->Forget(this);
    }
    // Cleared just when the partner still points back here, since it may have been paired with
    // another handle by then.
    if (partner && partner->partner == this)
        partner->partner = nullptr;
    updateMember.Leave();
}

bool TangentEditor::IsKindOfClass(InternString className) {
    return className == EngineNames::TangentEditor || Scene::DrawableComponent::IsKindOfClass(className);
}

bool TangentEditor::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString TangentEditor::GetClassName() const {
    return EngineNames::TangentEditor;
}

Component::ComponentBase* TangentEditor::Create() {
    return new TangentEditor;
}

bool TangentEditor::OnAttached() {
    if (Scene::WorldMembershipHost* world = Scene::FindWorldMemberships(this))
        updateMember.Join(world->GetUpdateMembers());
    return true;
}

// Returns true even for a null or unknown command, or when the keys are unusable; nothing is
// changed then.
bool TangentEditor::RunCommand(const char* command) {
    if (!command || !root || !root->KeysUsable())
        return true;
    if (std::strcmp(command, kTangentCommands[0]) == 0) {
        if (tangent)
            *tangent = Vector3();
        UpdateHandlePosition();
    } else if (std::strcmp(command, kTangentCommands[1]) == 0) {
        SetSync(true);
    } else if (std::strcmp(command, kTangentCommands[2]) == 0) {
        sync = false;
        if (partner)
            partner->sync = false;
    }
    return true;
}

// Places the handle from the tangent: (1, 0, 0) puts a right handle at (1, 0, 0) and a left one at
// (-1, 0, 0). Both last values are recorded, so the next Update sees no edit.
void TangentEditor::UpdateHandlePosition() {
    if (!tangent || !handleGroup)
        return;
    lastTangent = *tangent;
    const Vector3 local = isLeft ? Negated(*tangent) : *tangent;
    handleGroup->SetLocalPosition(local.x, local.y, local.z);
    // Read back from the group instead of copied from local, so the comparison in Update is
    // against what the group really stores.
    lastHandlePosition = handleGroup->transform.position.value;
}

void TangentEditor::AlignPartner() {
    if (!partner || !partner->tangent || !tangent)
        return;
    // Takes the direction from this tangent and the length from the partner's: (3, 0, 0) here and
    // (0, 2, 0) there make the partner (2, 0, 0). A zero tangent here clears the partner's as
    // well.
    const Vector3 d = IsZero(*tangent) ? Vector3() : Normalized(*tangent);
    *partner->tangent = Times(d, Length(*partner->tangent));
    partner->UpdateHandlePosition();
}

// Keeps the flag equal on both partners. Switching on turns the partner to this handle's direction
// right away; switching off leaves both tangents as they are.
void TangentEditor::SetSync(bool on) {
    if (!partner)
        return;
    if (!on) {
        sync = false;
        partner->sync = false;
        return;
    }
    if (root && !root->KeysUsable())
        return;
    AlignPartner();
    sync = true;
    partner->sync = true;
}

void TangentEditor::CreateMarkerModel() {
    if (!marker.IsCreated() && handleGroup)
        marker.Create();
}

bool TangentEditor::Update() {
    if (!root || !root->KeysUsable())
        return false;
    Component::Container* keyContainer = curveEditor ? curveEditor->owner : nullptr;
    // A handle moved elsewhere in the tree is put back under its key's container, since its local
    // position is an offset from that key. Its position, rotation and scale are then reset.
    if (owner && keyContainer && owner->GetParentContainer() != keyContainer) {
        Component::BeginSelectionBatch();
        if (Component::Container* parent = owner->GetParentContainer()) {
            const int index = parent->IndexOfChild(owner);
            if (index >= 0)
                parent->DetachChildAt(index);
        }
        keyContainer->AppendChild(owner);
        Component::EndSelectionBatch(owner);
        UpdateHandlePosition();
        if (handleGroup) {
            handleGroup->SetLocalRotation(0.0f, 0.0f, 0.0f, 1.0f);
            handleGroup->SetLocalScale(1.0f, 1.0f, 1.0f);
        }
    }
    if (!tangent || !handleGroup)
        return false;
    const Vector3 h = handleGroup->transform.position.value;
    // A moved handle writes the tangent but leaves lastTangent old on purpose of the next branch:
    // the following Update finds the tangent changed, and then aligns the partner and reports the
    // edit.
    if (h != lastHandlePosition) {
        *tangent = isLeft ? Negated(h) : h;
        lastHandlePosition = h;
    } else if (*tangent != lastTangent) {
        const Vector3 local = isLeft ? Negated(*tangent) : *tangent;
        handleGroup->SetLocalPosition(local.x, local.y, local.z);
        if (sync) {
            if (!partner)
                return false;
            // This also refreshes the partner's last values, so the partner does not see an edit
            // of its own and turn this handle back.
            AlignPartner();
        }
        root->editNotifyPending = true;
        lastHandlePosition = handleGroup->transform.position.value;
        lastTangent = *tangent;
    }
    return true;
}

bool TangentEditor::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    if (!root || IsShadowPass(camera))
        return false;
    if (handleGroup) {
        // Handles carry meaning in their position alone, so any rotation or scale given to them in
        // the scene is undone before drawing.
        handleGroup->SetLocalRotation(0.0f, 0.0f, 0.0f, 1.0f);
        handleGroup->SetLocalScale(1.0f, 1.0f, 1.0f);
        marker.Draw(camera, links, handleGroup->GetWorldTranslation(), kHandleScale,
                    Math3D::Color(0.0f, 0.5f, 0.5f, 1.0f));
    }
    DrawEditorSelection(this, handleGroup, links);
    return true;
}

Geometry::BoundingBox& TangentEditor::GetLocalBox(Geometry::BoundingBox& out) {
    out = Geometry::BoundingBox(-kHandleScale, -kHandleScale, -kHandleScale, kHandleScale, kHandleScale,
                                kHandleScale);
    return out;
}

}  // namespace Animation
}  // namespace Tovra
