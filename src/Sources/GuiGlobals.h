#pragma once
// The state the program feeds the GUI: the World whose clock and update the GUI follows, the main
// view whose pixel size is the GUI screen, the frame counter, the pointer and the mouse buttons.
// UI thread only; nothing here is locked.
#include <cstdint>

#include "foundation/Vector2.h"

namespace Tovra {
namespace Scene {
class Camera;
class World;
}  // namespace Scene
namespace Gui {

// Button states, one per button (0 left, 1 right, 2 middle).
enum MouseButtonState : int32_t {
    ButtonReleased = -1,  // went up during this frame
    ButtonUp = 0,
    ButtonPressed = 1,  // went down during this frame
    ButtonHeld = 2,     // down since an earlier frame
    ButtonClicked = 3,  // went down and up again during this frame
};

namespace EGuiGlobals {

constexpr int kButtonCount = 3;

void SetWorld(Scene::World* world);
void SetMainView(Scene::Camera* view);
// Once per updated frame, before the World's update; the first updated frame is frame 0.
void AdvanceFrame();
// Once per updated frame, after the World's update and script step: 1 -> 2, 3 -> -1, -1 -> 0;
// the wheel delta is cleared; then the input that waited is taken for the next frame.
void AdvanceMouseButtonStates();
// The pointer and the buttons are set for the next updated frame. A press or release that frame
// already shows for the button (a second click before the first was handled), or one at another
// place than a press or release it shows, waits for the frames after it, in order, with the moves
// behind it (GuiInputQueue.h).
void SetPointerPosition(int x, int y);
// A button outside 0..2 is ignored.
void MouseButtonDown(int button);
// 3 when this button went down in the same frame, else -1.
void MouseButtonUp(int button);

Scene::World* GetWorld();
Scene::Camera* GetMainView();
int32_t GetFrame();
Math3D::Vector2 GetPointerPosition();
// 0 for a button outside 0..2.
int32_t GetMouseButtonState(int button);
// The frame of the button's last press; 0 before any.
int32_t GetPressFrame(int button);
int16_t GetWheelDelta();
// The World timer's current time in seconds; 0 without a World.
double GetTime();

// Back to the start values (frame -1, no World or view, buttons up), for tests.
void Reset();

}  // namespace EGuiGlobals
}  // namespace Gui
}  // namespace Tovra
