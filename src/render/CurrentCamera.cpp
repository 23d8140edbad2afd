/*
 * Provides the storage for three camera matrices shared as globals.
 */
#include "render/CurrentCamera.h"

namespace Tovra {
namespace Renderer {

Math3D::Matrix CurrentCameraView;
Math3D::Matrix CurrentCameraProjection;
Math3D::Matrix CurrentCameraWorld;

}  // namespace Renderer
}  // namespace Tovra
