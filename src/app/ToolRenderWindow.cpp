/*
 * Turns mouse and key messages into named events for script components, gizmo calls and pointer
 * states for the GUI. WindowProc decodes a message, a handler acts on it, and SendEventToScripts
 * passes the packed arguments to the World of the first world renderer. Held-button flags and the
 * current and previous positions carry state between messages and decide whether a move is a drag,
 * a hover or a camera step. Drawing is separate: RenderFrame draws through the World's cameras or
 * the tool camera, then presents.
 */
#include "app/ToolRenderWindow.h"

#include <vector>

#include "Component/ComponentBase.h"
#include "Component/Container.h"
#include "Component/EventArguments.h"
#include "app/GuiHooks.h"
#include "app/ToolCamera.h"
#include "app/ToolCameraMath.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "app/WorldAccess.h"
#include "Scene/Camera.h"
#include "platform/win/KeyCodes.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Tool {

namespace {
// The values index the name tables in OnButtonDown and OnButtonUp and go to GuiHooks unchanged, so
// their order must match both tables.
enum GuiButton { GuiLeft = 0, GuiRight = 1, GuiMiddle = 2 };

EventTrace eventTrace = nullptr;
void* eventTraceContext = nullptr;

// Bit 15 is set while the key is down. Unlike ctrlHeld, the answer does not depend on key messages
// having reached this window.
bool LiveKeyHeld(int keyCode) {
    return (Win::GetKeyState(keyCode) & 0x8000) != 0;
}
}  // namespace

void SetEventTrace(EventTrace trace, void* context) {
    eventTrace = trace;
    eventTraceContext = context;
}

// The observer is called even when there is no World to deliver to. The targets are gathered
// before the first handler runs, so a component added during delivery does not get this event.
void SendEventToScripts(const char* name, const Component::EventArguments& args, bool stopWhenWorldChanges) {
    if (eventTrace) {
        eventTrace(eventTraceContext, name, args);
    }
    ToolCenter& center = ToolCenter::Instance();
    ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
    Component::Container* root = renderer ? renderer->GetRoot() : nullptr;
    Component::ContainerComponent* world = WorldAccess::FindWorld(root);
    if (!world) {
        return;
    }
    std::vector<Component::ComponentBase*> targets;
    WorldAccess::GetScriptComponents(world, &targets);
    const uint64_t worldsBefore = WorldAccess::WorldsMade();
    for (Component::ComponentBase* target : targets) {
        target->OnMessage(name, reinterpret_cast<const uint8_t*>(&args), ToolRenderWindow::kEventLength);
        // A handler that replaced the scene ends the delivery at the World that handled it; the new
        // World may have been made at the old one's address.
        if (stopWhenWorldChanges &&
            (WorldAccess::FindWorld(root) != world || WorldAccess::WorldsMade() != worldsBefore)) {
            break;
        }
    }
}

ToolRenderWindow::ToolRenderWindow() : toolCamera(new Tool::ToolCamera()) {}

// Destroyed here, while the overrides and the tool camera still exist for messages sent during
// destruction.
ToolRenderWindow::~ToolRenderWindow() {
    Destroy();
}

void ToolRenderWindow::ReleaseWindowObjects() {
    ReleaseGizmo();
    if (toolCamera) {
        toolCamera->Release();
    }
}

void ToolRenderWindow::RenderFrame(Component::Container* root, bool renderable) {
    if (!renderable) {
        return;
    }
    SetUseWorldCameras(ToolCenter::Instance().HasRenderCameras());
    BeginFrame();
    if (GetUseWorldCameras()) {
        // The tool camera draws nothing in this branch, so its view is prepared separately for its
        // other users, such as the gizmo calls.
        FitToolCameraToScreen();
        RenderWorld(root);
    } else {
        RenderDrawable(root, toolCamera->GetContainer());
    }
    Present();
}

// The gizmo gets the tool camera even when frames are drawn through the World's cameras, along
// with the render size at the time of the call.
void ToolRenderWindow::CallGizmo(GizmoCall call, int x, int y) {
    Scene::Camera* camera = toolCamera->GetCamera();
    const int width = screen.GetRenderWidth();
    const int height = screen.GetRenderHeight();
    switch (call) {
        case GizmoCall::Down:
            GizmoMouseDown(x, y, camera, width, height);
            break;
        case GizmoCall::Up:
            GizmoMouseUp(x, y, camera, width, height);
            break;
        case GizmoCall::Drag:
            GizmoDrag(x, y, camera, width, height);
            break;
        case GizmoCall::Hover:
            GizmoHover(x, y, camera, width, height);
            break;
    }
}

void ToolRenderWindow::FitToolCameraToScreen() {
    Scene::Camera* camera = toolCamera->GetCamera();
    if (camera && screen.width > 0 && screen.height > 0) {
        camera->SetupView(screen.width, screen.height);
    }
}

void ToolRenderWindow::OnToolSize() {
    const Win::Rect client = GetClientRect();
    if (Renderer::RenderDevice* device = ToolCenter::Instance().GetRenderDevice()) {
        device->ResizeWindow(this, client.Width(), client.Height());
    }
    // The GUI's next update already sees the new size.
    FitToolCameraToScreen();
    ToolCenter::Instance().Update();
}

