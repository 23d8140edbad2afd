#include "render/RenderWindowDX.h"

#include "render/Context.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDeviceDX.h"

namespace Tovra {
namespace Renderer {

RenderWindowDX::RenderWindowDX() {}

RenderWindowDX::~RenderWindowDX() {}

RenderDeviceDX* RenderWindowDX::AttachedDesktopDevice() {
    if (HMDModeFlag)
        return nullptr;
    // Outside headset mode the context's device is the desktop device.
    auto* device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
    if (!device || !device->IsAttached(this))
        return nullptr;
    return device;
}

bool RenderWindowDX::BeginFrame() {
    RenderDeviceDX* device = AttachedDesktopDevice();
    if (device && device->BindWindowTarget(this)) {
        ViewportRect whole;
        whole.width = screen.width;
        whole.height = screen.height;
        device->SetViewport(this, whole);
    }
    return true;
}

bool RenderWindowDX::Present() {
    if (RenderDeviceDX* device = AttachedDesktopDevice())
        device->PresentWindow(this);
    return true;
}

void RenderWindowDX::ReleaseGizmo() {
    // The gizmo and its selection are seams until the editing tools exist:
    // nothing creates them, so there is nothing to delete yet.
    gizmo = nullptr;
    gizmoSelection = nullptr;
}

bool RenderWindowDX::DrawGizmo(Component::Container*) {
    if (!gizmo || !gizmoSelection)
        return false;
    return true;
}

bool RenderWindowDX::FetchGizmo() {
    // Without a selection there is no gizmo to fetch; either way the first
    // event does nothing else.
    return gizmo != nullptr;
}

void RenderWindowDX::GizmoHover(int, int, Scene::Camera*, int, int) {
    FetchGizmo();
}

void RenderWindowDX::GizmoMouseDown(int, int, Scene::Camera*, int, int) {
    FetchGizmo();
}

void RenderWindowDX::GizmoDrag(int, int, Scene::Camera*, int, int) {
    FetchGizmo();
}

void RenderWindowDX::GizmoMouseUp(int, int, Scene::Camera*, int, int) {
    FetchGizmo();
}

}  // namespace Renderer
}  // namespace Tovra
