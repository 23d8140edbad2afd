#pragma once
// The child window in which the world is drawn. It turns mouse and key
// messages into named events for the scene's script components and into
// pointer states for the GUI, and moves its own tool camera with the middle
// button and the wheel.
#include <memory>

#include "app/ToolWindowBase.h"
#include "render/RenderWindowDX.h"

namespace Tovra {
namespace Component {
class Container;
struct EventArguments;
}  // namespace Component
namespace Tool {

class ToolCamera;

class ToolRenderWindow : public ToolWindowBase, public Renderer::RenderWindowDX {
public:
    // Size of every event's argument block.
    static constexpr int kEventLength = 36;

    ToolRenderWindow();
    ~ToolRenderWindow() override;

    void SetWorld(Component::Container* root) { world = root; }
    Component::Container* GetWorld() const { return world; }
    Tool::ToolCamera* GetToolCamera() const { return toolCamera.get(); }

    // One frame of this window: nothing until renderable; the World's cameras
    // when it has any, else the tool camera; then present.
    void RenderFrame(Component::Container* root, bool renderable);
    // Releases the gizmo side and the tool camera container.
    void ReleaseWindowObjects();

    void OnToolSize() override;
    // Prepares the tool camera's view at the window's size. The GUI takes its screen size from
    // that camera (its main view), which otherwise prepares a view only when it draws the scene.
    void FitToolCameraToScreen();
    void OnToolKeyDown(int keyCode, int repeatCount, uint32_t flags) override;
    void OnToolKeyUp(int keyCode, int repeatCount, uint32_t flags) override;

    void NavigateToolCamera();
    void MoveToolCamera(float x, float y, float z);
    void RotateToolCamera(float yaw, float pitch);

    void SendMouseEvent(const char* name, int x, int y);
    void SendWheelEvent(int delta, int x, int y);
    void SendKeyEvent(const char* name, int keyCode);

    bool IsShiftHeld() const { return shiftHeld; }
    bool IsCtrlHeld() const { return ctrlHeld; }

protected:
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void OnButtonDown(int button, const char* doubleClickName, int x, int y);
    void OnButtonUp(int button, int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseWheel(int delta, int x, int y);
    enum class GizmoCall { Down, Up, Drag, Hover };
    void CallGizmo(GizmoCall call, int x, int y);

    Component::Container* world = nullptr;  // the root shown, not owned
    std::unique_ptr<Tool::ToolCamera> toolCamera;
    bool shiftHeld = false;
    bool ctrlHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool middleHeld = false;
    Win::Point pressPosition;
    Win::Point currentPosition;
    Win::Point previousPosition;
};

// Observes every event the render windows send, before its delivery (tools and tests).
using EventTrace = void (*)(void* context, const char* name, const Component::EventArguments& args);
void SetEventTrace(EventTrace trace, void* context);

// Hands an event to every script component of the first world renderer's
// World; with stopWhenWorldChanges the delivery ends once a handler replaced
// that World.
void SendEventToScripts(const char* name, const Component::EventArguments& args, bool stopWhenWorldChanges);

}  // namespace Tool
}  // namespace Tovra
