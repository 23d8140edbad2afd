#pragma once
// The transform gizmo: one of three models (move, scale, rotate) drawn over
// the scene, an invisible set of line segments per handle that is projected
// to the screen every frame to pick the handle under the pointer, and the drag
// arithmetic that turns pointer motion into a move, scale or rotation for the
// owning handler. Made switched off and in move mode; nothing switches it on
// as the program stands, and while off every operation returns at once.
#include <cstdint>

#include "foundation/Array.h"
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/Gizmo.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Fbx {
class Fbx;
}
namespace Renderer {
class ShaderComponentLinkSet;
}
namespace Scene {

class Camera;
class GizmoHandler;
class TransformGroup;

struct TGizmoLine {
    Math3D::Vector3 start, end;
    Math3D::Vector3 worldStart, worldEnd;
    Math3D::Vector3 ndcStart, ndcEnd;
    Math3D::Vector2 screenStart, screenEnd;
    bool visible = false;
};

typedef DataCollection::Array<TGizmoLine, const TGizmoLine&> GizmoLineSet;

class Gizmo : public Renderer::Gizmo {
public:
    enum Mode : int32_t { kMove = 0, kScale = 1, kRotate = 2 };
    // Handle ids: 0-5 half-axes (+Y, -Z, +X, -Y, +Z, -X), 6-17 planes, 18 uniform scale,
    // 19-21 the rings about X, Y, Z, 22 the view ring, 23 free rotation, 24 none.
    static constexpr int32_t kUniformHandle = 18;
    static constexpr int32_t kViewRingHandle = 22;
    static constexpr int32_t kFreeRotationHandle = 23;
    static constexpr int32_t kNoHandle = 24;
    // Pointer tolerance of a segment, in pixels on every side.
    static constexpr float kPickSlack = 5.0f;
    static constexpr float kLineScale = 0.1f;
    static constexpr float kModelScale = 0.15f;
    static constexpr float kMoveSpeed = 0.00075f;
    static constexpr float kScaleSpeed = 0.005f;
    static constexpr float kRotateSpeed = 0.01f;
    static constexpr float kPickLength = 10000.0f;

    Gizmo();
    ~Gizmo() override;

    void ResetToMoveMode();
    // Mode switch for a caller that enables the gizmo; the program never calls it.
    void SetMode(int32_t newMode);
    void SetRotation(const Math3D::Quaternion& value);
    void SetWorldMatrix(const Math3D::Matrix& value);
    const Math3D::Matrix& GetWorldMatrix() const { return rotationMatrix; }

    void UpdateHandles(Camera* camera, int width, int height);
    void OnMouseMove(int x, int y, Camera* camera, int width, int height);
    void OnButtonDown(int x, int y, Camera* camera, int width, int height);
    void OnDrag(int x, int y, Camera* camera, int width, int height);
    void OnButtonUp();

    bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* parent);
    void UpdateHighlight(Renderer::ShaderComponentLinkSet* links);
    void UpdateNodeVisibility();

    // The model container of a mode, or null.
    Component::Container* GetModel(int32_t whichMode) const;
    static const char* const kModelPaths[3];

    Fbx::Fbx* currentFbx = nullptr;
    TransformGroup* currentGroup = nullptr;
    bool axisDrag = false;
    float screenRadius = 1.1f;
    float dragSpeed = 1.0f;
    Component::Container* moveModel = nullptr;
    Component::Container* scaleModel = nullptr;
    Component::Container* rotateModel = nullptr;
    GizmoHandler* owner = nullptr;
    Math3D::Vector3 origin;
    Math3D::Vector3 worldCentre, ndcCentre;
    Math3D::Vector2 screenCentre, screenCentreAtDown;
    Math3D::Vector3 axisDirections[6];
    TGizmoLine axisLines[6];
    Math3D::Matrix worldMatrix, translation, scaling, viewProjection;
    float distance = 0.0f;
    int32_t hoverHandle = kNoHandle;
    int32_t lastDrawnHandle = kNoHandle;
    Math3D::Quaternion orientationRotation;
    Math3D::Matrix orientation, freeOrientation, selectionOrientation, rotationBase;
    float size = 1.0f;
    int32_t mode = kMove;
    bool enabled = false;
    bool freeAxes = true;
    bool dragging = false;
    float halfAxisDistances[6] = {};
    TGizmoLine hitLine;
    float dragStart = 0.0f;
    float dragAmount = 0.0f;
    Math3D::Vector3 dragVector;
    Math3D::Vector3 position;
    Math3D::Vector3 startPosition;
    GizmoLineSet moveAxisLines[6];
    Math3D::Vector4 dragPlane;
    Math3D::Vector3 planeStartHit;
    Math3D::Vector3 pickDirection, pickOrigin;
    GizmoLineSet movePlaneLines[12];
    Math3D::Vector3 scaleDelta;
    Math3D::Vector3 scaleFactorsAtDown;
    Math3D::Vector2 mouseAtDown;
    Math3D::Vector3 scaleFactors{1.0f, 1.0f, 1.0f};
    GizmoLineSet scaleAxisLines[6];
    GizmoLineSet scalePlaneLines[12];
    Math3D::Matrix rotationMatrix;
    Math3D::Quaternion rotation;
    GizmoLineSet rotateRings[3];
    GizmoLineSet viewRing;
    GizmoLineSet sphereOutline;
    bool insideSphere = false;
    float grabbedRing = 0.0f;
    float grabbedSegment = 0.0f;
    // Start direction and axis of the grabbed ring (the view ring keeps the last frame's pair).
    Math3D::Vector3 ringStart, ringAxis;
    Math3D::Vector3 viewRingStart, viewRingAxis;
    // The grabbed and the swept radius of a ring drag, in gizmo space.
    TGizmoLine grabbedRadius, sweptRadius;

private:
    void BuildMoveLines();
    void BuildScaleLines();
    void BuildRotateLines();
    void LoadModels();
    Component::Container* LoadModel(const char* path);
    void PrepareMaterials(Component::Container* model, int32_t whichMode);
    void ProjectLine(TGizmoLine& line, const Math3D::Matrix& toWorld, int width, int height) const;
    void ProjectSet(GizmoLineSet& set, const Math3D::Matrix& toWorld, int width, int height,
                    bool visible) const;
    Math3D::Vector2 ToScreen(const Math3D::Vector3& ndc, int width, int height) const;
    bool HalfAxisVisible(int axis) const { return axisLines[axis].visible; }
    bool HoverMove(float x, float y);
    bool HoverScale(float x, float y);
    void HoverRotate(int x, int y, Camera* camera, int width, int height);
    void UpdateRadii(int width, int height);
    void SetMaterialColour(int index, const float colour[4]);
};

}  // namespace Scene
}  // namespace Tovra
