/*
 * Builds the gizmo's pick lines and its three models, projects the lines to the screen and finds
 * the handle under the pointer. The constructor makes the lines in gizmo space and loads one model
 * container per mode. UpdateHandles combines the camera, the owner's orientation and the gizmo's
 * position into worldMatrix and viewProjection, which give the lines of the current mode their
 * screen points. OnMouseMove compares the pointer with those points and leaves its answer in
 * hoverHandle, so it depends on an earlier UpdateHandles in the same mode.
 */
#include "Object/Gizmo/Gizmo.h"

#include <cmath>

#include "Component/Container.h"
#include "Geometry/GeometricTests.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Gizmo/GizmoHandler.h"
#include "Object/Gizmo/GizmoTables.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"
#include "foundation/InternString.h"
#include "foundation/NamePath.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Scene {

using Math3D::Matrix;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

constexpr double kTwoPi = 6.283185307179586;

TGizmoLine MakeLine(const Vector3& start, const Vector3& end) {
    TGizmoLine line;
    line.start = start;
    line.end = end;
    return line;
}

Vector3 Along(const Vector3& direction, float length) {
    return Vector3(direction.x * length, direction.y * length, direction.z * length);
}

Vector3 Sum(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// 360 one-degree segments of the start point turned about the axis.
void BuildRing(GizmoLineSet& set, const Vector3& start, const Vector3& axis) {
    // Segment j runs from j to j + 1 degrees, and HoverRotate turns the index back into an angle.
    // Each point is turned from the start itself, not from the point before it, so rounding errors
    // do not add up around the ring.
    set.Clear();
    Vector3 previous = start;
    for (int j = 0; j < 360; ++j) {
        Matrix turn;
        turn.RotationAxis(axis, static_cast<float>((j + 1) * M_PI / 180.0));
        Vector3 next = start;
        next.TransformCoord(turn);
        set.Add(MakeLine(previous, next));
        previous = next;
    }
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Inside the rectangle of the segment's screen points widened on every side, bounds included.
bool NearSegment(const TGizmoLine& line, float x, float y) {
    if (!line.visible)
        return false;
    // A segment from (100, 50) to (110, 50) is hit for x from 95 to 115 and y from 45 to 55. The
    // rectangle is aligned to the screen, so a long slanted segment would also catch points far
    // from it; the handles are therefore cut into short pieces.
    const float minX = std::fmin(line.screenStart.x, line.screenEnd.x) - Gizmo::kPickSlack;
    const float maxX = std::fmax(line.screenStart.x, line.screenEnd.x) + Gizmo::kPickSlack;
    const float minY = std::fmin(line.screenStart.y, line.screenEnd.y) - Gizmo::kPickSlack;
    const float maxY = std::fmax(line.screenStart.y, line.screenEnd.y) + Gizmo::kPickSlack;
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

bool InTriangle(const Vector2& a, const Vector2& b, const Vector2& c, float x, float y) {
    const Vector2 triangle[3] = {a, b, c};
    return Geometry::PointInTriangle2D(triangle, Vector2(x, y));
}

}  // namespace

// Indexed by Mode, so the order has to follow the enum values.
const char* const Gizmo::kModelPaths[3] = {"Gizmo_T/Gizmo_T.ffbx", "Gizmo_S/Gizmo_S.ffbx",
                                           "Gizmo_R/Gizmo_R.ffbx"};

Gizmo::Gizmo() {
    // The index is the handle id of the half-axis, and k and k + 3 are opposite directions;
    // UpdateHandles compares them in those pairs. The array is filled first because the move and
    // scale lines are built from it.
    const Vector3 directions[6] = {Vector3(0, 1, 0),  Vector3(0, 0, -1), Vector3(1, 0, 0),
                                   Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(-1, 0, 0)};
    for (int k = 0; k < 6; ++k)
        axisDirections[k] = directions[k];
    BuildMoveLines();
    BuildScaleLines();
    BuildRotateLines();
    LoadModels();
    for (int k = 0; k < 6; ++k)
        axisLines[k] = MakeLine(origin, Sum(origin, axisDirections[k]));
}

Gizmo::~Gizmo() {
    // A container that is not yet removed gets OnRemoved before it is deleted; one that is already
    // removed does not get it again.
    for (Component::Container** model : {&moveModel, &scaleModel, &rotateModel}) {
        if (*model && !(*model)->IsRemoved())
            (*model)->OnRemoved();
        delete *model;
        *model = nullptr;
    }
}

// Each half-axis is ten pieces of 0.15, reaching 1.5 units from the centre. The plane lines are
// the two outer sides of a square of side 0.5: for +Y and +X they run from (0, 0.5, 0) and from
// (0.5, 0, 0) to the corner (0.5, 0.5, 0). HoverMove relies on both starting on an axis and ending
// at the corner.
void Gizmo::BuildMoveLines() {
    for (int k = 0; k < 6; ++k) {
        moveAxisLines[k].Clear();
        for (int i = 0; i < 10; ++i)
            moveAxisLines[k].Add(
                MakeLine(Along(axisDirections[k], i * 0.15f), Along(axisDirections[k], (i + 1) * 0.15f)));
    }
    for (int p = 0; p < 12; ++p) {
        const Vector3 a = Along(axisDirections[GizmoTables::kPlaneAxes[p][0]], 0.5f);
        const Vector3 b = Along(axisDirections[GizmoTables::kPlaneAxes[p][1]], 0.5f);
        const Vector3 corner = Sum(a, b);
        movePlaneLines[p].Clear();
        movePlaneLines[p].Add(MakeLine(a, corner));
        movePlaneLines[p].Add(MakeLine(b, corner));
    }
}

void Gizmo::BuildScaleLines() {
    for (int k = 0; k < 6; ++k) {
        scaleAxisLines[k].Clear();
        for (int i = 0; i < 10; ++i)
            scaleAxisLines[k].Add(
                MakeLine(Along(axisDirections[k], i * 0.15f), Along(axisDirections[k], (i + 1) * 0.15f)));
    }
    // Both lines join the two axes of the plane, the outer one at 1.15 and the inner one at 0.65.
    // The outer one must stay first: HoverScale takes index 0 for the plane handle and index 1 for
    // uniform scale.
    for (int p = 0; p < 12; ++p) {
        const Vector3& a = axisDirections[GizmoTables::kPlaneAxes[p][0]];
        const Vector3& b = axisDirections[GizmoTables::kPlaneAxes[p][1]];
        scalePlaneLines[p].Clear();
        scalePlaneLines[p].Add(MakeLine(Along(a, 1.15f), Along(b, 1.15f)));
        scalePlaneLines[p].Add(MakeLine(Along(a, 0.65f), Along(b, 0.65f)));
    }
}

// Rings 0 to 2 turn about X, Y and Z, in the order of handle ids 19 to 21. The outline and the
// view ring are built flat in the XY plane, and UpdateHandles turns them to the camera. With
// radius 1.5 against 1.1 the view ring lies outside the sphere.
void Gizmo::BuildRotateLines() {
    BuildRing(rotateRings[0], Vector3(0, 1.1f, 0), Vector3(1, 0, 0));
    BuildRing(rotateRings[1], Vector3(0, 0, 1.1f), Vector3(0, 1, 0));
    BuildRing(rotateRings[2], Vector3(1.1f, 0, 0), Vector3(0, 0, 1));
    BuildRing(sphereOutline, Vector3(1.1f, 0, 0), Vector3(0, 0, 1));
    BuildRing(viewRing, Vector3(1.5f, 0, 0), Vector3(0, 0, 1));
}

Component::Container* Gizmo::LoadModel(const char* path) {
    auto* container = new Component::Container;
    // Created before the model component; SetMode later looks for the transform group in slot 0.
    auto* group = static_cast<TransformGroup*>(container->CreateComponent(EngineNames::TransformGroup));
    Component::ContainerComponent* model = container->CreateComponent(Fbx::Fbx::ClassName());
    auto* fbx = model && model->IsKindOf(Fbx::Fbx::ClassName()) ? static_cast<Fbx::Fbx*>(model) : nullptr;
    if (fbx)
        fbx->SetModelPath(FileIO::Path::EngineData(path));
    if (group && !group->IsLocked()) {
        const Vector3 local = group->WorldToLocalPosition(position);
        group->SetLocalPosition(local.x, local.y, local.z);
    }
    // Comes after the model path and the position are set, and before an animation is chosen.
    container->OnLoaded();
    // A model with animations plays its first one.
    if (fbx)
        fbx->SetActiveAnimationByIndex(0);
    return container;
}

void Gizmo::LoadModels() {
    moveModel = LoadModel(kModelPaths[kMove]);
    PrepareMaterials(moveModel, kMove);
    scaleModel = LoadModel(kModelPaths[kScale]);
    PrepareMaterials(scaleModel, kScale);
    rotateModel = LoadModel(kModelPaths[kRotate]);
    PrepareMaterials(rotateModel, kRotate);
}

Component::Container* Gizmo::GetModel(int32_t whichMode) const {
    switch (whichMode) {
        case kMove:
            return moveModel;
        case kScale:
            return scaleModel;
        case kRotate:
            return rotateModel;
        default:
            return nullptr;
    }
}

// A mode without a model changes nothing. Otherwise currentFbx and currentGroup follow the new
// model, and either becomes null when the container lacks a component of that kind.
void Gizmo::SetMode(int32_t newMode) {
    Component::Container* model = GetModel(newMode);
    if (!model)
        return;
    mode = newMode;
    Component::ContainerComponent* fbx = model->FindComponentOfKind(Fbx::Fbx::ClassName());
    currentFbx = fbx ? static_cast<Fbx::Fbx*>(fbx) : nullptr;
    Component::ContainerComponent* group = model->GetComponentBySlot(0);
    currentGroup =
        group && group->IsKindOf(EngineNames::TransformGroup) ? static_cast<TransformGroup*>(group) : nullptr;
}

void Gizmo::ResetToMoveMode() {
    SetMode(kMove);
}

void Gizmo::SetRotation(const Quaternion& value) {
    if (rotation != value)
        rotation = value;
}

// Stores into rotationMatrix, which GetWorldMatrix returns. The worldMatrix that places the
// handles is a separate field, rebuilt by UpdateHandles.
void Gizmo::SetWorldMatrix(const Matrix& value) {
    if (rotationMatrix != value)
        rotationMatrix = value;
}

// Screen y grows downwards while y here grows upwards, hence the subtraction from the height. In
// an 800 by 600 view (0, 0) lands on (400, 300) and (1, 1) on (800, 0).
Vector2 Gizmo::ToScreen(const Vector3& ndc, int width, int height) const {
    return Vector2((ndc.x + 1.0f) * width * 0.5f, height - (ndc.y + 1.0f) * height * 0.5f);
}

// Needs the viewProjection of the current frame. The visible flag is left alone, so the caller
// sets it.
void Gizmo::ProjectLine(TGizmoLine& line, const Matrix& toWorld, int width, int height) const {
    Math3D::TransformCoord(line.worldStart, line.start, toWorld);
    Math3D::TransformCoord(line.worldEnd, line.end, toWorld);
    Math3D::TransformCoord(line.ndcStart, line.worldStart, viewProjection);
    Math3D::TransformCoord(line.ndcEnd, line.worldEnd, viewProjection);
    line.screenStart = ToScreen(line.ndcStart, width, height);
    line.screenEnd = ToScreen(line.ndcEnd, width, height);
}

void Gizmo::ProjectSet(GizmoLineSet& set, const Matrix& toWorld, int width, int height, bool visible) const {
    for (TGizmoLine& line : set) {
        ProjectLine(line, toWorld, width, height);
        line.visible = visible;
    }
}

void Gizmo::UpdateHandles(Camera* camera, int width, int height) {
    if (!enabled || !camera)
        return;
    const Matrix view = camera->GetViewMatrix();
    view.Multiply(viewProjection, camera->GetProjectionMatrix());
    translation.Translation(position.x, position.y, position.z);

    if (owner) {
        Matrix inverseTranslation = translation.Inverse();
        // The gizmo's position is taken out of the owner's matrix here because worldMatrix adds
        // the translation again as its last step.
        owner->GetOrientation().Multiply(selectionOrientation, inverseTranslation);
        freeAxes = owner->freeAxes;
    }
    orientation = freeAxes ? freeOrientation : selectionOrientation;

    const PropertyCamera& lens = camera->property;
    // From a focal length of 10 upwards the size follows the depth along the view direction, which
    // offsets the shrinking with distance. Below it, the orthographic view size takes the place of
    // the depth.
    if (lens.focalLength.value >= 10.0f) {
        Vector3 depth = position;
        depth.TransformCoord(view);
        distance = std::fabs(depth.z);
    } else {
        distance = lens.orthographicViewSize.value;
    }

    // With size 1 and distance 20 this gives 2, so a move axis of 1.5 units becomes 3 world units
    // long.
    const float s = size * distance * kLineScale;
    if (mode == kScale)
        scaling.Scaling(s * scaleFactors.x, s * scaleFactors.y, s * scaleFactors.z);
    else
        scaling.Scaling(s, s, s);
    Matrix turned;
    // Scale, then turn, then move: the scale factors stretch the handles along the gizmo's own
    // axes, and the translation is not scaled.
    scaling.Multiply(turned, orientation);
    turned.Multiply(worldMatrix, translation);

    Math3D::TransformCoord(worldCentre, origin, worldMatrix);
    Math3D::TransformCoord(ndcCentre, worldCentre, viewProjection);
    screenCentre = ToScreen(ndcCentre, width, height);

    // Has to run before the distances below, which use the world end points computed here.
    for (TGizmoLine& line : axisLines)
        ProjectLine(line, worldMatrix, width, height);
    // One half of each axis faces the camera: the one whose end is nearer, -Y, +Z and -X on a tie.
    if (!dragging) {
        TransformGroup* eye = camera->GetTransformGroup();
        const Vector3 eyeAt = eye ? eye->GetPosition() : Vector3();
        for (int k = 0; k < 6; ++k)
            halfAxisDistances[k] = Distance(eyeAt, axisLines[k].worldEnd);
    }
    // While dragging is set the distances keep their last values, so the shown half of an axis
    // cannot change sides in the middle of a drag.
    const float* d = halfAxisDistances;
    const bool minusY = d[3] <= d[0], plusZ = d[4] <= d[1], minusX = d[5] <= d[2];
    axisLines[0].visible = !minusY;
    axisLines[3].visible = minusY;
    axisLines[4].visible = plusZ;
    axisLines[1].visible = !plusZ;
    axisLines[5].visible = minusX;
    axisLines[2].visible = !minusX;

    if (mode == kMove || mode == kScale) {
        GizmoLineSet* axes = mode == kMove ? moveAxisLines : scaleAxisLines;
        GizmoLineSet* planes = mode == kMove ? movePlaneLines : scalePlaneLines;
        for (int k = 0; k < 6; ++k)
            ProjectSet(axes[k], worldMatrix, width, height, axisLines[k].visible);
        for (int p = 0; p < 12; ++p) {
            // Only the first line of a plane carries its visibility, and it is set when both
            // half-axes of the plane are shown. HoverMove reads the flag from there.
            ProjectSet(planes[p], worldMatrix, width, height, false);
            if (planes[p].GetCount() > 0)
                planes[p][0].visible = axisLines[GizmoTables::kPlaneAxes[p][0]].visible &&
                                       axisLines[GizmoTables::kPlaneAxes[p][1]].visible;
        }
    } else if (mode == kRotate) {
        for (GizmoLineSet& ring : rotateRings)
            ProjectSet(ring, worldMatrix, width, height, true);
        // The view ring and the sphere outline face the camera around the centre.
        Matrix viewTurn = view;
        // Without its translation the view matrix only turns, and its inverse takes camera
        // directions to world directions.
        viewTurn.m[12] = viewTurn.m[13] = viewTurn.m[14] = 0.0f;
        viewTurn.Invert();
        Matrix facing, step;
        // Here the turn comes before the scale, unlike in worldMatrix. The scale is uniform in
        // rotate mode, so the order does not change the result.
        viewTurn.Multiply(step, scaling);
        step.Multiply(facing, translation);
        ProjectSet(viewRing, facing, width, height, true);
        ProjectSet(sphereOutline, facing, width, height, true);
        // The view ring is built from local X about local Z, so the same turn gives its start
        // direction and its axis in the world.
        viewRingStart = Vector3(1, 0, 0);
        viewRingStart.TransformNormal(viewTurn);
        viewRingAxis = Vector3(0, 0, 1);
        viewRingAxis.TransformNormal(viewTurn);
        if (rotateModel) {
            if (Component::Container* node =
                    rotateModel->FindByPath(BasicType::NamePath("Gizmo_R/ViewAxis"))) {
                Component::ContainerComponent* slot0 = node->GetComponentBySlot(0);
                if (slot0 && slot0->IsKindOf(EngineNames::TransformGroup)) {
                    auto* group = static_cast<TransformGroup*>(slot0);
                    group->transform.billboardType.value = 2;
                    if (group->transform.UpdateBillboard(camera))
                        group->UpdateWorldMatrix();
                }
            }
        }
        UpdateRadii(width, height);
    }
    UpdateNodeVisibility();
}

// The grabbed and swept radii are in world orientation already: only scale and place them.
void Gizmo::UpdateRadii(int width, int height) {
    Matrix place;
    scaling.Multiply(place, translation);
    ProjectLine(grabbedRadius, place, width, height);
    ProjectLine(sweptRadius, place, width, height);
}

bool Gizmo::HoverMove(float x, float y) {
    // Axes are tried before planes, so where the two overlap the axis wins. Only an axis hit
    // stores hitLine.
    for (int k = 0; k < 6; ++k) {
        for (const TGizmoLine& line : moveAxisLines[k]) {
            if (NearSegment(line, x, y)) {
                hoverHandle = k;
                hitLine = line;
                return true;
            }
        }
    }
    for (int p = 0; p < 12; ++p) {
        const GizmoLineSet& set = movePlaneLines[p];
        if (set.GetCount() < 2 || !set[0].visible)
            continue;
        const TGizmoLine& first = set[0];
        const TGizmoLine& second = set[1];
        // The square is split along the line between its two axis points. With those at (100, 50)
        // and (150, 100), the corner at (150, 50) and the centre at (100, 100), the pointer (140,
        // 60) falls in the first triangle and (110, 90) in the second.
        if (InTriangle(first.screenStart, first.screenEnd, second.screenStart, x, y) ||
            InTriangle(second.screenStart, screenCentre, first.screenStart, x, y)) {
            hoverHandle = p + 6;
            return true;
        }
    }
    return false;
}

bool Gizmo::HoverScale(float x, float y) {
    for (int k = 0; k < 6; ++k) {
        for (const TGizmoLine& line : scaleAxisLines[k]) {
            if (NearSegment(line, x, y)) {
                hoverHandle = k;
                hitLine = line;
                return true;
            }
        }
    }
    // The inner triangles go first because each lies within the outer triangle of its plane, which
    // would otherwise take the hit. Measured along the two axes, (0.3, 0.3) sums to 0.6, under
    // 0.65, and means uniform scale; (0.5, 0.5) sums to 1.0 and reaches the plane test below.
    for (const GizmoLineSet& set : scalePlaneLines) {
        if (set.GetCount() >= 2 && InTriangle(set[1].screenStart, set[1].screenEnd, screenCentre, x, y)) {
            hoverHandle = kUniformHandle;
            return true;
        }
    }
    for (int p = 0; p < 12; ++p) {
        const GizmoLineSet& set = scalePlaneLines[p];
        if (set.GetCount() >= 1 && InTriangle(set[0].screenStart, set[0].screenEnd, screenCentre, x, y)) {
            hoverHandle = p + 6;
            return true;
        }
    }
    return false;
}

void Gizmo::HoverRotate(int x, int y, Camera* camera, int width, int height) {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    static const Vector3 ringAxes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    // Tried in the order X, Y, Z, and the first hit ends the search, so it decides where rings
    // cross. The rings come before the sphere test because they also run across its disc.
    for (int r = 0; r < 3; ++r) {
        const GizmoLineSet& ring = rotateRings[r];
        for (int j = 0; j < ring.GetCount(); ++j) {
            if (!NearSegment(ring[j], px, py))
                continue;
            hoverHandle = 19 + r;
            // The start angle of the segment in radians: segment 90 gives about 1.571.
            dragStart = static_cast<float>(j * kTwoPi / 360.0);
            hitLine = ring[j];
            grabbedRing = static_cast<float>(r);
            grabbedSegment = static_cast<float>(j);
            pickDirection = ringAxes[r];
            // The ring's axis is turned into world orientation, then brought back to length 1 in
            // case the matrix also scales.
            pickDirection.TransformNormal(orientation);
            pickDirection.Normalize();
            pickOrigin = Vector3();
            return;
        }
    }
    if (sphereOutline.GetCount() > 0) {
        // The outline faces the camera, so one of its points is enough to measure the radius on
        // screen. An empty outline keeps the previous radius.
        const float dx = sphereOutline[0].screenStart.x - screenCentre.x;
        const float dy = sphereOutline[0].screenStart.y - screenCentre.y;
        screenRadius = std::sqrt(dx * dx + dy * dy);
    }
    const float ox = px - screenCentre.x, oy = py - screenCentre.y;
    if (std::sqrt(ox * ox + oy * oy) <= screenRadius) {
        insideSphere = true;
        hoverHandle = kFreeRotationHandle;
        return;
    }
    insideSphere = false;
    for (int j = 0; j < viewRing.GetCount(); ++j) {
        if (!NearSegment(viewRing[j], px, py))
            continue;
        hoverHandle = kViewRingHandle;
        hitLine = viewRing[j];
        dragStart = static_cast<float>(j * kTwoPi / 360.0);
        grabbedSegment = static_cast<float>(j);
        // The ray goes through the gizmo's centre on the screen, not through the pointer, so its
        // direction is the line of sight to the centre.
        Vector3 start, direction;
        // A failed ray keeps the previous pick origin and direction.
        if (camera && camera->GetPickRay(static_cast<int>(screenCentre.x), static_cast<int>(screenCentre.y),
                                         width, height, kPickLength, start, direction)) {
            pickOrigin = start;
            pickDirection = direction;
        }
        return;
    }
    hoverHandle = kNoHandle;
}

void Gizmo::OnMouseMove(int x, int y, Camera* camera, int width, int height) {
    if (!enabled)
        return;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    // HoverMove and HoverScale leave hoverHandle alone on a miss, so it is reset here; HoverRotate
    // resets it itself.
    if (mode == kMove) {
        if (!HoverMove(px, py))
            hoverHandle = kNoHandle;
    } else if (mode == kScale) {
        if (!HoverScale(px, py))
            hoverHandle = kNoHandle;
    } else if (mode == kRotate) {
        HoverRotate(x, y, camera, width, height);
    }
}

}  // namespace Scene
}  // namespace Tovra
