#pragma once
// The orthographic light view that holds the near part of a camera's view volume, shared by the
// shadow map of the forward renderer and the light-depth pass of the deferred one.
#include "foundation/Vector3.h"

namespace Tovra {
namespace Geometry {
class BoundingBox;
}
namespace Math3D {
class Matrix;
}
namespace Renderer {

struct LightViewFit {
    Math3D::Vector3 eye;
    Math3D::Vector3 target;
    Math3D::Vector3 up;
    // Width, height and depth of the fitted box in light space.
    Math3D::Vector3 size;
};

// corners: the camera's view volume in its group's space, near (0-3) then far (4-7); the far
// corners are pulled in to depthMax of the near-to-far range. With a scene box the fit is
// clipped to it (grown by depthMax towards the light). light must be normalised.
LightViewFit FitLightView(const Math3D::Vector3 corners[8], const Math3D::Matrix& cameraWorld,
                          float nearPlane, float farPlane, const Math3D::Vector3& light, float depthMax,
                          const Geometry::BoundingBox* sceneBox);

}  // namespace Renderer
}  // namespace Tovra
