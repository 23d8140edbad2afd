#include "app/ToolCamera.h"

#include "Component/Container.h"

namespace Tovra {
namespace Tool {

ToolCamera::ToolCamera() : container(new Component::Container()) {
    container->SetRootContainer(container.get());
    static const BasicType::InternString groupName("TransformGroup");
    static const BasicType::InternString cameraName("Camera");
    container->CreateComponent(groupName);
    container->CreateComponent(cameraName);
}

ToolCamera::~ToolCamera() {
    Release();
}

void ToolCamera::Release() {
    if (container) {
        if (!container->IsRemoved()) {
            container->OnRemoved();
        }
        container.reset();
    }
}

Scene::Camera* ToolCamera::GetCamera() const {
    return nullptr;
}

void ToolCamera::Aim() {}

bool ToolCamera::Move(const Math3D::Vector3&, int, int) {
    return false;
}

bool ToolCamera::Rotate(float, float, int, int) {
    return false;
}

bool ToolCamera::IsOrthographic() const {
    return false;
}

float ToolCamera::GetOrthographicViewSize() const {
    return 0.0f;
}

void ToolCamera::SetOrthographicViewSize(float) {}

Math3D::Vector3 ToolCamera::GetPosition() const {
    return Math3D::Vector3();
}

Math3D::Vector3 ToolCamera::GetDirection() const {
    return Math3D::Vector3();
}

}  // namespace Tool
}  // namespace Tovra
