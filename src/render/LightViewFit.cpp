/*
 * Fits an orthographic light view round a camera's volume, cut to depthMax. The corners are
 * shortened, moved by cameraWorld, then measured in a light-aligned frame at the origin, where the
 * optional scene box clips them. The remaining box gives the size, and its eye, target and up go
 * back through the inverse view.
 */
#include "render/LightViewFit.h"

#include <algorithm>
#include <cmath>

#include "Geometry/BoundingBox.h"
#include "foundation/Matrix.h"

namespace Tovra {
namespace Renderer {

using Math3D::Vector3;

LightViewFit FitLightView(const Vector3 corners[8], const Math3D::Matrix& cameraWorld, float nearPlane,
                          float farPlane, const Vector3& light, float depthMax,
                          const Geometry::BoundingBox* sceneBox) {
    const float range = farPlane - nearPlane;
    // Near 1, far 101 and depthMax 25 give 0.25; an empty range gives 0, which lays the far
    // corners on the near ones.
    const float ratio = range != 0 ? depthMax / range : 0.0f;

    Vector3 frustum[8];
    for (int i = 0; i < 8; ++i)
        frustum[i] = corners[i];
    for (int i = 0; i < 4; ++i) {
        const Vector3& n = frustum[i];
        Vector3& f = frustum[i + 4];
        f = Vector3(n.x + (f.x - n.x) * ratio, n.y + (f.y - n.y) * ratio, n.z + (f.z - n.z) * ratio);
    }
    for (Vector3& corner : frustum)
        corner.TransformCoord(cameraWorld);
    Vector3 scene[8];
    if (sceneBox)
        sceneBox->GetCorners(scene);

    // up must not be parallel to light: (0, -1, 0) takes z, (0, 0, 1) takes y.
    const Vector3 up = std::fabs(light.z) > std::fabs(light.y) ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
    Math3D::Matrix view;
    view.LookAtLH(Vector3(0, 0, 0), light, up);
    const Math3D::Matrix inverse = view.Inverse();
    Geometry::BoundingBox f, s;
    f.Reset();
    s.Reset();
    for (int i = 0; i < 8; ++i) {
        Vector3 p = frustum[i];
        p.TransformCoord(view);
        f.AddPoint(p);
        if (sceneBox) {
            Vector3 q = scene[i];
            q.TransformCoord(view);
            s.AddPoint(q);
        }
    }
    if (sceneBox) {
        // Loosens only the side towards the light: a scene minimum of -5 with depthMax 25 clips at
        // -30.
        s.min.z -= depthMax;
        f.min = Vector3(std::max(f.min.x, s.min.x), std::max(f.min.y, s.min.y), std::max(f.min.z, s.min.z));
        f.max = Vector3(std::min(f.max.x, s.max.x), std::min(f.max.y, s.max.y), std::min(f.max.z, s.max.z));
    }
    // Disjoint boxes leave min above max; the zero box still puts the eye one unit before the
    // target.
    if (!(f.max.x > f.min.x && f.max.y > f.min.y && f.max.z > f.min.z))
        f = Geometry::BoundingBox(0, 0, 0, 0, 0, 0);
    const Vector3 c((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2, (f.min.z + f.max.z) / 2);
    LightViewFit fit;
    fit.size = Vector3(f.max.x - f.min.x, f.max.y - f.min.y, f.max.z - f.min.z);
    fit.eye = Vector3(c.x, c.y, f.min.z - 1);
    fit.eye.TransformCoord(inverse);
    fit.target = c;
    fit.target.TransformCoord(inverse);
    fit.up = Vector3(0, 1, 0);
    fit.up.TransformNormal(inverse);
    fit.up.Normalize();
    return fit;
}

}  // namespace Renderer
}  // namespace Tovra
