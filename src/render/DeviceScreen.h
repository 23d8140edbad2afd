#pragma once
// How large an on-screen or off-screen target is, as the shaders are told.
#include <cstdint>

namespace Tovra {
namespace Renderer {

class DeviceScreen {
public:
    DeviceScreen() {}
    virtual ~DeviceScreen() {}

    virtual void SetSize(int w, int h) {
        width = w;
        height = h;
    }
    // Width and height trade places while the screen is turned a quarter turn.
    int GetRenderWidth() const { return IsQuarterTurned() ? height : width; }
    int GetRenderHeight() const { return IsQuarterTurned() ? width : height; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = 0;

private:
    bool IsQuarterTurned() const {
        return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    }
};

}  // namespace Renderer
}  // namespace Tovra
