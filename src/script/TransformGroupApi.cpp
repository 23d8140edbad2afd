// The transform-group work of the compiled script library's methods beyond one engine call.
#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Placement {

// The point one direction vector ahead of the position: position (1, 2, 3) with direction (0, 0,
// 1) gives (1, 2, 4).
QXVector3 Target(const Scene::TransformGroup& group) {
    const Math3D::Vector3 position = group.GetPosition();
    const Math3D::Vector3 direction = group.GetDirection();
    return QXVector3{position.x + direction.x, position.y + direction.y, position.z + direction.z};
}

// hit and distance are optional and stay untouched on a miss, so the caller must look at the
// result before reading them. The distance is passed on as FindNearCollision gives it, with no
// square root taken.
int32_t NearCollision(Scene::TransformGroup& group, QXVector3 start, QXVector3 end, QXVector3* hit,
                      float* distance) {
    Math3D::Vector3 point;
    float squared = 0.0f;
    const bool found = group.FindNearCollision(FromRecord(start), FromRecord(end), point, squared);
    if (found && hit != nullptr) {
        *hit = ToRecord(point);
    }
    if (found && distance != nullptr) {
        *distance = squared;
    }
    return found ? 1 : 0;
}

// Searches from the group's owner and answers with the id of the component hit, or 0 for none. As
// in NearCollision, a miss writes neither output.
uint64_t NearestCollision(Scene::TransformGroup& group, QXVector3 start, QXVector3 end, QXVector3* hit,
                          float* distance) {
    Math3D::Vector3 point;
    float nearest = 0.0f;
    Component::ContainerComponent* found = Scene::TransformGroup::FindNearestCollision(
        group.owner, point, FromRecord(start), FromRecord(end), &nearest);
    if (found == nullptr) {
        return 0;
    }
    if (hit != nullptr) {
        *hit = ToRecord(point);
    }
    if (distance != nullptr) {
        *distance = nearest;
    }
    return found->GetId();
}

// box is only working storage for the getter; the caller receives a record by value.
QXBoundingBox LocalBox(Scene::TransformGroup& group) {
    Geometry::BoundingBox box;
    return ToRecord(group.GetLocalBox(box));
}

QXBoundingBox WorldBox(Scene::TransformGroup& group) {
    Geometry::BoundingBox box;
    return ToRecord(group.GetWorldBox(box));
}

QXBoundingBox SumBox(Scene::TransformGroup& group) {
    Geometry::BoundingBox box;
    return ToRecord(group.GetSumBox(box));
}

void Shift(Scene::TransformGroup& group, QXVector3 offset) {
    Math3D::Vector3& position = group.transform.position.value;
    position = Math3D::Vector3(position.x + offset.x, position.y + offset.y, position.z + offset.z);
    // The world matrix depends on the local one, so it is updated second, and only when the local
    // update returns true.
    if (group.transform.UpdateLocalMatrix()) {
        group.UpdateWorldMatrix();
    }
}

// Puts the eye at centre + axis * distance: centre (1, 0, 0), axis (0, 0, -1) and distance 5 give
// (1, 0, -5). axis is not normalised here, so a length other than 1 scales the distance.
void ViewFrom(Scene::TransformGroup& group, QXVector3 centre, float distance, const Math3D::Vector3& axis,
              const Math3D::Vector3& up) {
    const Math3D::Vector3 target = FromRecord(centre);
    const Math3D::Vector3 eye(target.x + axis.x * distance, target.y + axis.y * distance,
                              target.z + axis.z * distance);
    group.LookAt(eye, target, up);
}

}  // namespace Placement
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
