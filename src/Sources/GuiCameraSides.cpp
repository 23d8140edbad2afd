#include "Sources/GuiCameraSides.h"

#include <cmath>

#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiGeometry.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiSpace.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector3;

namespace {

// The main view's pixel size; before the shell hands over its view, the camera's own.
void ViewPixelSize(Scene::Camera* camera, float& width, float& height) {
    Scene::Camera* view = EGuiGlobals::GetMainView() ? EGuiGlobals::GetMainView() : camera;
    width = static_cast<float>(view->viewportWidth);
    height = static_cast<float>(view->viewportHeight);
}

// The orthographic projection is OrthographicViewSize high about the view's middle: the view's
// edges, where rectangles anchored to the view end, lie half of it away.
float HalfViewHeight(Scene::Camera* camera) {
    return camera->property.orthographicViewSize.value * 0.5f;
}

// Offsets in the camera's frame, turned by its group's rotation and put at its world position.
std::vector<Vector3> PlaceOffsets(Scene::Camera* camera, const Vector3 (&offsets)[4], const Vector3& shift) {
    Scene::TransformGroup* group = camera->GetTransformGroup();
    Vector3 origin = shift;
    Math3D::Quaternion rotation;
    if (group != nullptr) {
        origin = group->GetPosition();
        origin.AddAssign(shift);
        rotation = group->transform.rotation.value;
    }
    std::vector<Vector3> points(4);
    for (int i = 0; i < 4; ++i) {
        points[i] = origin;
        points[i].AddAssign(RotateVectorByQuaternion(rotation, offsets[i]));
    }
    return points;
}

std::vector<Vector3> DevicePoints(Scene::Camera* camera, const Vector3 (&device)[4]) {
    std::vector<Vector3> points(4);
    for (int i = 0; i < 4; ++i) {
        points[i] = NdcToWorld(camera, device[i]);
    }
    return points;
}

}  // namespace

Vector3 RelativeTo(Scene::TransformGroup* reference, const Vector3& point) {
    if (reference == nullptr) {
        return point;
    }
    Vector3 result;
    Math3D::TransformCoord(result, point, reference->inverseWorldMatrix);
    return result;
}

std::vector<Vector3> GetCameraSides(Scene::Camera* camera, float depth, Scene::TransformGroup* reference) {
    std::vector<Vector3> sides;
    if (camera == nullptr) {
        return sides;
    }
    if (camera->property.IsOrthographic()) {
        const float size = HalfViewHeight(camera);
        float width = 0.0f;
        float height = 0.0f;
        ViewPixelSize(camera, width, height);
        const float ratio = height != 0.0f ? width / height : 0.0f;
        const Vector3 offsets[4] = {Vector3(-size * ratio, 0.0f, depth), Vector3(0.0f, size, depth),
                                    Vector3(size * ratio, 0.0f, depth), Vector3(0.0f, -size, depth)};
        // An odd pixel count puts the view's middle between two pixels: move by one pixel's worth.
        Vector3 shift;
        if (static_cast<long>(std::lround(width)) % 2 != 0) {
            shift.x = -1.0f / width;
        }
        if (static_cast<long>(std::lround(height)) % 2 != 0) {
            shift.y = 1.0f / height;
        }
        sides = PlaceOffsets(camera, offsets, shift);
    } else {
        const Vector3 device[4] = {Vector3(0.0f, 0.5f, depth), Vector3(0.5f, 1.0f, depth),
                                   Vector3(1.0f, 0.5f, depth), Vector3(0.5f, 0.0f, depth)};
        sides = DevicePoints(camera, device);
    }
    for (Vector3& point : sides) {
        point = RelativeTo(reference, point);
    }
    return sides;
}

std::vector<Vector3> GetCameraSidesMid(Scene::Camera* camera, Scene::TransformGroup* reference) {
    if (camera == nullptr) {
        return std::vector<Vector3>();
    }
    const float depth =
        camera->property.nearViewPlane.value * 0.5f + camera->property.farViewPlane.value * 0.5f;
    return GetCameraSides(camera, depth, reference);
}

std::vector<Vector3> GetCameraCorners(Scene::Camera* camera, float depth) {
    if (camera == nullptr) {
        return std::vector<Vector3>();
    }
    if (camera->property.IsOrthographic()) {
        // The corners stay a whole OrthographicViewSize out: a panel without clip type traces them
        // as its outline, which must stay out of the view.
        const float size = camera->property.orthographicViewSize.value;
        float width = 0.0f;
        float height = 0.0f;
        ViewPixelSize(camera, width, height);
        const float half = height != 0.0f ? size * width / height : 0.0f;
        const Vector3 offsets[4] = {Vector3(-half, -size, depth), Vector3(-half, size, depth),
                                    Vector3(half, size, depth), Vector3(half, -size, depth)};
        return PlaceOffsets(camera, offsets, Vector3());
    }
    const Vector3 device[4] = {Vector3(0.0f, 0.0f, depth), Vector3(0.0f, 1.0f, depth),
                               Vector3(1.0f, 1.0f, depth), Vector3(1.0f, 0.0f, depth)};
    return DevicePoints(camera, device);
}

}  // namespace Gui
}  // namespace Tovra
