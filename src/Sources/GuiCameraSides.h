#pragma once
// The reference points of a camera's view that anchors and panels measure against: the midpoints
// of its four sides (left, top, right, bottom) and its four corners (bottom-left, top-left,
// top-right, bottom-right), at a given depth.
#include <vector>

#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

// The point through the reference group's inverse world matrix (w divide, (0, 0, 0) for w 0);
// unchanged without a reference.
Math3D::Vector3 RelativeTo(Scene::TransformGroup* reference, const Math3D::Vector3& point);

// Orthographic: offsets of the view size turned by the camera group's rotation around its world
// position, shifted by half a pixel's worth when the main view's width or height is odd. Otherwise
// the device points (0, 0.5), (0.5, 1), (1, 0.5), (0.5, 0) through the inverse view-projection.
std::vector<Math3D::Vector3> GetCameraSides(Scene::Camera* camera, float depth,
                                            Scene::TransformGroup* reference);
// The sides at the middle of the near and far planes.
std::vector<Math3D::Vector3> GetCameraSidesMid(Scene::Camera* camera, Scene::TransformGroup* reference);
// As the sides, without the odd-pixel shift and without a reference.
std::vector<Math3D::Vector3> GetCameraCorners(Scene::Camera* camera, float depth);

}  // namespace Gui
}  // namespace Tovra
