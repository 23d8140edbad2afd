/*
 * Binds and presents a desktop window through the device it is attached to, and passes mouse
 * events and drawing on to the installed gizmo editing. BeginFrame and Present both ask
 * AttachedDesktopDevice first, so they do nothing for a detached window. The handler is made in
 * the constructor and given up in ReleaseGizmo, while the gizmo is fetched only when a mouse event
 * asks for it.
 */
#include "render/RenderWindowDX.h"

#include "render/Context.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDeviceDX.h"
#include "render/ShaderComponentLink.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"

namespace Tovra {
namespace Renderer {

// Without installed editing the handler stays null, and the gizmo methods then do nothing.
RenderWindowDX::RenderWindowDX() : gizmoEditing(GizmoEditing::Installed()) {
    if (gizmoEditing)
        gizmoHandler = gizmoEditing->CreateHandler();
}

RenderWindowDX::~RenderWindowDX() {
    // A window released at shutdown has nothing left here.
    RenderWindowDX::ReleaseGizmo();
}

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
    // The viewport is set to the whole window after each bind, so a smaller one left from the
    // previous frame does not carry over.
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

// Clears both pointers at the end, so the destructor may call it again after an explicit release.
void RenderWindowDX::ReleaseGizmo() {
    // The gizmo goes before its handler.
    if (gizmoEditing && gizmoHandler) {
        gizmoEditing->DeleteGizmo(gizmoHandler);
        gizmo = nullptr;
        gizmoEditing->DeleteHandler(gizmoHandler);
    }
    gizmo = nullptr;
    gizmoHandler = nullptr;
}

bool RenderWindowDX::DrawGizmo(Component::Container* toolCamera) {
    if (!gizmo || !gizmoHandler || !gizmoEditing)
        return false;
    Scene::Camera* camera = ToolCamera(toolCamera);
    // Declared before the links that point to it, so it outlives them; without a tool camera it is
    // the only link.
    Scene::SystemLight light;
    ShaderComponentLinkSet links;
    links.Add(&light);
    if (camera)
        links.Add(camera);
    gizmoEditing->Draw(gizmoHandler, camera, &links, screen.width, screen.height);
    return true;
}

// True only if the gizmo existed before this event, which lets the mouse hooks use the editing and
// handler without checks of their own. If none could be fetched, the next event tries again.
bool RenderWindowDX::FetchGizmo() {
    if (gizmo)
        return true;
    if (gizmoEditing && gizmoHandler)
        gizmo = gizmoEditing->GetGizmo(gizmoHandler);
    return false;
}

void RenderWindowDX::GizmoHover(int x, int y, Scene::Camera* camera, int width, int height) {
    if (FetchGizmo())
        gizmoEditing->Hover(gizmoHandler, x, y, camera, width, height);
}

void RenderWindowDX::GizmoMouseDown(int x, int y, Scene::Camera* camera, int width, int height) {
    if (FetchGizmo())
        gizmoEditing->ButtonDown(gizmoHandler, x, y, camera, width, height);
}

void RenderWindowDX::GizmoDrag(int x, int y, Scene::Camera* camera, int width, int height) {
    if (FetchGizmo())
        gizmoEditing->Drag(gizmoHandler, x, y, camera, width, height);
}

void RenderWindowDX::GizmoMouseUp(int, int, Scene::Camera*, int, int) {
    if (FetchGizmo())
        gizmoEditing->ButtonUp(gizmoHandler);
}

}  // namespace Renderer
}  // namespace Tovra
