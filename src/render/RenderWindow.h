#pragma once
// One on-screen target of the engine: a native window handle, the screen that
// tells shaders its size, the viewport last set on it and, on the desktop, the
// transform gizmo of the editing tools. The frame driver renders each window
// once per frame: begin, the World's cameras or the tool camera, present.
#include "render/ContextObject.h"
#include "render/DeviceScreen.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class GizmoSelection;
}
namespace Renderer {

class Gizmo;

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
    // Editing seams: nothing creates a gizmo or a selection yet.
    Gizmo* gizmo = nullptr;
    Scene::GizmoSelection* gizmoSelection = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
