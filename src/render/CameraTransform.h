#pragma once
// A camera's view and projection records. Every setter compares its inputs exactly with the stored ones and
// recomputes only on a difference, so a camera may call them for every renderer and effect of a frame.
#include "foundation/Matrix.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

#include <cstdint>

namespace Tovra {
namespace Renderer {

using Math3D::Matrix;
using Math3D::Vector2;
using Math3D::Vector3;

// Left-handed look-at view.
class CameraView {
public:
    Vector3 eye;
    Vector3 target;
    Vector3 up;
    Matrix view;
    Matrix inverseView;

    void Init();
    // Answers whether the view changed; a singular view leaves its inverse as a copy of itself.
    bool SetLookAt(const Vector3& newEye, const Vector3& newTarget, const Vector3& newUp);
};

// Left-handed perspective or orthographic projection, depth 0 at the near plane and 1 at the far plane.
// Width and height are the view-volume extents at the near plane, or of the orthographic box.
class CameraProjection {
public:
    float width = 0.0f;
    float height = 0.0f;
    float near = 0.0f;
    float far = 0.0f;
    bool orthographic = false;
    // A clip-space shift added to the fourth row; Init leaves it to the owner.
    Vector2 offset;
    Matrix projection;
    Matrix inverseProjection;

    void Init();
    // Each answers whether the projection changed; a change of kind alone counts as a change.
    bool SetPerspective(float w, float h, float n, float f, const Vector2& newOffset);
    bool SetOrthographic(float w, float h, float n, float f, const Vector2& newOffset);
};

// One view and one projection joined with their product.
class CameraTransform {
public:
    // Below this tangent of the half vertical field of view the camera is orthographic.
    static constexpr float PerspectiveMinTangent = 0.01f;

    Matrix viewProjection;
    Matrix inverseViewProjection;
    CameraView view;
    CameraProjection projection;
    // False for a light's transform: the eye projection belongs to the views of the scene only.
    bool followsEyeProjection = true;

    void Init();
    // Answers whether the view-projection was recomputed. While the headset supplies an eye projection, that
    // projection takes the place of the record's own in the product.
    bool Update(const Vector3& eye, const Vector3& target, const Vector3& up, float tanHalfFovY,
                float viewportWidth, float viewportHeight, float n, float f, float orthographicSize,
                const Vector2& offset);

private:
    // The eye projection revision last multiplied in (0: none), so that a camera whose own inputs stay put
    // still follows the switch from one eye's projection to the other's.
    uint32_t eyeProjectionRevision = 0;
};

}  // namespace Renderer
}  // namespace Tovra
