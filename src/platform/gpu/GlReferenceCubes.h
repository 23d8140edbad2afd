#pragma once
// The floor of a frame of lit cubes: one program, one vertex array, a matrix
// uniform and an indexed draw per cube, written as direct GL calls into a
// target of its own with depth; optionally a sky after them, one full-screen
// triangle at the far plane whose depth test rejects what the cubes cover.
// Only benchmarks use it.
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
    enum class Sky { None, Painted, Textured };
    // The sky drawn after the cubes from the next Submit on: painted, or read from a
    // latitude-longitude map (a GL texture name, sampled as the engine's background is:
    // trilinear, wrapping, mip bias 2) raised to gamma. viewProjInverse is row-major.
    void SetSky(Sky sky, uint32_t texture, float gamma, const float viewProjInverse[16]);
    // Clears, then draws one cube per world matrix. Matrices are row-major and
    // multiply row vectors (p * world * viewProj), as the engine's are.
    void Submit(const float viewProj[16], const float* worlds, uint32_t count);
    // Waits until the GPU has drawn everything submitted and reads the image back.
    void Finish();
    // The RGBA8 colour of one pixel, row 0 at the top as in the layer's targets.
    void ReadPixel(uint32_t x, uint32_t y, uint8_t rgba[4]);
    // The RGBA8 picture the last Finish read back, top row first.
    const std::vector<uint8_t>& Image() const { return readBack_; }

private:
    uint32_t skyPrograms_[2] = {};
    uint32_t skySampler_ = 0, skyTexture_ = 0;
    Sky sky_ = Sky::None;
    float skyGamma_ = 1.0f;
    float viewProjInverse_[16] = {};
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, vertexArray_ = 0;
    uint32_t vertices_ = 0, indices_ = 0;
    uint32_t width_ = 0, height_ = 0;
    int32_t worldLocation_ = -1, viewProjLocation_ = -1;
    std::vector<uint8_t> readBack_;
};

}  // namespace Gpu
}  // namespace Tovra
