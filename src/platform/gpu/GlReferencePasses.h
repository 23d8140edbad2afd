#pragma once
// The floor of a full-screen image pass: a weighted sum of taps from one or
// more pictures into a target, written as direct GL calls with only what the
// pass needs (no depth, no clear, one program). Only benchmarks use it.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Gpu {

class GlReferencePasses {
public:
    static constexpr int kMaxTaps = 30;
    static constexpr int kMaxSources = 4;

    struct PassDesc {
        int sources[kMaxSources] = {-1, -1, -1, -1};
        int sourceCount = 1;
        int target = -1;
        // Taps of each source, each at its offset (in texture coordinates) and weight.
        int taps = 1;
        float offsets[kMaxTaps][2] = {};
        float weights[kMaxTaps] = {};
        // The sampler an engine pass uses for a picture of another size than its target.
        bool anisotropic = false;
    };

    GlReferencePasses() = default;
    ~GlReferencePasses();
    GlReferencePasses(const GlReferencePasses&) = delete;
    GlReferencePasses& operator=(const GlReferencePasses&) = delete;

    // Needs a current context: create a device first. Each call makes one picture
    // (32-bit float texels or 8-bit ones), filled with a smooth pattern; -1 on failure.
    int AddTarget(uint32_t width, uint32_t height, bool floatTexels);
    // A program for the pass; -1 when it does not build or names a missing picture.
    int AddPass(const PassDesc& desc);
    // Draws one pass over its whole target.
    void Run(int pass);
    // Waits until the GPU has drawn everything submitted (engine or floor).
    static void Finish();

private:
    struct Target {
        uint32_t texture = 0, framebuffer = 0, width = 0, height = 0;
    };
    struct Pass {
        uint32_t program = 0;
        PassDesc desc;
    };
    std::vector<Target> targets_;
    std::vector<Pass> passes_;
    uint32_t vertexArray_ = 0, anisotropicSampler_ = 0, linearSampler_ = 0;
};

}  // namespace Gpu
}  // namespace Tovra
