#include "Scene/TransformGroup.h"

#include <atomic>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Scene {

namespace {

std::atomic<uint64_t> worldRevision{1};

void NoteWorldChange() {
    worldRevision.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

uint64_t TransformGroup::WorldRevision() {
    return worldRevision.load(std::memory_order_relaxed);
}

using BasicType::InternString;
using Component::Container;
using Component::ArchiveFields::ReadU16;
using Component::ArchiveFields::ReadU8;
using Component::ArchiveFields::WriteU16;
using Component::ArchiveFields::WriteU8;
using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

bool ContainerShownAndEnabled(Container* container) {
    Component::PropertyInstance& instance = container->GetInstance();
    return instance.show.value && instance.enabled.value;
}

}  // namespace

TransformGroup::TransformGroup() : billboardMember(this), extraEnabled(false), subtreeUpdate(false) {
    // The group shows only its transform properties: the base's own group leaves the list.
    for (int i = 0; i < propertyGroups.GetCount(); ++i) {
        if (propertyGroups[i] == &containerGroup) {
            propertyGroups.RemoveAt(i);
            break;
        }
    }
    slotIndex = 0;
    allowMultiple = false;
    lightReferences.reset(new LightReferences);
    transform.owner = this;
    transform.key = -1;
    propertyGroups.Add(&transform);
    worldMatrix.SetIdentity();
    inverseWorldMatrix.SetIdentity();
    // After the ones the property group registered itself, so these run second.
    transform.scale.changed.Add(this, &TransformObserver);
    transform.position.changed.Add(this, &TransformObserver);
    transform.rotation.changed.Add(this, &TransformObserver);
    transform.billboardType.changed.Add(this, &BillboardObserver);
}

TransformGroup::~TransformGroup() {
    lightReferences.reset();
    billboardMember.Leave();
}

InternString TransformGroup::GetClassName() const {
    return EngineNames::TransformGroup;
}

bool TransformGroup::IsKindOfClass(InternString className) {
    return className == EngineNames::TransformGroup || DrawableComponent::IsKindOfClass(className);
}

bool TransformGroup::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

Component::ComponentBase* TransformGroup::Create() {
    return new TransformGroup;
}

bool TransformGroup::Save(FileIO::Archive& ar) {
    WriteU16(ar, kRecordVersion);
    ComponentBase::Save(ar);
    ar.WriteFloats(worldMatrix.m, 16);
    ar.WriteFloats(inverseWorldMatrix.m, 16);
    WriteU8(ar, extraEnabled ? 1 : 0);
    ar.WriteFloats(extraMatrix.Get().m, 16);
    WriteU8(ar, subtreeUpdate ? 1 : 0);
    return true;
}

bool TransformGroup::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ReadU16(ar, version)) {
        return false;
    }
    if (!ar.CheckVersion(version, kRecordVersion, 1250, "Scene\\TransformGroup")) {
        return false;
    }
    if (!ComponentBase::Load(ar)) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    Matrix world, inverse, extra;
    uint8_t extraSwitch = 0, subtreeSwitch = 0;
    if (!ar.ReadFloats(world.m, 16) || !ar.ReadFloats(inverse.m, 16) || !ReadU8(ar, extraSwitch) ||
        !ar.ReadFloats(extra.m, 16) || !ReadU8(ar, subtreeSwitch)) {
        return false;
    }
    if (worldMatrix != world) {
        NoteWorldChange();
    }
    worldMatrix = world;
    inverseWorldMatrix = inverse;
    extraEnabled = extraSwitch != 0;
    extraMatrix.Set(extra);
    subtreeUpdate = subtreeSwitch != 0;
    UpdateWorldMatrix();
    return true;
}

void TransformGroup::OnLoaded() {
    transform.UpdateLocalMatrix();
    // The groups below took their matrices from this one as it stands: they follow only when it
    // moves. A set-up of a whole branch at once then costs each group once, not each its subtree.
    if (ComputeWorldMatrix() != worldMatrix) {
        UpdateWorldMatrix();
    }
    UpdateBillboardMembership();
}

bool TransformGroup::OnAttached() {
    // Nothing else brings the matrices of a group made after its container up to date: without
    // this, whatever it holds would be drawn at the place the identity gives until the group moves.
    // A group already in place keeps its matrices as they are (and so the bytes it saves).
    transform.UpdateLocalMatrix();
    if (ComputeWorldMatrix() != worldMatrix) {
        UpdateWorldMatrix();
    }
    UpdateBillboardMembership();
    return DrawableComponent::OnAttached();
}

bool TransformGroup::Update() {
    if (subtreeUpdate) {
        UpdateSubtree(owner);
    }
    return true;
}

Geometry::BoundingBox& TransformGroup::GetSumBox(Geometry::BoundingBox& out) {
    out.Reset();
    out.min = sumBox.min;
    out.max = sumBox.max;
    return out;
}

bool TransformGroup::OnWorldMatrixUpdated() {
    return false;
}

TransformGroup* TransformGroup::GetParentTransformGroup() const {
    if (owner == nullptr) {
        return nullptr;
    }
    for (Container* c = owner->GetParentContainer(); c != nullptr; c = c->GetParentContainer()) {
        Component::ContainerComponent* main = c->GetComponentBySlot(0);
        if (main != nullptr) {
            return static_cast<TransformGroup*>(main);
        }
    }
    return nullptr;
}

