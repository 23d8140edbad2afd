/*
 * Keeps the pointer state that the whole GUI shares: three button records, one event state and a
 * count of live camera inputs. SampleMouse reads the buttons and the pointer from EGuiGlobals,
 * works out the movement in the left record, makes that record the current touch and copies
 * position and movement to the other two. The forget functions drop references to one container or
 * camera, while ResetEventState replaces the records and the event state as a whole.
 */
#include "Sources/GuiEventState.h"

#include "Sources/GuiGlobals.h"
#include "Sources/GuiRaycast.h"

namespace Tovra {
namespace Gui {

namespace {

EGuiMouseOrTouch mouseRecords[3];
EGuiEventState eventState;
// Counts the existing EGuiCameraInput objects; ResetEventState leaves it alone because those
// objects live on.
int liveInputs = 0;

void ForgetIn(ContainerRef& slot, Component::Container* container) {
    if (slot == container) {
        slot = nullptr;
    }
}

}  // namespace

void EGuiMouseOrTouch::ResetObjects() {
    pressCamera = nullptr;
    lastObject = nullptr;
    currentObject = nullptr;
    pressedObject = nullptr;
    draggedObject = nullptr;
    clickTime = 0.0f;
    clickMode = 1;
    dragStarted = false;
    clicked = false;
}

EGuiMouseOrTouch& MouseRecord(int button) {
    // An index outside 0..2, such as -1 or 3, yields the left record, so the array is not overrun.
    return mouseRecords[button < 0 || button > 2 ? 0 : button];
}

EGuiEventState& EventState() {
    return eventState;
}

void ResetEventState() {
    for (EGuiMouseOrTouch& record : mouseRecords) {
        record = EGuiMouseOrTouch();
    }
    eventState = EGuiEventState();
}

void ForgetContainer(Component::Container* container) {
    if (container == nullptr) {
        return;
    }
    for (EGuiMouseOrTouch& record : mouseRecords) {
        ForgetIn(record.lastObject, container);
        ForgetIn(record.currentObject, container);
        ForgetIn(record.pressedObject, container);
        ForgetIn(record.draggedObject, container);
    }
    ForgetIn(eventState.hoveredObject, container);
    ForgetIn(eventState.selectedObject, container);
    ForgetIn(eventState.rayHitObject, container);
    ForgetIn(eventState.fallThroughObject, container);
    if (eventState.lastHit != nullptr && eventState.lastHit->container == container) {
        eventState.lastHit.reset();
    }
}

void ForgetSceneCamera(Scene::Camera* camera) {
    if (camera == nullptr) {
        return;
    }
    for (EGuiMouseOrTouch& record : mouseRecords) {
        if (record.pressCamera == camera) {
            record.pressCamera = nullptr;
        }
    }
    if (eventState.eventCamera == camera) {
        eventState.eventCamera = nullptr;
    }
}

EGuiCameraInput::EGuiCameraInput(EGuiCamera* owner) : camera(owner) {
    // The first input starts from reset records; a later one keeps a press in progress.
    for (EGuiMouseOrTouch& record : mouseRecords) {
        // The count is raised only at the end of this constructor, so 0 here means that no other
        // input exists.
        if (liveInputs == 0 || record.pressedObject == nullptr) {
            record.ResetObjects();
        }
    }
    // Starting at the present pointer keeps the first SampleMouse from reporting the way from an
    // old position as movement.
    const Math3D::Vector2 pointer = EGuiGlobals::GetPointerPosition();
    mouseRecords[0].position = pointer;
    mouseRecords[1].position = pointer;
    mouseRecords[2].position = pointer;
    ++liveInputs;
}

EGuiCameraInput::~EGuiCameraInput() {
    --liveInputs;
    eventState.currentTouch = nullptr;
    eventState.pointerPosition = Math3D::Vector2(0.0f, 0.0f);
}

GuiMouseSample EGuiCameraInput::SampleMouse() {
    GuiMouseSample sample;
    for (int button = 0; button < EGuiGlobals::kButtonCount; ++button) {
        const int32_t state = EGuiGlobals::GetMouseButtonState(button);
        // A click within one frame counts as down although the button is up again; otherwise a
        // quick press would be missed.
        if (state == ButtonPressed || state == ButtonClicked) {
            sample.wentDown = true;
            sample.anyDown = true;
        } else if (state > 0) {
            sample.anyDown = true;
        }
    }
    EGuiMouseOrTouch& left = mouseRecords[0];
    eventState.currentTouch = &left;
    const Math3D::Vector2 pointer = EGuiGlobals::GetPointerPosition();
    // Must be taken before the position is overwritten. From (10, 10) to (13, 14) it is (3, 4),
    // whose squared length 25 exceeds 0.001, so moved is true.
    const Math3D::Vector2 delta(pointer.x - left.position.x, pointer.y - left.position.y);
    left.delta = delta;
    left.position = pointer;
    eventState.pointerPosition = pointer;
    sample.moved = delta.x * delta.x + delta.y * delta.y > 0.001f;
    for (int button = 1; button < EGuiGlobals::kButtonCount; ++button) {
        mouseRecords[button].position = left.position;
        mouseRecords[button].delta = left.delta;
    }
    return sample;
}

}  // namespace Gui
}  // namespace Tovra
