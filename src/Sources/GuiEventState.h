#pragma once
// The pointer state the GUI shares: one record per mouse button, the process-wide event state the
// input processing and the controls read, and the per-camera input object.
#include <cstdint>
#include <memory>

#include "Sources/GuiWatchedPtr.h"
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

using ContainerRef = WatchedPtr<Component::Container>;
using CameraRef = WatchedPtr<Scene::Camera>;

// The state of one pointer (a mouse button). An "object" is a container. The objects and the
// camera become null when they are destroyed.
struct EGuiMouseOrTouch {
    Math3D::Vector2 position;
    Math3D::Vector2 delta;
    Math3D::Vector2 totalDelta;
    CameraRef pressCamera;
    ContainerRef lastObject;
    ContainerRef currentObject;
    ContainerRef pressedObject;
    ContainerRef draggedObject;
    float clickTime = 0.0f;
    // 0: no click; 1: a click is allowed; 2: allowed unless the travel exceeds the click threshold.
    int16_t clickMode = 1;
    bool dragStarted = false;
    // Whether clickTime holds a click: the first click is never a double click, however early.
    bool clicked = false;

    // Forgets the objects and the click; the positions stay.
    void ResetObjects();
};

struct EGuiEventState {
    static constexpr int kIdleTouchId = -100;

    ContainerRef hoveredObject;
    ContainerRef selectedObject;
    EGuiMouseOrTouch* currentTouch = nullptr;
    int currentTouchId = kIdleTouchId;
    Math3D::Vector2 pointerPosition;
    CameraRef eventCamera;
    ContainerRef rayHitObject;
    std::shared_ptr<EGuiRaycastHit> lastHit;
    Math3D::Vector3 lastHitPosition;
    ContainerRef fallThroughObject;
};

// The three button records (0 left, 1 right, 2 middle).
EGuiMouseOrTouch& MouseRecord(int button);
EGuiEventState& EventState();
// Everything back to its initial value (tests, and a GUI reset).
void ResetEventState();
// Clears every reference to the container from the records and the event state (a destroyed
// one is let go of by itself).
void ForgetContainer(Component::Container* container);
// Clears every reference to the scene camera.
void ForgetSceneCamera(Scene::Camera* camera);

// What one sample of the mouse found.
struct GuiMouseSample {
    bool anyDown = false;   // some button is down
    bool wentDown = false;  // some button went down this frame
    bool moved = false;     // the pointer moved since the last sample
};

class EGuiCameraInput {
public:
    // Resets the button records that hold no press, so a second camera awakened while a button is
    // held does not lose that press.
    explicit EGuiCameraInput(EGuiCamera* camera);
    // Clears the current touch and the pointer position.
    virtual ~EGuiCameraInput();

    // Takes the pointer and the button states into the left record (the current touch) and
    // copies its position and movement to the other two.
    GuiMouseSample SampleMouse();

    EGuiCamera* camera = nullptr;
    float nextRaycastTime = 0.0f;
};

}  // namespace Gui
}  // namespace Tovra
