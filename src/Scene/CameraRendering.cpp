#include "Scene/Camera.h"

#include "Geometry/BoundingBox.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "render/RendererDefault.h"

namespace Tovra {
namespace Scene {

using Math3D::Vector3;

bool Camera::Render(CameraRenderParameter parameter) {
    RefreshRenderCallbacks();
    if (owner != nullptr)
        FindPostEffects();
    RunRenderCallbacks(parameter);
    return true;
}

void Camera::RefreshRenderCallbacks() {
    if (renderPbrCache == 0)
        return;
    renderCallbacks.Clear();
    renderCallbacks.Add(rendererDefault.get(), &Renderer::RendererDefault::RenderCamera);
    renderPbrCache = 0;
}

void Camera::FindPostEffects() {}

bool Camera::RenderPostEffects(CameraRenderParameter& parameter) {
    return RunRenderCallbacks(parameter);
}

bool Camera::RunRenderCallbacks(CameraRenderParameter parameter) {
    if (!renderCallbacks.enabled) {
        ++renderCallbacks.skippedCalls;
        return false;
    }
    bool result = true;
    for (int i = 0; i < renderCallbacks.GetCount() && result; ++i)
        result = renderCallbacks.functions[i](renderCallbacks.contexts[i], parameter);
    renderCallbacks.skippedCalls = 0;
    return result;
}

bool Camera::DrawScene(World* world, Renderer::ShaderComponentLink*, void*) {
    return world != nullptr && GetTransformGroup() != nullptr;
}

bool Camera::CullBox(const Geometry::BoundingBox& worldBox, Geometry::BoundingBox* projected) {
    Vector3 corners[8];
    worldBox.GetCorners(corners);
    Geometry::BoundingBox box;
    for (const Vector3& corner : corners) {
        Vector3 p;
        Math3D::TransformCoord(p, corner, mainTransform.viewProjection);
        box.AddPoint(p);
    }
    if (projected != nullptr)
        *projected = box;
    return box.Intersects(Geometry::BoundingBox(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f));
}

void Camera::ApplyShaderConstants(Renderer::ShaderProgram&) {}

void Camera::ApplyBackgroundConstants(Renderer::ShaderProgram&) {}

bool Camera::DrawBackground(World*, Renderer::ShaderComponentLink*, int) {
    return true;
}

}  // namespace Scene
}  // namespace Tovra
