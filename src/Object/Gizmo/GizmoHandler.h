#pragma once
// The selection editing of one render window: the selected scene nodes, their
// positions, scales and rotations when a drag started, and the gizmo that
// drives them. Every drag step is applied to the start values, never added up.
#include "Geometry/BoundingBox.h"
#include "foundation/Array.h"
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {

class Gizmo;
class TransformGroup;

class GizmoHandler {
public:
    GizmoHandler();
    ~GizmoHandler();
    GizmoHandler(const GizmoHandler&) = delete;
    GizmoHandler& operator=(const GizmoHandler&) = delete;

    // Made on first use, in move mode.
    Gizmo* GetGizmo();

    void BeginMove();
    void BeginScale();
    void BeginRotate();
    void ApplyMove(const Math3D::Vector3& drag);
    void ApplyScale(const Math3D::Vector3& delta);
    void ApplyRotation(const Math3D::Quaternion& rotation);

    // Where the gizmo is drawn: nothing selected (0, 0, 0), one node its position, more the box centre.
    Math3D::Vector3 GetPivot() const;
    Math3D::Matrix GetOrientation() const;

    // A node the apply steps leave alone: its container is locked or draws a GPU-skinned mesh,
    // which ignores its group's transform.
    static bool IsSkipped(TransformGroup* node);

    Gizmo* gizmo = nullptr;
    TransformGroup* current = nullptr;
    Geometry::BoundingBox selectionBox;
    Math3D::Vector3 pivot;
    DataCollection::Array<TransformGroup*, TransformGroup*> selected;
    DataCollection::Array<Math3D::Vector3, const Math3D::Vector3&> startPositions;
    DataCollection::Array<Math3D::Vector3, const Math3D::Vector3&> startScales;
    DataCollection::Array<Math3D::Quaternion, const Math3D::Quaternion&> startRotations;
    DataCollection::Array<Math3D::Vector3, const Math3D::Vector3&> pivotOffsets;
    bool freeAxes = true;

private:
    // Through the node's parent space, unless the node reports itself locked.
    static void WritePosition(TransformGroup* node, const Math3D::Vector3& world);
};

// Every handler of the process and the transform of the last rotate drag, which the windows load
// back into their gizmos between drags.
class GizmoHandlerList {
public:
    static GizmoHandlerList& Instance();

    void Append(GizmoHandler* handler) { handlers.Add(handler); }
    // Each part is stored only when it differs.
    void SetTransform(const Math3D::Quaternion& newRotation, const Math3D::Matrix& newMatrix);
    const Math3D::Matrix& GetTransform() const { return matrix; }
    const Math3D::Quaternion& GetRotation() const { return rotation; }

    DataCollection::Array<GizmoHandler*, GizmoHandler*> handlers;
    Math3D::Matrix matrix;
    Math3D::Quaternion rotation;
};

}  // namespace Scene
}  // namespace Tovra
