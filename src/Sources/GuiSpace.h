#pragma once
// Conversions between screen pixels, normalised device coordinates and the world, the GUI ray and
// the nine pivot positions. The screen is the GUI's main view; matrices act on row vectors.
#include "foundation/Vector2.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Gui {

// A ray as six floats, direction first; the direction is kept normalised.
struct EGuiRay {
    Math3D::Vector3 direction;
    Math3D::Vector3 origin;

    // Stores both and normalises the direction ((0, 0, 0) when it has no length).
    void Set(const Math3D::Vector3& newOrigin, const Math3D::Vector3& newDirection);
};

// The vector through the rotation and scale of the group's world matrix, no translation.
Math3D::Vector3 TransformDirection(Scene::TransformGroup* group, const Math3D::Vector3& v);
// Through the camera's inverse view-projection, divided by w; (0, 0, 0) when w is 0.
Math3D::Vector3 NdcToWorld(Scene::Camera* camera, const Math3D::Vector3& ndc);
// Through the camera's view-projection, divided by w; (0, 0, 0) when w is 0.
Math3D::Vector3 WorldToNdc(Scene::Camera* camera, const Math3D::Vector3& world);
// A point of the main view in pixels (y downwards); z is divided by the camera's far - near.
Math3D::Vector3 ScreenToWorld(Scene::Camera* camera, float x, float y, float z);
// From the screen point along the camera group's forward axis: every point gives a parallel ray,
// which suits orthographic GUI cameras.
EGuiRay ScreenPointToRay(Scene::Camera* camera, const Math3D::Vector3& screenPoint);

// A texture-coordinate rect (x left, y bottom, z right, w top; origin bottom left, 0..1) as image
// pixels (x left, y top, z right, w bottom; origin top left), each rounded to a whole pixel.
Math3D::Vector4 UvRectToPixels(const Math3D::Vector4& uvRect, int width, int height);

enum Pivot {
    PivotTopLeft = 0,
    PivotTop = 1,
    PivotTopRight = 2,
    PivotLeft = 3,
    PivotCenter = 4,
    PivotRight = 5,
    PivotBottomLeft = 6,
    PivotBottom = 7,
    PivotBottomRight = 8,
};

// x from the left edge, y from the bottom edge, each 0, 0.5 or 1; (0, 0) outside 0..8.
Math3D::Vector2 PivotOffset(int pivot);
// The pivot of an offset: x 0 left, 1 right, else the middle column; y 1 top, 0 bottom, else middle.
int PivotFromOffset(const Math3D::Vector2& offset);

}  // namespace Gui
}  // namespace Tovra
