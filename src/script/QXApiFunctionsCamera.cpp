// The engine functions of the camera, made from its declaration list.
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "foundation/Vector3.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Viewing {

// The two id halves name the container to search; the int flags count as true for any nonzero
// value, and the result is 1 for a hit, 0 otherwise.
int32_t Pick(Scene::Camera& camera, uint32_t containerLow, uint32_t containerHigh, int32_t x, int32_t y,
             int32_t testTriangles, int32_t preferModel) {
    // The camera's own scene root when the id names no container.
    Component::Container* root = FindAs<Component::Container>(containerLow, containerHigh);
    return camera.GetPickedObject(root, x, y, testTriangles != 0, preferModel != 0) ? 1 : 0;
}

// Either output may be null when the caller wants only the other; on a 0 result neither is
// written, so the caller's records keep their old contents.
int32_t PickRay(Scene::Camera& camera, int32_t x, int32_t y, int32_t width, int32_t height, float length,
                QXVector3* start, QXVector3* direction) {
    Math3D::Vector3 from;
    Math3D::Vector3 along;
    if (!camera.GetPickRay(x, y, width, height, length, from, along)) {
        return 0;
    }
    if (start != nullptr) {
        *start = ToRecord(from);
    }
    if (direction != nullptr) {
        *direction = ToRecord(along);
    }
    return 1;
}

// The result's x and y are the pixel position, while z and w carry the viewport's width and
// height, not a depth.
QXVector4 WorldToScreen(Scene::Camera& camera, QXVector3 point) {
    Math3D::Vector3 ndc;
    Math3D::TransformCoord(ndc, FromRecord(point), camera.GetViewProjectionMatrix());
    const float width = static_cast<float>(camera.viewportWidth);
    const float height = static_cast<float>(camera.viewportHeight);
    // Screen y runs downwards, hence the flipped sign: in an 800 by 600 viewport, ndc (0.5, 0.5)
    // lands at pixel (600, 150).
    return QXVector4{(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, width, height};
}

// Undoes the mapping of WorldToScreen, but the caller must supply depth, already in ndc, as
// WorldToScreen does not return it. Both viewport sizes must be nonzero, as they are divisors.
QXVector3 ScreenToWorld(Scene::Camera& camera, float x, float y, float depth) {
    const float width = static_cast<float>(camera.viewportWidth);
    const float height = static_cast<float>(camera.viewportHeight);
    const Math3D::Vector3 ndc(x / width * 2.0f - 1.0f, -(y / height * 2.0f - 1.0f), depth);
    Math3D::Vector3 world;
    Math3D::TransformCoord(world, ndc, camera.GetViewProjectionMatrix().Inverse());
    return ToRecord(world);
}

}  // namespace Viewing

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
