#pragma once
// Reading back what a render window last drew (its swap chain's back buffer)
// and writing it as a PNG file: how runs without a display show their frames.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Gpu {
class Device;
class DeviceContext;
class Texture2D;
}  // namespace Gpu
namespace Renderer {
class RenderWindow;
}
namespace Tool {

struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel

    const uint8_t* Pixel(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// False when the window has no swap chain on the desktop device (in headset
// mode: when the headset device has no mirror swap chain attached).
bool CaptureWindow(Renderer::RenderWindow* window, CapturedFrame* frame);
// Reads an 8-bit RGBA texture back through a staging copy.
bool CaptureTexture(Gpu::Device* device, Gpu::DeviceContext* context, Gpu::Texture2D* texture,
                    CapturedFrame* frame);
// Writes the frame as an RGBA PNG file at an OS path.
bool WriteFramePng(const CapturedFrame& frame, const char* path);

}  // namespace Tool
}  // namespace Tovra
