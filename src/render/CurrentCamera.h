#pragma once
// The matrices of the camera whose scene is being drawn, published by the scene pass for the
// resources that follow the viewer (video textures).
#include "foundation/Matrix.h"

namespace Tovra {
namespace Renderer {

extern Math3D::Matrix CurrentCameraView;
extern Math3D::Matrix CurrentCameraProjection;
extern Math3D::Matrix CurrentCameraWorld;

}  // namespace Renderer
}  // namespace Tovra
