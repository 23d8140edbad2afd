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

// The staging texture of the last read-back, kept for the next of the same size on the same device:
// a run that captures every frame then allocates and clears no frame-sized buffer per frame. It
// holds its device, so it is released before the device goes.
struct ReadbackStaging {
    Gpu::Texture2D* texture = nullptr;
    void Release();
};

// False when the window has no swap chain on the desktop device (in headset
// mode: when the headset device has no mirror swap chain attached).
bool CaptureWindow(Renderer::RenderWindow* window, CapturedFrame* frame, ReadbackStaging* kept = nullptr);
// Reads an 8-bit RGBA texture back through a staging copy (kept's, when given).
bool CaptureTexture(Gpu::Device* device, Gpu::DeviceContext* context, Gpu::Texture2D* texture,
                    CapturedFrame* frame, ReadbackStaging* kept = nullptr);
// Writes the frame as an RGBA PNG file at an OS path.
bool WriteFramePng(const CapturedFrame& frame, const char* path);

}  // namespace Tool
}  // namespace Tovra
