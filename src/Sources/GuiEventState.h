#pragma once
// The pointer state the GUI shares: one record per mouse button, the process-wide event state the
// input processing and the controls read, and the per-camera input object.
#include <cstdint>
#include <memory>

#include "foundation/Vector2.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Scene {
class Camera;
}
namespace Gui {

class EGuiCamera;
struct EGuiRaycastHit;

// The state of one pointer (a mouse button). An "object" is a container.
struct EGuiMouseOrTouch {
    Math3D::Vector2 position;
    Math3D::Vector2 delta;
    Math3D::Vector2 totalDelta;
    Scene::Camera* pressCamera = nullptr;
    Component::Container* lastObject = nullptr;
    Component::Container* currentObject = nullptr;
    Component::Container* pressedObject = nullptr;
    Component::Container* draggedObject = nullptr;
    float clickTime = 0.0f;
    // 0: no click; 1: a click is allowed; 2: allowed unless the travel exceeds the click threshold.
    int16_t clickMode = 1;
    bool dragStarted = false;

    // Forgets the objects and the click; the positions stay.
    void ResetObjects();
};

struct EGuiEventState {
    static constexpr int kIdleTouchId = -100;

    Component::Container* hoveredObject = nullptr;
    Component::Container* selectedObject = nullptr;
    EGuiMouseOrTouch* currentTouch = nullptr;
    int currentTouchId = kIdleTouchId;
    Math3D::Vector2 pointerPosition;
    Scene::Camera* eventCamera = nullptr;
    Component::Container* rayHitObject = nullptr;
    std::shared_ptr<EGuiRaycastHit> lastHit;
    Math3D::Vector3 lastHitPosition;
    Component::Container* fallThroughObject = nullptr;
};

// The three button records (0 left, 1 right, 2 middle).
EGuiMouseOrTouch& MouseRecord(int button);
EGuiEventState& EventState();
// Everything back to its initial value (tests, and a GUI reset).
void ResetEventState();
// Clears every reference to the container from the records and the event state, so that nothing
// reads an object a script removed during an event.
void ForgetContainer(Component::Container* container);
// Clears every reference to the scene camera.
void ForgetSceneCamera(Scene::Camera* camera);

class EGuiCameraInput {
public:
    // Resets the button records that hold no press, so a second camera awakened while a button is
    // held does not lose that press.
    explicit EGuiCameraInput(EGuiCamera* camera);
    // Clears the current touch and the pointer position.
    virtual ~EGuiCameraInput();

    EGuiCamera* camera = nullptr;
    float nextRaycastTime = 0.0f;
};

}  // namespace Gui
}  // namespace Tovra
