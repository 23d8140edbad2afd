#pragma once
// One on-screen target of the engine: a native window handle, the screen that
// tells shaders its size, and the viewport last set on it.
#include "render/ContextObject.h"
#include "render/DeviceScreen.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

class RenderWindow : public Context::ContextObject {
public:
    RenderWindow() {}
    ~RenderWindow() override {}

    void* GetHandle() const { return handle; }
    void SetHandle(void* window) { handle = window; }

    void* handle = nullptr;
    DeviceScreen screen;
    ViewportRect viewport;
};

}  // namespace Renderer
}  // namespace Tovra
