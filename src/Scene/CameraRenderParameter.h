#pragma once
// The request to render one camera into one window, passed by value to the camera and its
// renderers.
#include <cstdint>

namespace Tovra {
namespace Renderer {
class RenderWindow;
}
namespace Scene {

class Camera;
class World;

struct CameraRenderParameter {
    Renderer::RenderWindow* window = nullptr;
    World* world = nullptr;
    int32_t reserved = 0;
    // Always 1: the renderer draws through its buffer of the window and sets the window viewport.
    uint8_t useWindowBuffer = 1;
    uint8_t clearDepth = 0;
    uint8_t clearColor = 0;
    Camera* camera = nullptr;
    // 1 for the first camera drawn into the window this frame: nothing drawn before it is kept,
    // so its clears cover the whole window even when it draws in a part of it.
    uint8_t firstInWindow = 0;
};

// A renderer's entry: its context and the parameter; false stops the callbacks after it.
typedef bool (*CameraRenderCallback)(void* context, CameraRenderParameter parameter);

}  // namespace Scene
}  // namespace Tovra
