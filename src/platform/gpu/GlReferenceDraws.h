#pragma once
// A yardstick for the layer's own cost: the same small draws with the same
// state changes as a benchmark issues through the device context, written as
// direct GL calls. Only benchmarks use it.
#include <cstdint>

namespace Tovra {
namespace Gpu {

// A GL program of the two GLSL stages; 0 when it does not link.
uint32_t BuildReferenceProgram(const char* vertexGlsl, const char* pixelGlsl);

class GlReferenceDraws {
public:
    GlReferenceDraws() = default;
    ~GlReferenceDraws();
    GlReferenceDraws(const GlReferenceDraws&) = delete;
    GlReferenceDraws& operator=(const GlReferenceDraws&) = delete;

    // Needs a current context: create a device first.
    bool Prepare(uint32_t width, uint32_t height);
    // draws one-triangle draws, alternating colour constant, blend and cull state,
    // then waits for the GPU.
    void Frame(uint32_t draws);

private:
    uint32_t framebuffer_ = 0, texture_ = 0, program_ = 0, vertexArray_ = 0, buffer_ = 0;
    int32_t colourLocation_ = -1;
};

}  // namespace Gpu
}  // namespace Tovra
