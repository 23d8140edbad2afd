/*
 * Stores the input and the clock source that the GUI reads, in one static state object behind free
 * functions. Pointer and button calls go through the input queue, which writes the mouse frame or
 * holds events back. AdvanceFrame counts the frame, and AdvanceMouseButtonStates later ages the
 * buttons and lets the queue fill in the next frame.
 */
#include "Sources/GuiGlobals.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiInputQueue.h"

#include "Scene/Camera.h"
#include "Scene/World.h"

namespace Tovra {
namespace Gui {
namespace EGuiGlobals {

namespace {

struct GuiState {
    Scene::World* world = nullptr;
    Scene::Camera* mainView = nullptr;
    int32_t frame = -1;
    GuiMouseFrame mouse;
    GuiInputQueue waitingInput;
    int16_t wheelDelta = 0;
};
static_assert(kButtonCount == kGuiButtonCount, "one state per mouse button");

GuiState& State() {
    static GuiState state;
    return state;
}

bool IsButton(int button) {
    return button >= 0 && button < kButtonCount;
}

// The World and the view are not owned: one destroyed while held is dropped, so the GUI never
// reads a deleted one (a load may put its successor at the same address).
template <class T>
bool ForgetDestroyed(void* context, Component::ContainerComponent* destroyed) {
    T** held = static_cast<T**>(context);
    if (*held != nullptr && static_cast<Component::ContainerComponent*>(*held) == destroyed) {
        *held = nullptr;
    }
    return true;
}

// Moves the destruction callback from the old object to the new one. The address of the held
// pointer is the callback's key, so it must stay the same between Add and Remove; the static state
// guarantees that.
template <class T>
void Hold(T*& held, T* object) {
    if (held == object) {
        return;
    }
    if (held != nullptr) {
        held->destroyedCallbacks.Remove(&held);
    }
    held = object;
    if (held != nullptr) {
        held->destroyedCallbacks.Add(&held, &ForgetDestroyed<T>);
    }
}

}  // namespace

void SetWorld(Scene::World* world) {
    Hold(State().world, world);
}

void SetMainView(Scene::Camera* view) {
    Hold(State().mainView, view);
}

void AdvanceFrame() {
    ++State().frame;
}

void AdvanceMouseButtonStates() {
    GuiState& s = State();
    s.wheelDelta = 0;
    // Each state moves one step per call: a click goes 3, -1, 0 over two calls, and a held button
    // stays at 2 until its release is recorded.
    for (int32_t& state : s.mouse.buttons) {
        if (state == ButtonPressed) {
            state = ButtonHeld;
        } else if (state == ButtonClicked) {
            state = ButtonReleased;
        } else if (state == ButtonReleased) {
            state = ButtonUp;
        }
    }
    // Runs after the ageing: a press taken from the queue earlier would turn from 1 to 2 before a
    // frame could see it as new.
    s.waitingInput.StartFrame(s.mouse, s.frame);
}

void SetPointerPosition(int x, int y) {
    GuiState& s = State();
    s.waitingInput.Move(s.mouse, Math3D::Vector2(static_cast<float>(x), static_cast<float>(y)));
}

void MouseButtonDown(int button) {
    if (!IsButton(button)) {
        return;
    }
    GuiState& s = State();
    s.waitingInput.Button(s.mouse, s.frame, button, true);
}

void MouseButtonUp(int button) {
    if (!IsButton(button)) {
        return;
    }
    GuiState& s = State();
    s.waitingInput.Button(s.mouse, s.frame, button, false);
}

Scene::World* GetWorld() {
    return State().world;
}

Scene::Camera* GetMainView() {
    return State().mainView;
}

int32_t GetFrame() {
    return State().frame;
}

Math3D::Vector2 GetPointerPosition() {
    return State().mouse.pointer;
}

int32_t GetMouseButtonState(int button) {
    return IsButton(button) ? State().mouse.buttons[button] : 0;
}

int32_t GetPressFrame(int button) {
    return IsButton(button) ? State().mouse.pressFrames[button] : 0;
}

int16_t GetWheelDelta() {
    return State().wheelDelta;
}

double GetTime() {
    Scene::World* world = State().world;
    return world ? world->GetFrameTimer().GetTime() : 0.0;
}

void Reset() {
    // The World and the view are let go through Hold before the state is overwritten; otherwise
    // their callbacks would stay registered with the pointers gone.
    SetWorld(nullptr);
    SetMainView(nullptr);
    State() = GuiState();
    ResetEventState();
}

}  // namespace EGuiGlobals
}  // namespace Gui
}  // namespace Tovra
