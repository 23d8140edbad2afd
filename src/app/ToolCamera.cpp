/*
 * Keeps a free-standing container with a transform group and a camera, and navigates it. Move and
 * Rotate take the same path: CentreRay refreshes the view and picks through the window centre,
 * ToolCameraMath turns that direction into an offset or a new look direction, and the group takes
 * the result. Both parts are looked up by kind at each use, so after Release the getters answer
 * null and the other methods do nothing or return defaults.
 */
#include "app/ToolCamera.h"

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "app/ToolCameraMath.h"

namespace Tovra {
namespace Tool {

namespace {
using Math3D::Vector3;

const BasicType::InternString& GroupName() {
    static const BasicType::InternString name("TransformGroup");
    return name;
}
const BasicType::InternString& CameraName() {
    static const BasicType::InternString name("Camera");
    return name;
}
// Length of the pick ray through the window centre.
constexpr float kRayLength = 10.0f;
constexpr float kAimFocalLength = 50.0f;

Vector3 Plus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
}  // namespace

ToolCamera::ToolCamera() : container(new Component::Container()) {
    // The container is its own root, so it belongs to no scene's tree.
    container->SetRootContainer(container.get());
    container->CreateComponent(GroupName());
    container->CreateComponent(CameraName());
}

ToolCamera::~ToolCamera() {
    Release();
}

// The destructor calls this again after an explicit Release; the container is null by then, so
// nothing runs twice.
void ToolCamera::Release() {
    if (container) {
        if (!container->IsRemoved()) {
            container->OnRemoved();
        }
        container.reset();
    }
}

Scene::Camera* ToolCamera::GetCamera() const {
    return container ? static_cast<Scene::Camera*>(container->FindComponentOfKind(CameraName())) : nullptr;
}

Scene::TransformGroup* ToolCamera::GetGroup() const {
    return container ? static_cast<Scene::TransformGroup*>(container->FindComponentOfKind(GroupName()))
                     : nullptr;
}

// Both parts are checked before either is changed, so the camera is never left half aimed.
void ToolCamera::Aim() {
    Scene::TransformGroup* group = GetGroup();
    Scene::Camera* camera = GetCamera();
    if (!group || !camera) {
        return;
    }
    group->LookAt(Vector3(5, 2, 5), Vector3(0, 0, 0), Vector3(0, 1, 0));
    camera->GetProperty().focalLength.value = kAimFocalLength;
    Scene::TransformGroup::UpdateSubtree(container.get());
}

bool ToolCamera::CentreRay(int width, int height, Vector3* direction) const {
    Scene::Camera* camera = GetCamera();
    if (!camera || !GetGroup()) {
        return false;
    }
    // The ray is taken from the camera's current view, not the last drawn one.
    camera->SetupView(width, height);
    // The call needs a start point, but only the direction is used; integer halves put the centre
    // of a 1281 pixel wide window at column 640.
    Vector3 start;
    return camera->GetPickRay(width / 2, height / 2, width, height, kRayLength, start, *direction);
}

bool ToolCamera::Move(const Vector3& v, int width, int height) {
    Vector3 direction;
    if (!CentreRay(width, height, &direction)) {
        return false;
    }
    // CentreRay has already returned false if the group was missing, so it needs no second null
    // check here.
    Scene::TransformGroup* group = GetGroup();
    const Vector3 offset = ToolCameraMath::MoveOffset(group->GetUp(), direction, v);
    group->SetPosition(Plus(group->GetPosition(), offset));
    return true;
}

bool ToolCamera::Rotate(float yaw, float pitch, int width, int height) {
    Vector3 direction;
    if (!CentreRay(width, height, &direction)) {
        return false;
    }
    Scene::TransformGroup* group = GetGroup();
    const Vector3 forward =
        ToolCameraMath::TurnedDirection(group->GetUp(), direction, group->GetDirection(), yaw, pitch);
    const Vector3 eye = group->GetPosition();
    // The target is the unchanged eye plus a unit vector, so the camera turns without moving. The
    // pitch clamp keeps that vector off the vertical, where it would be parallel to the Y axis
    // given here as up.
    group->LookAt(eye, Plus(eye, forward), Vector3(0, 1, 0));
    return true;
}

bool ToolCamera::IsOrthographic() const {
    Scene::Camera* camera = GetCamera();
    return camera && camera->GetProperty().IsOrthographic();
}

float ToolCamera::GetOrthographicViewSize() const {
    Scene::Camera* camera = GetCamera();
    return camera ? camera->GetProperty().orthographicViewSize.value : 0.0f;
}

void ToolCamera::SetOrthographicViewSize(float size) {
    if (Scene::Camera* camera = GetCamera()) {
        camera->GetProperty().orthographicViewSize.value = size;
    }
}

Vector3 ToolCamera::GetPosition() const {
    Scene::TransformGroup* group = GetGroup();
    return group ? group->GetPosition() : Vector3();
}

Vector3 ToolCamera::GetDirection() const {
    Scene::TransformGroup* group = GetGroup();
    return group ? group->GetDirection() : Vector3();
}

}  // namespace Tool
}  // namespace Tovra