Matrix TransformGroup::ComputeWorldMatrix() const {
    TransformGroup* parent = GetParentTransformGroup();
    Matrix local(transform.localMatrix);
    if (extraEnabled) {
        local.Multiply(local, extraMatrix.Get());
    }
    Matrix parentWorld;
    if (parent != nullptr) {
        parentWorld = parent->worldMatrix;
        if (transform.billboardActive) {
            // The billboard keeps its own world orientation; only its offset turns with the parent.
            Vector3 tP, sP, tL, sL;
            Quaternion qP, qL;
            parentWorld.Decompose(tP, qP, sP);
            parentWorld.FromScaleRotationTranslation(sP, Quaternion(), tP);
            local.Decompose(tL, qL, sL);
            Matrix parentTurn;
            parentTurn.RotationQuaternion(qP);
            tL.TransformCoord(parentTurn);
            local.FromScaleRotationTranslation(sL, qL, tL);
        }
    }
    Matrix world;
    if (parent != nullptr) {
        local.Multiply(world, parentWorld);
    } else {
        world = local;
    }
    return world;
}

bool TransformGroup::UpdateWorldMatrix() {
    UpdateOwnWorldMatrix();
    UpdateChildWorldMatrices(owner);
    return false;
}

void TransformGroup::UpdateOwnWorldMatrix() {
    const Matrix world = ComputeWorldMatrix();
    if (worldMatrix != world) {
        NoteWorldChange();
    }
    worldMatrix = world;
    inverseWorldMatrix = world.Inverse();
    OnWorldMatrixUpdated();
}

Matrix TransformGroup::GetParentMatrix() const {
    Matrix parentWorld;
    if (TransformGroup* parent = GetParentTransformGroup()) {
        parentWorld = parent->worldMatrix;
        if (transform.billboardActive) {
            Vector3 tP, sP;
            Quaternion qP;
            parentWorld.Decompose(tP, qP, sP);
            parentWorld.FromScaleRotationTranslation(sP, Quaternion(), tP);
        }
    }
    return parentWorld;
}

Matrix TransformGroup::GetEffectiveLocalMatrix() const {
    Matrix effective;
    worldMatrix.Multiply(effective, GetParentMatrix().Inverse());
    return effective;
}

void TransformGroup::UpdateChildWorldMatrices(Container* container) {
    // Each group before the groups below it, which take their parent matrix from it. A container
    // without a group of its own passes the change on to the groups below it.
    Component::WalkTree(container, [container](Container* entered) {
        if (entered != container) {
            if (Component::ContainerComponent* main = entered->GetComponentBySlot(0)) {
                static_cast<TransformGroup*>(main)->UpdateOwnWorldMatrix();
            }
        }
        return ContainerShownAndEnabled(entered) ? Component::WalkStep::Descend : Component::WalkStep::Skip;
    });
}

bool TransformGroup::UpdateBillboardMembership() {
    WorldMembershipHost* world = FindWorldMemberships(this);
    if (world == nullptr) {
        return true;
    }
    if (transform.billboardType.value != BillboardNone) {
        billboardMember.Join(world->GetBillboardGroups());
    } else {
        billboardMember.Leave();
    }
    return true;
}

bool TransformGroup::UpdateSubtree(Container* container) {
    if (container == nullptr || !ContainerShownAndEnabled(container)) {
        return false;
    }
    // Each group below after everything below it. Children added by the walk wait for the next
    // one; removed ones end it early.
    auto updateGroup = [](Container* below) {
        if (Component::ContainerComponent* main = below->GetComponentBySlot(0)) {
            static_cast<TransformGroup*>(main)->Update();
        }
    };
    Component::WalkTree(
        container,
        [&](Container* entered) {
            if (entered == container || ContainerShownAndEnabled(entered)) {
                return Component::WalkStep::Descend;
            }
            updateGroup(entered);
            return Component::WalkStep::Skip;
        },
        [&](Container* left) {
            if (left != container) {
                updateGroup(left);
            }
        });
    return true;
}

bool TransformGroup::OnTransformChanged(Component::TypeBase* changed) {
    UpdateWorldMatrix();
    changedCallbacks.Invoke(changed);
    return true;
}

bool TransformGroup::TransformObserver(void* context, Component::TypeBase* value) {
    return static_cast<TransformGroup*>(context)->OnTransformChanged(value);
}

bool TransformGroup::BillboardObserver(void* context, Component::TypeBase*) {
    return static_cast<TransformGroup*>(context)->UpdateBillboardMembership();
}

void TransformGroup::ApplyShaderConstants(Renderer::ShaderProgram& program) {
    static const BasicType::InternString names[] = {EngineNames::World, EngineNames::WorldInverse};
    if (!worldSlots.Resolve(program, names, 2))
        return;
    worldSlots.WriteMatrix(0, worldMatrix);
    worldSlots.WriteMatrix(1, inverseWorldMatrix);
}

}  // namespace Scene
}  // namespace Tovra