// Ctrl and Shift send no event of their own; they set flags that travel with later key events.
// Shift followed by A sends one KeyDown, for A, with a = {1, 0, 0, 0}.
void ToolRenderWindow::OnToolKeyDown(int keyCode, int, uint32_t) {
    if (keyCode == Win::Key::Control) {
        ctrlHeld = true;
    } else if (keyCode == Win::Key::Shift) {
        shiftHeld = true;
    } else {
        SendKeyEvent("KeyDown", keyCode);
    }
}

void ToolRenderWindow::OnToolKeyUp(int keyCode, int, uint32_t) {
    if (keyCode == Win::Key::Control) {
        ctrlHeld = false;
    } else if (keyCode == Win::Key::Shift) {
        shiftHeld = false;
    } else {
        SendKeyEvent("KeyUp", keyCode);
    }
}

// Sends the client size along with the point: a click at (10, 20) in an 800 by 600 client area
// gives a = {10, 20, 0, 0} and b = {800, 600, 0, 0}.
void ToolRenderWindow::SendMouseEvent(const char* name, int x, int y) {
    const Win::Rect client = GetClientRect();
    const float a[4] = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
    const float b[4] = {static_cast<float>(client.Width()), static_cast<float>(client.Height()), 0.0f, 0.0f};
    SendEventToScripts(name, Component::EventArguments::Make(0, a, b), true);
}

void ToolRenderWindow::SendWheelEvent(int delta, int x, int y) {
    const Win::Rect client = GetClientRect();
    const float a[4] = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
    const float b[4] = {static_cast<float>(client.Width()), static_cast<float>(client.Height()), 0.0f, 0.0f};
    // The integer argument, 0 in the other mouse events, carries the delta, such as 120 for one
    // notch forward.
    SendEventToScripts("MouseWheel", Component::EventArguments::Make(delta, a, b), true);
}

void ToolRenderWindow::SendKeyEvent(const char* name, int keyCode) {
    const float a[4] = {shiftHeld ? 1.0f : 0.0f, ctrlHeld ? 1.0f : 0.0f, 0.0f, 0.0f};
    const float b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SendEventToScripts(name, Component::EventArguments::Make(keyCode, a, b), false);
}

// Uses the step since the last button or move message: from (100, 100) to (110, 95), dx is 10 and
// dy is -5. With Alt held the step turns the camera, otherwise it pans; Ctrl is passed on to the
// choice of scale.
void ToolRenderWindow::NavigateToolCamera() {
    const int dx = currentPosition.x - previousPosition.x;
    const int dy = currentPosition.y - previousPosition.y;
    const bool ctrl = LiveKeyHeld(Win::Key::Control);
    if (LiveKeyHeld(Win::Key::Alt)) {
        const float s = ToolCameraMath::TurnScale(ctrl);
        RotateToolCamera(static_cast<float>(dx) * s, static_cast<float>(dy) * s);
    } else {
        const float s = ToolCameraMath::PanScale(ctrl);
        MoveToolCamera(static_cast<float>(dx) * s, static_cast<float>(dy) * s, 0.0f);
    }
}

void ToolRenderWindow::MoveToolCamera(float x, float y, float z) {
    toolCamera->Move(Math3D::Vector3(x, y, z), screen.GetRenderWidth(), screen.GetRenderHeight());
}

void ToolRenderWindow::RotateToolCamera(float yaw, float pitch) {
    toolCamera->Rotate(yaw, pitch, screen.GetRenderWidth(), screen.GetRenderHeight());
}

// The button handlers draw no frame of their own: the GUI takes the press or release in the next
// frame the timer steps, and that frame shows it. A frame drawn here would hold the World still
// for as long as drawing takes, and a slow frame would let the next click's events come before
// the World's step.
void ToolRenderWindow::OnButtonDown(int button, const char* doubleClickName, int x, int y) {
    static const char* const downNames[] = {"LButtonDown", "RButtonDown", "MButtonDown"};
    const char* downName = downNames[button];
    auto sendEvents = [&]() {
        // Windows sends the double-click message in place of the second press, so the plain press
        // event is sent as well and scripts that handle only presses see both clicks.
        if (doubleClickName) {
            SendMouseEvent(doubleClickName, x, y);
        }
        SendMouseEvent(downName, x, y);
    };
    if (button == GuiLeft) {
        leftHeld = true;
        SetCapture();
        pressPosition = currentPosition = Win::Point{x, y};
        ToolCenter::Instance().SetActiveRenderWindow(this);
        sendEvents();
        CallGizmo(GizmoCall::Down, x, y);
    } else {
        if (button == GuiRight) {
            rightHeld = true;
            pressPosition = currentPosition = Win::Point{x, y};
        } else {
            middleHeld = true;
            pressPosition = Win::Point{x, y};
        }
        sendEvents();
        SetCapture();
    }
    // The position goes first so that the GUI takes the press at this point, not at the last one
    // it was given.
    GuiHooks::SetPointerPosition(x, y);
    GuiHooks::MouseButtonDown(button);
}

