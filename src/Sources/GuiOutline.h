#pragma once
// Rectangles of GUI objects traced with world-space lines of one colour through the drawing
// camera: the panel's outline, its soft-clip border and the root's design frame.
#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

class EGuiRect;

// The four corners (in the group's local space) through its world matrix, divided by w; the
// lines of the outline run 0-1, 1-2, 2-3 and 3-0.
void OutlineWorldCorners(Scene::TransformGroup* group, const Math3D::Vector3 local[4],
                         Math3D::Vector3 out[4]);
// Draws the four lines through a line drawer on a link set holding the camera's link.
void DrawOutline(Scene::Camera* camera, Scene::TransformGroup* group, const Math3D::Vector3 local[4],
                 const Math3D::Color& colour);
// Corners (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y) at depth min.z.
void DrawRectOutline(EGuiRect* rect, Scene::Camera* camera, const Math3D::Vector3& min,
                     const Math3D::Vector2& max, const Math3D::Color& colour);

}  // namespace Gui
}  // namespace Tovra
