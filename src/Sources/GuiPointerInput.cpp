// The pointer processing: the mouse buttons and pointer of the GUI globals become hover, press,
// select, click, double-click, scroll and drag events on the objects under the pointer.
#include "Component/Container.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiPointerEvents.h"

namespace Tovra {
namespace Gui {

using Component::Container;

namespace {

// NotifyGuiObjects ignores null and removed containers, so callers pass their references on
// untested.
void Send(Container* object, GuiEventId id) {
    NotifyGuiObjects(object, GuiEvent::Plain(id));
}

void SendFlag(Container* object, GuiEventId id, bool flag) {
    NotifyGuiObjects(object, GuiEvent::Flag(id, flag));
}

void SendObject(Container* object, GuiEventId id, Container* dragged) {
    NotifyGuiObjects(object, GuiEvent::Object(id, dragged));
}

bool IsActiveContainer(Container* container) {
    return container != nullptr && !container->IsRemoved() && container->GetInstance().enabled.value;
}

// Lengths are compared squared, which saves the root: a threshold of 4 becomes 16, and a travel of
// (3, 3) gives 18 and exceeds it.
float TravelSquared(const Math3D::Vector2& v) {
    return v.x * v.x + v.y * v.y;
}

}  // namespace

void EGuiCamera::ProcessInputTick(EGuiCameraInput* input) {
    if (input == nullptr || input->camera == nullptr) {
        return;
    }
    // The thresholds are copied first, because the event operations further down may destroy the
    // input and its camera.
    const float drag = input->camera->mouseDragThreshold;
    const float click = input->camera->mouseClickThreshold;
    const float dragSquared = drag * drag;
    const float clickSquared = click * click;
    EGuiEventState& state = EventState();
    EGuiMouseOrTouch& left = MouseRecord(0);

    const GuiMouseSample sample = input->SampleMouse();
    // At rest the ray cast waits; a moving pointer or a held button casts every tick.
    const double now = EGuiGlobals::GetTime();
    if (sample.anyDown || sample.moved || now > input->nextRaycastTime) {
        input->nextRaycastTime = static_cast<float>(now + kRestingRaycastInterval);
        RaycastCurrentTouch();
        // One ray serves these buttons: the hit stored in the left button's record is copied to
        // the other two.
        MouseRecord(1).currentObject = left.currentObject;
        MouseRecord(2).currentObject = left.currentObject;
    }
    // From here on the input and its camera may be destroyed by an event operation.
    const bool wasPressed = left.pressedObject != nullptr;
    // Both objects are kept as they stood before any event, because ProcessPress overwrites
    // lastObject during the tick and the hover test at the end still needs the old pair.
    const ContainerRef last = left.lastObject;
    const ContainerRef current = left.currentObject;
    if (!wasPressed) {
        SetHovered(left.currentObject);
    }
    state.currentTouchId = -1;
    // When the object changes in the same tick as a press or release, the hover is cleared first.
    // ProcessPress then hovers the new object before pressing it, or the test after the loop does
    // so once no button is down.
    if (last != current && (sample.wentDown || (wasPressed && !sample.anyDown))) {
        SetHovered(nullptr);
    }
    for (int button = 0; button < EGuiGlobals::kButtonCount; ++button) {
        EGuiMouseOrTouch& record = MouseRecord(button);
        const int32_t buttonState = EGuiGlobals::GetMouseButtonState(button);
        // This must be true only in the tick a press begins, since ProcessPress ends the old press
        // and starts a new one each time it gets true.
        const bool pressed = buttonState == ButtonPressed || buttonState == ButtonClicked;
        const bool released = buttonState == ButtonReleased;
        // Buttons count down from -1: button 0 has id -1, button 1 has -2 and button 2 has -3.
        state.currentTouchId = -1 - button;
        state.currentTouch = &record;
        if (pressed) {
            // The camera at the time of the press is remembered and put back on later ticks, so
            // the events of one press share a camera even when the pointer has moved on.
            record.pressCamera = state.eventCamera;
        } else if (record.pressedObject != nullptr) {
            state.eventCamera = record.pressCamera;
        }
        // With a press open, the release goes first and clears pressedObject, so the ProcessPress
        // call after it returns early and the release tick adds no drag step.
        if (record.pressedObject != nullptr) {
            if (released) {
                ProcessRelease(dragSquared);
            }
            ProcessPress(pressed, clickSquared, dragSquared);
        } else {
            ProcessPress(pressed, clickSquared, dragSquared);
            if (released) {
                ProcessRelease(dragSquared);
            }
        }
    }
    if (!sample.anyDown && last != current) {
        state.currentTouch = &left;
        state.currentTouchId = -1;
        SetHovered(left.currentObject);
    }
    // With no current touch, hover calls made between ticks leave the button records alone.
    state.currentTouch = nullptr;
    for (int button = 0; button < EGuiGlobals::kButtonCount; ++button) {
        MouseRecord(button).lastObject = left.currentObject;
    }
}

// Does one of two jobs for the current touch: with pressed it opens a new press, otherwise it
// carries an open press forward as a possible drag.
void EGuiCamera::ProcessPress(bool pressed, float clickThresholdSquared, float dragThresholdSquared) {
    EGuiEventState& state = EventState();
    EGuiMouseOrTouch* touch = state.currentTouch;
    if (touch == nullptr) {
        return;
    }
    if (pressed) {
        SendFlag(touch->pressedObject, GuiEventId::OnPress, false);
        // Hovering comes before the press, so the object gets OnHover ahead of OnPress.
        if (GetHovered() == nullptr && touch->currentObject != nullptr) {
            SetHovered(touch->currentObject);
        }
        touch->pressedObject = touch->currentObject;
        touch->draggedObject = touch->currentObject;
        // Set after SetHovered, which zeroes it. Any nonzero value lets the release send a click;
        // 0 cancels it.
        touch->clickMode = 2;
        touch->totalDelta = Math3D::Vector2(0.0f, 0.0f);
        touch->dragStarted = false;
        SendFlag(touch->pressedObject, GuiEventId::OnPress, true);
        // The old selection is told before the new one. A press on empty space selects null, which
        // deselects whatever was selected.
        if (state.selectedObject != touch->pressedObject) {
            SendFlag(state.selectedObject, GuiEventId::OnSelect, false);
            state.selectedObject = touch->pressedObject;
            SendFlag(state.selectedObject, GuiEventId::OnSelect, true);
        }
        return;
    }
    if (touch->pressedObject == nullptr) {
        return;
    }
    // A resting pointer ends the step here, unless the object beneath it has changed.
    if (touch->delta.x == 0.0f && touch->delta.y == 0.0f && touch->currentObject == touch->lastObject) {
        return;
    }
    // The sum is signed, so travel measures the distance from the press point and not the path: 5
    // right and then 5 left gives 0.
    touch->totalDelta =
        Math3D::Vector2(touch->totalDelta.x + touch->delta.x, touch->totalDelta.y + touch->delta.y);
    const float travel = TravelSquared(touch->totalDelta);
    bool justStarted = false;
    if (!touch->dragStarted) {
        // Leaving the object starts the drag at any distance. The old object gets OnDragOver here
        // and OnDragOut below, so the two stay paired. On the same object the travel must exceed
        // the threshold. Either way delta becomes the whole travel so far, so the first OnDrag
        // includes the movement held back until now.
        if (touch->lastObject != touch->currentObject) {
            touch->dragStarted = true;
            touch->delta = touch->totalDelta;
            Send(touch->draggedObject, GuiEventId::OnDragStart);
            SendObject(touch->lastObject, GuiEventId::OnDragOver, touch->draggedObject);
        } else if (travel > dragThresholdSquared) {
            justStarted = true;
            touch->dragStarted = true;
            touch->delta = touch->totalDelta;
        }
    }
    if (!touch->dragStarted) {
        return;
    }
    // A click cancelled before this step stays cancelled, whatever the step's events do.
    const int16_t clickModeBefore = touch->clickMode;
    if (justStarted) {
        Send(touch->draggedObject, GuiEventId::OnDragStart);
        SendObject(touch->currentObject, GuiEventId::OnDragOver, touch->draggedObject);
    } else if (touch->lastObject != touch->currentObject) {
        SendObject(touch->lastObject, GuiEventId::OnDragOut, touch->draggedObject);
        SendObject(touch->currentObject, GuiEventId::OnDragOver, touch->draggedObject);
    }
    NotifyGuiObjects(touch->draggedObject, GuiEvent::Movement(GuiEventId::OnDrag, &touch->delta));
    // The release sends OnDragOut to lastObject, so it has to name the object that last received
    // OnDragOver.
    touch->lastObject = touch->currentObject;
    if (clickModeBefore == 0) {
        touch->clickMode = 0;
    } else if (touch->clickMode == 2 && travel > clickThresholdSquared) {
        touch->clickMode = 0;
    }
}

// Closes the press in a fixed order: drag out and drag end, OnPress false, hover, then either a
// click or a drop. The record is cleared last because those events read it.
void EGuiCamera::ProcessRelease(float dragThresholdSquared) {
    EGuiEventState& state = EventState();
    EGuiMouseOrTouch* touch = state.currentTouch;
    if (touch == nullptr) {
        return;
    }
    if (touch->pressedObject != nullptr) {
        if (touch->dragStarted) {
            SendObject(touch->lastObject, GuiEventId::OnDragOut, touch->draggedObject);
            Send(touch->draggedObject, GuiEventId::OnDragEnd);
        }
        SendFlag(touch->pressedObject, GuiEventId::OnPress, false);
        EGuiCollider* collider = GetComponent<EGuiCollider>(touch->pressedObject);
        if (collider != nullptr && collider->IsEnabled()) {
            // SetHovered returns early for the object already hovered, so the event is sent
            // directly in that case.
            if (state.hoveredObject == touch->currentObject) {
                SendFlag(touch->currentObject, GuiEventId::OnHover, true);
            } else {
                SetHovered(touch->currentObject);
            }
        }
        // Ending on the dragged object, or within the drag threshold with the click still alive,
        // rules out a drop. A click further needs the pressed object to be under the pointer, so a
        // short slip onto a neighbour sends neither.
        if (touch->draggedObject == touch->currentObject ||
            (touch->clickMode != 0 && TravelSquared(touch->totalDelta) < dragThresholdSquared)) {
            if (touch->clickMode != 0 && touch->pressedObject == touch->currentObject &&
                touch->pressedObject != nullptr) {
                const float now = static_cast<float>(EGuiGlobals::GetTime());
                // The earlier click time is read first: the OnClick operation may start another tick.
                const bool doubleClick = touch->clicked && touch->clickTime + kDoubleClickTime > now;
                Send(touch->pressedObject, GuiEventId::OnClick);
                if (doubleClick) {
                    Send(touch->pressedObject, GuiEventId::OnDoubleClick);
                }
                // The time is stored after a double click too, so a third quick click sends
                // OnDoubleClick again.
                touch->clickTime = now;
                touch->clicked = true;
            }
        } else if (touch->dragStarted) {
            SendObject(touch->currentObject, GuiEventId::OnDrop, touch->draggedObject);
        }
    }
    touch->dragStarted = false;
    touch->pressedObject = nullptr;
    touch->draggedObject = nullptr;
}

// The old object hears OnHover false first, then the new one is stored and told, so its operation
// already finds the state updated.
void EGuiCamera::SetHovered(Container* newObject) {
    EGuiEventState& state = EventState();
    if (newObject == state.hoveredObject) {
        return;
    }
    // The OnHover(false) operation may destroy the new object.
    const ContainerRef object(newObject);
    SendFlag(state.hoveredObject, GuiEventId::OnHover, false);
    state.hoveredObject = object;
    // A hover change while a button is being handled cancels that button's click.
    if (state.currentTouch != nullptr) {
        state.currentTouch->clickMode = 0;
    }
    SendFlag(object, GuiEventId::OnHover, true);
}

// During a drag the answer is the object under the pointer, whatever the stored hover says. A
// stored object that was removed or disabled is dropped here without an OnHover false.
Container* EGuiCamera::GetHovered() {
    EGuiEventState& state = EventState();
    if (state.currentTouch != nullptr && state.currentTouch->dragStarted) {
        return state.currentTouch->currentObject;
    }
    if (state.hoveredObject != nullptr && !IsActiveContainer(state.hoveredObject)) {
        state.hoveredObject = nullptr;
    }
    return state.hoveredObject;
}

// Null counts as hovered when nothing is.
bool EGuiCamera::IsHovered(Container* object) {
    return GetHovered() == object;
}

void EGuiCamera::ProcessScroll() {
    EGuiEventState& state = EventState();
    // The "Mouse ScrollWheel" axis is the wheel delta.
    const float amount = static_cast<float>(EGuiGlobals::GetWheelDelta());
    // The wheel goes to the stored hover and not through GetHovered, so a drag does not redirect
    // it. A zero delta sends nothing, but the touch id still returns to idle.
    if (amount != 0.0f) {
        NotifyGuiObjects(state.hoveredObject, GuiEvent::Amount(GuiEventId::OnScroll, amount));
    }
    state.currentTouchId = EGuiEventState::kIdleTouchId;
}

}  // namespace Gui
}  // namespace Tovra
