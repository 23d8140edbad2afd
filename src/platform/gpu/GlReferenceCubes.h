#pragma once
// The floor of a frame of lit cubes: one program, one vertex array, a matrix
// uniform and an indexed draw per cube, written as direct GL calls into a
// target of its own with depth. Only benchmarks use it.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Gpu {

class GlReferenceCubes {
public:
    GlReferenceCubes() = default;
    ~GlReferenceCubes();
    GlReferenceCubes(const GlReferenceCubes&) = delete;
    GlReferenceCubes& operator=(const GlReferenceCubes&) = delete;

    // Needs a current context: create a device first. A unit cube centred on the origin.
    bool Prepare(uint32_t width, uint32_t height);
    // Clears, then draws one cube per world matrix. Matrices are row-major and
    // multiply row vectors (p * world * viewProj), as the engine's are.
    void Submit(const float viewProj[16], const float* worlds, uint32_t count);
    // Waits until the GPU has drawn everything submitted and reads the image back.
    void Finish();
    // The RGBA8 colour of one pixel, row 0 at the top as in the layer's targets.
    void ReadPixel(uint32_t x, uint32_t y, uint8_t rgba[4]);

private:
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, vertexArray_ = 0;
    uint32_t vertices_ = 0, indices_ = 0;
    uint32_t width_ = 0, height_ = 0;
    int32_t worldLocation_ = -1, viewProjLocation_ = -1;
    std::vector<uint8_t> readBack_;
};

}  // namespace Gpu
}  // namespace Tovra
