#include "Sources/GuiInputQueue.h"

#include "Sources/GuiGlobals.h"

namespace Tovra {
namespace Gui {

void GuiInputQueue::Move(GuiMouseFrame& next, const Math3D::Vector2& position) {
    latest = position;
    const Input input{Kind::Move, 0, position};
    if (waiting.empty() && Fit(next, 0, input)) {
        return;
    }
    // Only the last place of a run of moves matters; the waiting list grows with presses alone.
    if (!waiting.empty() && waiting.back().kind == Kind::Move) {
        waiting.back().position = position;
    } else {
        waiting.push_back(input);
    }
}

void GuiInputQueue::Button(GuiMouseFrame& next, int32_t frame, int button, bool down) {
    const Input input{down ? Kind::Down : Kind::Up, button, latest};
    if (waiting.empty() && Fit(next, frame, input)) {
        return;
    }
    waiting.push_back(input);
}

void GuiInputQueue::StartFrame(GuiMouseFrame& next, int32_t frame) {
    next.edgeSet = false;
    while (!waiting.empty() && Fit(next, frame, waiting.front())) {
        waiting.pop_front();
    }
}

void GuiInputQueue::Clear() {
    waiting.clear();
    latest = Math3D::Vector2();
}

bool GuiInputQueue::PointerFree(const GuiMouseFrame& next) {
    if (next.edgeSet) {
        return false;
    }
    // A click pressed and released in one frame is released in the next, where it happened.
    for (int32_t state : next.buttons) {
        if (state == ButtonReleased) {
            return false;
        }
    }
    return true;
}

bool GuiInputQueue::Fit(GuiMouseFrame& next, int32_t frame, const Input& input) {
    const bool samePlace = input.position.x == next.pointer.x && input.position.y == next.pointer.y;
    if (!samePlace && !PointerFree(next)) {
        return false;
    }
    if (input.kind == Kind::Move) {
        next.pointer = input.position;
        return true;
    }
    int32_t& state = next.buttons[input.button];
    if (input.kind == Kind::Down) {
        // A press or release of this button is still to be shown.
        if (state != ButtonUp && state != ButtonHeld) {
            return false;
        }
        state = ButtonPressed;
        next.pressFrames[input.button] = frame;
    } else {
        if (state == ButtonClicked || state == ButtonReleased) {
            return false;
        }
        state = next.pressFrames[input.button] == frame ? ButtonClicked : ButtonReleased;
    }
    next.pointer = input.position;
    next.edgeSet = true;
    return true;
}

}  // namespace Gui
}  // namespace Tovra
