#pragma once
// The transform gizmo as a render window sees it. The selection handler, the
// gizmo itself and its drawing live in the model library above this one
// (src/Object/Gizmo/); the application installs the editing operations that
// make and drive them, so that the window reaches them without linking them.
#include "render/ContextObject.h"

namespace Tovra {
namespace Scene {
class Camera;
class GizmoHandler;
}  // namespace Scene
namespace Renderer {

class ShaderComponentLinkSet;

// The base of the gizmo a window's handler owns; deleted through it.
class Gizmo : public Context::ContextObject {
public:
    ~Gizmo() override;
};

// The window-facing operations of the selection editing. Each gets the
// window's handler; none is called without one.
class GizmoEditing {
public:
    virtual ~GizmoEditing();

    // A new handler, appended to the process-wide handler list.
    virtual Scene::GizmoHandler* CreateHandler() = 0;
    // Frees the handler; its gizmo is already gone.
    virtual void DeleteHandler(Scene::GizmoHandler* handler) = 0;
    // The handler's gizmo, made on first use.
    virtual Gizmo* GetGizmo(Scene::GizmoHandler* handler) = 0;
    // Deletes the handler's gizmo, if any, and clears its pointer.
    virtual void DeleteGizmo(Scene::GizmoHandler* handler) = 0;

    // The mouse steps of a window that has its gizmo.
    virtual void Hover(Scene::GizmoHandler* handler, int x, int y, Scene::Camera* camera, int width,
                       int height) = 0;
    virtual void ButtonDown(Scene::GizmoHandler* handler, int x, int y, Scene::Camera* camera, int width,
                            int height) = 0;
    virtual void Drag(Scene::GizmoHandler* handler, int x, int y, Scene::Camera* camera, int width,
                      int height) = 0;
    virtual void ButtonUp(Scene::GizmoHandler* handler) = 0;
    // Places the gizmo for the frame and draws it with the window's link set.
    virtual void Draw(Scene::GizmoHandler* handler, Scene::Camera* camera, ShaderComponentLinkSet* links,
                      int width, int height) = 0;

    // Not owned; null uninstalls. Windows made before the install carry no handler.
    static void Install(GizmoEditing* editing);
    static GizmoEditing* Installed();
};

}  // namespace Renderer
}  // namespace Tovra
