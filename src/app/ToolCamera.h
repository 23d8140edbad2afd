#pragma once
// The render window's own camera: a container with a TransformGroup and a
// Camera, used when the scene has no camera of its own, moved by the middle
// mouse button and the wheel.
#include <memory>

#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
class TransformGroup;
}  // namespace Scene
namespace Tool {

class ToolCamera {
public:
    ToolCamera();
    ~ToolCamera();
    ToolCamera(const ToolCamera&) = delete;
    ToolCamera& operator=(const ToolCamera&) = delete;

    Component::Container* GetContainer() const { return container.get(); }
    // The container's Camera, or null.
    Scene::Camera* GetCamera() const;
    // The container's TransformGroup, or null.
    Scene::TransformGroup* GetGroup() const;

    // Looks from (5, 2, 5) at the origin with focal length 50.
    void Aim();
    // Moves by the view-space vector v through the window centre's pick ray
    // (window size width x height); false when the ray fails.
    bool Move(const Math3D::Vector3& v, int width, int height);
    // Turns in place by yaw and pitch (radians); false when the ray fails.
    bool Rotate(float yaw, float pitch, int width, int height);

    bool IsOrthographic() const;
    float GetOrthographicViewSize() const;
    void SetOrthographicViewSize(float size);
    Math3D::Vector3 GetPosition() const;
    Math3D::Vector3 GetDirection() const;

    // Runs the container's removal hook and deletes it.
    void Release();

private:
    // The direction of the pick ray through the window centre; false without a camera.
    bool CentreRay(int width, int height, Math3D::Vector3* direction) const;

    std::unique_ptr<Component::Container> container;
};

}  // namespace Tool
}  // namespace Tovra
