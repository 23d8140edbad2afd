/*
 * Applies the drags of a gizmo to the selected scene nodes. A Begin method records one start value
 * per node, in the order of the selection, and the Apply method of the same kind computes every
 * step afresh from those records. Scaling and rotating also use the pivot and the offsets from it,
 * so that several nodes move as one group. The handler owns its gizmo, while a single list holds
 * all registered handlers and the last rotation.
 */
#include "Object/Gizmo/GizmoHandler.h"

#include <cmath>

#include "Component/Container.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Gizmo/Gizmo.h"
#include "Scene/TransformGroup.h"

namespace Tovra {
namespace Scene {

using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

// An empty box: min above max, so that the first point becomes the box.
void EmptyBox(Geometry::BoundingBox& box) {
    box.Reset();
}

// World scale of the group in slot 0 of the nearest container above the node's own that has one.
bool AncestorScale(TransformGroup* node, Vector3& scale) {
    // Starts above the node's own container, so the node's own group is never taken for its
    // ancestor. The scale is left unwritten when nothing is found.
    Component::Container* container = node->owner ? node->owner->GetParentContainer() : nullptr;
    for (; container; container = container->GetParentContainer()) {
        Component::ContainerComponent* slot0 = container->GetComponentBySlot(0);
        if (slot0 && slot0->IsKindOf(EngineNames::TransformGroup)) {
            scale = static_cast<TransformGroup*>(slot0)->GetScale();
            return true;
        }
    }
    return false;
}

Vector3 Times(const Vector3& a, const Vector3& b) {
    return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

}  // namespace

GizmoHandler::GizmoHandler() {
    EmptyBox(selectionBox);
}

GizmoHandler::~GizmoHandler() {
    // The window deletes the gizmo first; a handler dropped on its own takes it along.
    delete gizmo;
    gizmo = nullptr;
}

Gizmo* GizmoHandler::GetGizmo() {
    if (!gizmo) {
        gizmo = new Gizmo();
        // The gizmo reaches the selection through this pointer when a drag ends.
        gizmo->owner = this;
        gizmo->ResetToMoveMode();
    }
    return gizmo;
}

// A node that is null or has no container is skipped too. A container without a mesh is editable,
// so plain groups can be moved.
bool GizmoHandler::IsSkipped(TransformGroup* node) {
    Component::Container* container = node ? node->owner : nullptr;
    if (!container)
        return true;
    if (container->IsLocked())
        return true;
    Component::ContainerComponent* found = container->FindComponentOfKind(Fbx::FbxNodeMesh::ClassName());
    if (!found)
        return false;
    auto* mesh = static_cast<Fbx::FbxNodeMesh*>(found);
    return mesh->IsGpuSkinned(mesh->currentGroup);
}

// The lock tested here is the node's own; IsSkipped tests the one of its container.
void GizmoHandler::WritePosition(TransformGroup* node, const Vector3& world) {
    if (node->IsLocked())
        return;
    const Vector3 local = node->WorldToLocalPosition(world);
    node->SetLocalPosition(local.x, local.y, local.z);
}

void GizmoHandler::BeginMove() {
    // Sized to the selection, so that entry i belongs to selected[i]. The Apply methods depend on
    // this pairing, and the selection should keep its order during a drag.
    startPositions.SetCount(selected.GetCount());
    for (int i = 0; i < selected.GetCount(); ++i)
        startPositions[i] = selected[i]->GetPosition();
}

void GizmoHandler::BeginScale() {
    // Held for the whole drag, because the gizmo's position may change while the offsets must keep
    // one origin.
    if (gizmo)
        pivot = gizmo->position;
    const int count = selected.GetCount();
    startScales.SetCount(count);
    pivotOffsets.SetCount(count);
    for (int i = 0; i < count; ++i) {
        TransformGroup* node = selected[i];
        Vector3 scale = node->transform.scale.value;
        Vector3 above;
        // The recorded scale is the node's own times that of the nearest group above: 2 under a
        // parent of 3 gives 6.
        if (AncestorScale(node, above))
            scale = Times(scale, above);
        startScales[i] = scale;
        const Vector3 at = node->GetPosition();
        // Divided by the scale, so that ApplyScale finds the new place by multiplying with the new
        // one. A node 6 from the pivot at scale 2 stores 3; at scale 3 it lands 9 away.
        pivotOffsets[i] =
            Vector3((at.x - pivot.x) / scale.x, (at.y - pivot.y) / scale.y, (at.z - pivot.z) / scale.z);
    }
}

void GizmoHandler::BeginRotate() {
    if (gizmo)
        pivot = gizmo->position;
    const int count = selected.GetCount();
    startRotations.SetCount(count);
    pivotOffsets.SetCount(count);
    for (int i = 0; i < count; ++i) {
        TransformGroup* node = selected[i];
        Quaternion rotation = node->GetRotation();
        // A zero w is taken as 1; the step normalises later.
        if (rotation.w == 0.0f)
            rotation.w = 1.0f;
        startRotations[i] = rotation;
        const Vector3 at = node->GetPosition();
        // Plain world differences here, not divided by the scale as in BeginScale, so the offsets
        // only fit the Apply method of the same mode.
        pivotOffsets[i] = Vector3(at.x - pivot.x, at.y - pivot.y, at.z - pivot.z);
    }
}

void GizmoHandler::ApplyMove(const Vector3& drag) {
    EmptyBox(selectionBox);
    // The smaller count keeps the loop inside both arrays if the selection has changed size since
    // the drag began.
    const int count = std::min(selected.GetCount(), startPositions.GetCount());
    for (int i = 0; i < count; ++i) {
        TransformGroup* node = selected[i];
        if (IsSkipped(node))
            continue;
        const Vector3& start = startPositions[i];
        WritePosition(node, Vector3(start.x + drag.x, start.y + drag.y, start.z + drag.z));
        // Reads the position back after the write, so a node that refused it counts where it
        // really is. GetPivot uses this box for several nodes.
        selectionBox.AddPoint(node->GetPosition());
    }
}

void GizmoHandler::ApplyScale(const Vector3& delta) {
    EmptyBox(selectionBox);
    for (int i = 0; i < selected.GetCount(); ++i)
        selectionBox.AddPoint(selected[i]->GetPosition());
    // The delta is relative to 1: 0 keeps the start scale, and 0.5 makes it one and a half times
    // as large.
    const Vector3 factor(1.0f + delta.x, 1.0f + delta.y, 1.0f + delta.z);
    const int count = std::min(selected.GetCount(), startScales.GetCount());
    for (int i = 0; i < count; ++i) {
        TransformGroup* node = selected[i];
        if (IsSkipped(node))
            continue;
        current = node;
        const Vector3 scale = Times(startScales[i], factor);
        node->SetScale(scale);
        // A single node is its own pivot and stays in place; several spread from or close in on
        // the common one.
        if (selected.GetCount() > 1) {
            const Vector3 offset = Times(pivotOffsets[i], scale);
            WritePosition(node, Vector3(pivot.x + offset.x, pivot.y + offset.y, pivot.z + offset.z));
        }
    }
}

// Each node is turned from its start rotation by the whole drag so far, then carried round the
// pivot.
void GizmoHandler::ApplyRotation(const Quaternion& q) {
    Matrix turn;
    turn.RotationQuaternion(q);
    const int count = std::min(selected.GetCount(), startRotations.GetCount());
    for (int i = 0; i < count; ++i) {
        TransformGroup* node = selected[i];
        if (IsSkipped(node))
            continue;
        const Quaternion& r = startRotations[i];
        // The quaternion product q times r: the start rotation first, then the drag. With no drag,
        // q = (0, 0, 0, 1), it yields r.
        Quaternion next(
            q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
            q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z);
        const float length = std::sqrt(next.x * next.x + next.y * next.y + next.z * next.z + next.w * next.w);
        // Normalising also settles a start rotation whose w was replaced. A zero length gives a
        // zero quaternion instead of a division by zero.
        next = length > 0.0f ? Quaternion(next.x / length, next.y / length, next.z / length, next.w / length)
                             : Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
        current = node;
        node->SetRotation(next);
        if (selected.GetCount() > 1) {
            const Vector3& o = pivotOffsets[i];
            const float len = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
            // Only the unit direction is turned, and the recorded length is put back afterwards,
            // so the distance to the pivot does not drift. A node exactly on the pivot has length
            // 0 and stays there.
            Vector3 dir = len > 0.0f ? Vector3(o.x / len, o.y / len, o.z / len) : Vector3();
            dir.TransformNormal(turn);
            WritePosition(node, Vector3(pivot.x + dir.x * len, pivot.y + dir.y * len, pivot.z + dir.z * len));
        }
    }
}

Vector3 GizmoHandler::GetPivot() const {
    if (selected.GetCount() == 0)
        return Vector3();
    if (selected.GetCount() == 1)
        return selected[0]->GetPosition();
    return selectionBox.GetCenter();
}

// The axes of a single node without its scale, those of the selection box for several, and a
// default matrix for none.
Matrix GizmoHandler::GetOrientation() const {
    if (selected.GetCount() == 0)
        return Matrix();
    if (selected.GetCount() == 1) {
        TransformGroup* node = selected[0];
        const Vector3 scale = node->GetScale();
        Matrix unscale;
        unscale.Scaling(scale.x, scale.y, scale.z);
        // The inverse scale multiplied before the world matrix cancels its scaling: axes of length
        // 2 come out with length 1.
        unscale.Invert();
        Matrix result;
        unscale.Multiply(result, node->worldMatrix);
        return result;
    }
    return selectionBox.matrix;
}

GizmoHandlerList& GizmoHandlerList::Instance() {
    // Made on the first call and shared by all windows.
    static GizmoHandlerList list;
    return list;
}

void GizmoHandlerList::SetTransform(const Quaternion& newRotation, const Matrix& newMatrix) {
    if (matrix != newMatrix)
        matrix = newMatrix;
    if (rotation != newRotation)
        rotation = newRotation;
}

}  // namespace Scene
}  // namespace Tovra
