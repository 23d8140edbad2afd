#pragma once
// The desktop render window: binds and presents its own swap chain and hands
// the World's cameras, in render order, or the tool camera their render
// parameters. In head-mounted-display mode its begin and present do nothing:
// the headset run mode binds and submits its own targets.
#include "render/RenderWindow.h"

namespace Tovra {
namespace Scene {
class Camera;
}
namespace Renderer {

class RenderWindowDX : public RenderWindow {
public:
    RenderWindowDX();
    ~RenderWindowDX() override;

    bool BeginFrame() override;
    bool RenderDrawable(Component::Container* root, Component::Container* toolCamera) override;
    bool RenderWorld(Component::Container* root) override;
    bool Present() override;
    void ReleaseGizmo() override;
    virtual bool DrawGizmo(Component::Container* toolCamera);

    // Mouse hooks of the tool window; the first event on a window without a
    // gizmo only makes it.
    void GizmoHover(int x, int y, Scene::Camera* camera, int width, int height);
    void GizmoMouseDown(int x, int y, Scene::Camera* camera, int width, int height);
    void GizmoDrag(int x, int y, Scene::Camera* camera, int width, int height);
    void GizmoMouseUp(int x, int y, Scene::Camera* camera, int width, int height);

    // The tool camera: the third component of the tool-camera container.
    static Scene::Camera* ToolCamera(Component::Container* toolCamera);

private:
    // The desktop device when this window is attached to it, else null.
    class RenderDeviceDX* AttachedDesktopDevice();
    // False after making the gizmo (the event does nothing else) or without a handler.
    bool FetchGizmo();

    // The editing that made the handler; it also frees it.
    GizmoEditing* gizmoEditing = nullptr;
};

}  // namespace Renderer
}  // namespace Tovra
