#pragma once
// The floor of a frame drawn with the engine's own shaders: the draws a device context issues
// while recording, each with the stage programs it ran, the constant registers it held, its vertex
// input, textures, samplers and fixed-function state as GL had them, replayed by direct GL calls
// into a target of its own. Each replayed draw sends only the registers and state that differ from
// the draw before, so what remains is the shaders' and the driver's work without the engine's.
// Only benchmarks use it.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gpu/DeviceContext.h"

namespace Tovra {
namespace Gpu {

class GlReferenceReplay : public DrawObserver {
public:
    GlReferenceReplay() = default;
    ~GlReferenceReplay();
    GlReferenceReplay(const GlReferenceReplay&) = delete;
    GlReferenceReplay& operator=(const GlReferenceReplay&) = delete;

    // Records the context's draws from now on, replacing any recorded before. Record a frame the
    // context has drawn before, so that the replay of it repeats as the frame does.
    void Record(DeviceContext* context);
    // Ends the recording; false when nothing was drawn or the draws went to more than one target.
    bool Stop();
    // Needs a current context: create a device first. The target the draws are replayed into,
    // cleared to the colour and to depth 1 before each replay.
    bool Prepare(uint32_t width, uint32_t height, const float clearColour[4]);
    // Clears, then replays the recorded draws.
    void Submit();
    // Waits until the GPU has drawn everything submitted and reads the image back.
    void Finish();
    // The RGBA8 picture the last Finish read back, top row first.
    const std::vector<uint8_t>& Image() const { return readBack_; }
    size_t DrawCount() const { return calls_.size(); }

    void Drew(const Draw& draw) override;

    // What GL held for a draw beside its constants, compared as bytes.
    struct State {
        uint32_t vertexProgram, pixelProgram;
        uint32_t vertexArray, elementBuffer;
        struct VertexBinding {
            uint32_t buffer;
            int32_t stride;
            int64_t offset;
        } vertexBuffers[4];
        struct Unit {
            uint32_t texture, sampler;
        } units[16];
        int32_t depthTest, depthFunc, depthMask;
        int32_t cullFace, cullMode, frontFace, provoking;
        int32_t blend, blendSourceColour, blendTargetColour, blendSourceAlpha, blendTargetAlpha;
        int32_t blendColourEquation, blendAlphaEquation;
        int32_t colourMask[4];
        int32_t scissorTest, scissor[4];
        int32_t polygonOffset, depthClamp;
        float offsetFactor, offsetUnits;
        float viewport[4];
        int32_t padding;  // keeps the bytes compared all written
        double depthRange[2];
    };

private:
    // One stage's registers sent before a draw.
    struct Upload {
        uint32_t program;
        int32_t location;
        int32_t registers;
        size_t values;  // index of the first float in values_
    };
    struct Call {
        uint32_t state;
        uint32_t firstUpload, uploads;
        uint32_t mode, count, indexType;
        int32_t first, baseVertex;
        bool indexed;
        uintptr_t indexOffset;
    };
    // The registers a program's constant array holds at this point of the recording.
    struct Held {
        std::vector<float> values;
        // Those it held at its first draw of the recording, and that draw's upload.
        std::vector<float> atFirstDraw;
        size_t firstUpload = SIZE_MAX;
    };

    void TakeConstants(const Draw& draw, Shader* shader, Buffer* const* buffers);
    void ApplyState(const State& state, uint32_t pipeline);
    // The upload that turns held into wanted (registers first..end), as one call.
    Upload UploadBetween(uint32_t program, int32_t location, const std::vector<float>& held,
                         const std::vector<float>& wanted);

    DeviceContext* recording_ = nullptr;
    bool oneTarget_ = true;
    int32_t target_ = -1;
    std::vector<State> states_;
    std::vector<uint32_t> pipelines_;  // one per state
    std::vector<Upload> uploads_;
    std::vector<float> values_;
    std::vector<Call> calls_;
    std::map<uint64_t, Held> held_;  // by program and location
    bool primed_ = false;
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0;
    uint32_t width_ = 0, height_ = 0;
    float clearColour_[4] = {};
    std::vector<uint8_t> readBack_;
};

}  // namespace Gpu
}  // namespace Tovra
