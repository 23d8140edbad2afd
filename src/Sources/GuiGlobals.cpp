#include "Sources/GuiGlobals.h"
#include "Sources/GuiEventState.h"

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
    Math3D::Vector2 pointer;
    int32_t buttons[kButtonCount] = {0, 0, 0};
    // One per button: a release is a click only when its own button went down in this frame,
    // not when another button did.
    int32_t pressFrames[kButtonCount] = {0, 0, 0};
    int16_t wheelDelta = 0;
};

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
    for (int32_t& state : s.buttons) {
        if (state == ButtonPressed) {
            state = ButtonHeld;
        } else if (state == ButtonClicked) {
            state = ButtonReleased;
        } else if (state == ButtonReleased) {
            state = ButtonUp;
        }
    }
}

void SetPointerPosition(int x, int y) {
    State().pointer = Math3D::Vector2(static_cast<float>(x), static_cast<float>(y));
}

void MouseButtonDown(int button) {
    if (!IsButton(button)) {
        return;
    }
    GuiState& s = State();
    s.buttons[button] = ButtonPressed;
    s.pressFrames[button] = s.frame;
}

void MouseButtonUp(int button) {
    if (!IsButton(button)) {
        return;
    }
    GuiState& s = State();
    s.buttons[button] = s.pressFrames[button] == s.frame ? ButtonClicked : ButtonReleased;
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
    return State().pointer;
}

int32_t GetMouseButtonState(int button) {
    return IsButton(button) ? State().buttons[button] : 0;
}

int32_t GetPressFrame(int button) {
    return IsButton(button) ? State().pressFrames[button] : 0;
}

int16_t GetWheelDelta() {
    return State().wheelDelta;
}

double GetTime() {
    Scene::World* world = State().world;
    return world ? world->GetFrameTimer().GetTime() : 0.0;
}

void Reset() {
    SetWorld(nullptr);
    SetMainView(nullptr);
    State() = GuiState();
    ResetEventState();
}

}  // namespace EGuiGlobals
}  // namespace Gui
}  // namespace Tovra