void ToolRenderWindow::OnButtonUp(int button, int x, int y) {
    static const char* const upNames[] = {"LButtonUp", "RButtonUp", "MButtonUp"};
    currentPosition = Win::Point{x, y};
    if (button == GuiLeft) {
        // Cleared first, so that a move handled from here on, even during a script's handler,
        // counts as a hover and not a drag.
        leftHeld = false;
        ReleaseCapture();
        SendMouseEvent(upNames[button], x, y);
        CallGizmo(GizmoCall::Up, x, y);
    } else {
        (button == GuiRight ? rightHeld : middleHeld) = false;
        SendMouseEvent(upNames[button], x, y);
        ReleaseCapture();
    }
    GuiHooks::SetPointerPosition(x, y);
    GuiHooks::MouseButtonUp(button);
}

void ToolRenderWindow::OnMouseMove(int x, int y) {
    currentPosition = Win::Point{x, y};
    // The camera moves before the gizmo call, which then works with the camera's new place.
    if (middleHeld) {
        NavigateToolCamera();
    }
    CallGizmo(leftHeld ? GizmoCall::Drag : GizmoCall::Hover, x, y);
    SendMouseEvent("MouseMove", x, y);
    GuiHooks::SetPointerPosition(x, y);
}

// In perspective the wheel moves the camera along z: a delta of 120 at scale s gives -120 * s.
// Depth does not change the apparent size in an orthographic view, so there the wheel changes the
// view size, and Shift selects the move along z.
void ToolRenderWindow::OnMouseWheel(int delta, int x, int y) {
    if (!toolCamera->IsOrthographic()) {
        const float s = ToolCameraMath::DollyScale(ctrlHeld, shiftHeld, false);
        MoveToolCamera(0.0f, 0.0f, -static_cast<float>(delta) * s);
    } else if (shiftHeld) {
        const float s = ToolCameraMath::DollyScale(ctrlHeld, shiftHeld, true);
        MoveToolCamera(0.0f, 0.0f, -static_cast<float>(delta) * s);
    } else {
        toolCamera->SetOrthographicViewSize(
            ToolCameraMath::ZoomedViewSize(toolCamera->GetOrthographicViewSize(), delta, ctrlHeld));
    }
    SendWheelEvent(delta, x, y);
}

intptr_t ToolRenderWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const int x = Win::ParamX(lParam);
    const int y = Win::ParamY(lParam);
    // Stays true for buttons and moves, which go on to the base after their handler. Wheel, key
    // and erase messages return early and leave previousPosition alone.
    bool mouse = true;
    switch (message) {
        case Win::Msg::LButtonDown:
            OnButtonDown(GuiLeft, nullptr, x, y);
            break;
        case Win::Msg::LButtonDblClk:
            OnButtonDown(GuiLeft, "LButtonDblClk", x, y);
            break;
        case Win::Msg::LButtonUp:
            OnButtonUp(GuiLeft, x, y);
            break;
        case Win::Msg::MButtonDown:
            OnButtonDown(GuiMiddle, nullptr, x, y);
            break;
        case Win::Msg::MButtonDblClk:
            OnButtonDown(GuiMiddle, "MButtonDblClk", x, y);
            break;
        case Win::Msg::MButtonUp:
            OnButtonUp(GuiMiddle, x, y);
            break;
        case Win::Msg::RButtonDown:
            OnButtonDown(GuiRight, nullptr, x, y);
            break;
        case Win::Msg::RButtonDblClk:
            OnButtonDown(GuiRight, "RButtonDblClk", x, y);
            break;
        case Win::Msg::RButtonUp:
            OnButtonUp(GuiRight, x, y);
            break;
        case Win::Msg::MouseMove:
            OnMouseMove(x, y);
            break;
        case Win::Msg::MouseWheel:
            OnMouseWheel(Win::WheelDeltaOf(wParam), x, y);
            return 0;
        case Win::Msg::KeyDown:
            OnToolKeyDown(static_cast<int>(wParam), Win::RepeatCountOf(lParam), Win::KeyFlagsOf(lParam));
            return 0;
        case Win::Msg::KeyUp:
            OnToolKeyUp(static_cast<int>(wParam), Win::RepeatCountOf(lParam), Win::KeyFlagsOf(lParam));
            return 0;
        case Win::Msg::EraseBackground:
            // Nonzero tells Windows that the background is done, so it is not painted over the
            // last frame.
            return 1;
        default:
            mouse = false;
            break;
    }
    if (!mouse) {
        return ToolWindowBase::WindowProc(message, wParam, lParam);
    }
    const intptr_t result = ToolWindowBase::WindowProc(message, wParam, lParam);
    // Stored after the handlers, so that a move still sees the point before it. Presses store
    // theirs too: a middle press at (50, 50) and a move to (60, 50) give dx = 10.
    previousPosition = Win::Point{x, y};
    return result;
}

}  // namespace Tool
}  // namespace Tovra
