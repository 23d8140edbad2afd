/*
 * Maps points between the screen, device coordinates and the world, and pivots to offsets and
 * back. A screen point is scaled by the view's size to device coordinates, then taken through the
 * camera's inverse matrix; the GUI ray starts at that result. The functions keep no state and use
 * the camera and group they are given without a null check, so callers must pass existing ones.
 */
#include "Sources/GuiSpace.h"

#include <cmath>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Indexed by pivot number, three per row from top to bottom: 5 is the right middle, (1, 0.5).
const Vector2 kPivotOffsets[] = {
    {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
    {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
};

float RoundedPixel(float value) {
    return std::round(value);
}

}  // namespace

void EGuiRay::Set(const Vector3& newOrigin, const Vector3& newDirection) {
    origin = newOrigin;
    direction = newDirection;
    direction.Normalize();
}

Vector3 TransformDirection(Scene::TransformGroup* group, const Vector3& v) {
    Vector3 result;
    Math3D::TransformNormal(result, v, group->worldMatrix);
    return result;
}

Vector3 NdcToWorld(Scene::Camera* camera, const Vector3& ndc) {
    Vector3 result;
    Math3D::TransformCoord(result, ndc, camera->mainTransform.inverseViewProjection);
    return result;
}

Vector3 WorldToNdc(Scene::Camera* camera, const Vector3& world) {
    Vector3 result;
    Math3D::TransformCoord(result, world, camera->GetViewProjectionMatrix());
    return result;
}

Vector3 ScreenToWorld(Scene::Camera* camera, float x, float y, float z) {
    // Before the shell hands over its view, the camera's own last viewport stands in.
    Scene::Camera* view = EGuiGlobals::GetMainView() ? EGuiGlobals::GetMainView() : camera;
    const float width = static_cast<float>(view->viewportWidth);
    const float height = static_cast<float>(view->viewportHeight);
    const float depth = camera->property.farViewPlane.value - camera->property.nearViewPlane.value;
    // Pixels become -1 to 1 with y flipped: on an 800 by 600 view, (200, 150) gives (-0.5, 0.5). A
    // zero size or depth range gives 0 instead of a division by zero.
    const Vector3 ndc(width != 0.0f ? 2.0f * x / width - 1.0f : 0.0f,
                      height != 0.0f ? 2.0f * (1.0f - y / height) - 1.0f : 0.0f,
                      depth != 0.0f ? z / depth : 0.0f);
    return NdcToWorld(camera, ndc);
}

EGuiRay ScreenPointToRay(Scene::Camera* camera, const Vector3& screenPoint) {
    EGuiRay ray;
    Scene::TransformGroup* group = camera->GetTransformGroup();
    ray.Set(ScreenToWorld(camera, screenPoint.x, screenPoint.y, screenPoint.z),
            group ? group->GetDirection() : Vector3());
    return ray;
}

Vector4 UvRectToPixels(const Vector4& uvRect, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Flipping y swaps the roles of bottom and top: (0.25, 0, 0.5, 0.25) on 64 by 64 gives (16,
    // 48, 32, 64).
    return Vector4(RoundedPixel(w * uvRect.x), RoundedPixel((1.0f - uvRect.w) * h),
                   RoundedPixel(w * uvRect.z), RoundedPixel((1.0f - uvRect.y) * h));
}

Vector2 PivotOffset(int pivot) {
    if (pivot < 0 || pivot > 8) {
        return Vector2(0.0f, 0.0f);
    }
    return kPivotOffsets[pivot];
}

int PivotFromOffset(const Vector2& offset) {
    // Compared exactly, so 0.9 counts as the middle; (1, 1) gives 0 * 3 + 2 = 2.
    const int row = offset.y == 1.0f ? 0 : offset.y == 0.0f ? 2 : 1;
    const int column = offset.x == 0.0f ? 0 : offset.x == 1.0f ? 2 : 1;
    return row * 3 + column;
}

}  // namespace Gui
}  // namespace Tovra
