#pragma once
// The selection editing the render windows drive: handlers and their gizmos,
// reached through the interface of the render library.
#include "render/Gizmo.h"

namespace Tovra {
namespace Scene {

class GizmoWindowEditing : public Renderer::GizmoEditing {
public:
    GizmoHandler* CreateHandler() override;
    void DeleteHandler(GizmoHandler* handler) override;
    Renderer::Gizmo* GetGizmo(GizmoHandler* handler) override;
    void DeleteGizmo(GizmoHandler* handler) override;
    void Hover(GizmoHandler* handler, int x, int y, Camera* camera, int width, int height) override;
    void ButtonDown(GizmoHandler* handler, int x, int y, Camera* camera, int width, int height) override;
    void Drag(GizmoHandler* handler, int x, int y, Camera* camera, int width, int height) override;
    void ButtonUp(GizmoHandler* handler) override;
    void Draw(GizmoHandler* handler, Camera* camera, Renderer::ShaderComponentLinkSet* links, int width,
              int height) override;
};

// Installs the process's editing, once; render windows made afterwards carry a handler.
void InstallGizmoEditing();

}  // namespace Scene
}  // namespace Tovra
