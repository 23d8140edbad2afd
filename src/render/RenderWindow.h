#pragma once
// One on-screen target of the engine: a native window handle, the screen that
// tells shaders its size, the viewport last set on it and, on the desktop, the
// transform gizmo of the editing tools. The frame driver renders each window
// once per frame: begin, the World's cameras or the tool camera, present.
#include "render/ContextObject.h"
#include "render/DeviceScreen.h"
#include "render/Gizmo.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Renderer {

class RenderWindow : public Context::ContextObject {
public:
    RenderWindow();
    ~RenderWindow() override;

    bool Update() override;
    virtual bool BeginFrame();
    virtual bool RenderDrawable(Component::Container* root, Component::Container* toolCamera);
    virtual bool RenderWorld(Component::Container* root);
    virtual bool Present();
    virtual void ReleaseGizmo();

    void* GetHandle() const { return handle; }
    void SetHandle(void* window) { handle = window; }

    void* handle = nullptr;
    DeviceScreen screen;
    ViewportRect viewport;
    // The selection editing of the window: its handler, made with the window
    // when the application installed the editing, and the handler's gizmo,
    // made by the first mouse event. Nothing selects a node and the gizmo is
    // made switched off, so neither changes a scene as the program stands.
    Gizmo* gizmo = nullptr;
    Scene::GizmoHandler* gizmoHandler = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
