/*
 * Keeps a camera's view, projection and their product up to date with little work. Update hands
 * its inputs to the view and projection records, which report whether they recomputed, and
 * rebuilds the product and its inverse only if one of them or the eye projection's revision
 * changed. The stored inputs serve as the cache key.
 */
#include "render/CameraTransform.h"

#include "render/HMDEyeProjection.h"

namespace Tovra {
namespace Renderer {

void CameraView::Init() {
    eye = Vector3();
    target = Vector3();
    up = Vector3();
    view.SetIdentity();
    inverseView.SetIdentity();
}

bool CameraView::SetLookAt(const Vector3& newEye, const Vector3& newTarget, const Vector3& newUp) {
    if (eye == newEye && target == newTarget && up == newUp) {
        return false;
    }
    eye = newEye;
    target = newTarget;
    up = newUp;
    view.LookAtLH(eye, target, up);
    inverseView = view.Inverse();
    return true;
}

void CameraProjection::Init() {
    width = 0.0f;
    height = 0.0f;
    near = 0.0f;
    far = 0.0f;
    orthographic = false;
    projection.SetIdentity();
    inverseProjection.SetIdentity();
}

namespace {

bool SameProjection(const CameraProjection& p, bool orthographic, float w, float h, float n, float f,
                    const Vector2& offset) {
    // The kind is part of the key, since a perspective and an orthographic matrix can share all
    // the numbers. A NaN never equals itself, so it forces a recompute on each call.
    return p.orthographic == orthographic && p.width == w && p.height == h && p.near == n && p.far == f &&
           p.offset == offset;
}

}  // namespace

bool CameraProjection::SetPerspective(float w, float h, float n, float f, const Vector2& newOffset) {
    if (SameProjection(*this, false, w, h, n, f, newOffset)) {
        return false;
    }
    width = w;
    height = h;
    near = n;
    far = f;
    offset = newOffset;
    projection.PerspectiveLH(w, h, n, f);
    // The shift goes in before the inverse is taken, so the inverse undoes it too. The later
    // divide by w scales it: an offset of 0.1 moves a point at depth 2 by 0.05.
    projection.m[12] += offset.x;
    projection.m[13] += offset.y;
    inverseProjection = projection.Inverse();
    orthographic = false;
    return true;
}

bool CameraProjection::SetOrthographic(float w, float h, float n, float f, const Vector2& newOffset) {
    if (SameProjection(*this, true, w, h, n, f, newOffset)) {
        return false;
    }
    width = w;
    height = h;
    near = n;
    far = f;
    offset = newOffset;
    projection.OrthoLH(w, h, n, f);
    // Here w stays 1, so the offset shifts points equally at each depth.
    projection.m[12] += offset.x;
    projection.m[13] += offset.y;
    inverseProjection = projection.Inverse();
    orthographic = true;
    return true;
}

void CameraTransform::Init() {
    view.Init();
    projection.Init();
    viewProjection.SetIdentity();
    eyeProjectionRevision = 0;
}

bool CameraTransform::Update(const Vector3& eye, const Vector3& target, const Vector3& up, float tanHalfFovY,
                             float viewportWidth, float viewportHeight, float n, float f,
                             float orthographicSize, const Vector2& offset) {
    // Both setters run before the test below, as skipping one would leave its record behind.
    const bool viewChanged = view.SetLookAt(eye, target, up);
    bool projectionChanged;
    if (tanHalfFovY >= PerspectiveMinTangent) {
        // Tangent 0.5, near 0.1 and a 1920 x 1080 viewport give a near-plane height of 0.1 and a
        // width of about 0.178.
        projectionChanged = projection.SetPerspective(2.0f * tanHalfFovY * n * viewportWidth / viewportHeight,
                                                      2.0f * tanHalfFovY * n, n, f, offset);
    } else {
        projectionChanged = projection.SetOrthographic(orthographicSize * viewportWidth / viewportHeight,
                                                       orthographicSize, n, f, offset);
    }
    const uint32_t revision = followsEyeProjection ? HMDEyeProjection::GetRevision() : 0;
    const bool eyeChanged = revision != eyeProjectionRevision;
    if (!viewChanged && !projectionChanged && !eyeChanged) {
        return false;
    }
    eyeProjectionRevision = revision;
    // Revision 0 stands for no eye projection. Otherwise only the product takes the eye's matrix;
    // the projection record still describes the camera's own volume.
    const Matrix& p = revision != 0 ? HMDEyeProjection::GetProjection() : projection.projection;
    view.view.Multiply(viewProjection, p);
    inverseViewProjection = viewProjection.Inverse();
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
