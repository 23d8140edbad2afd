/*
 * Runs full-screen filter passes between textures it owns, at the least cost direct GL calls
 * allow. AddTarget makes pictures and returns their indices, AddPass compiles a program for a
 * description that names those indices, and Run draws one such pass. Targets therefore have to be
 * added before the passes that use them, and one pass's target can be a source of the next.
 * Neither list shrinks before destruction, so an index stays valid once returned.
 */
#include "platform/gpu/GlReferencePasses.h"

#include <cmath>
#include <string>

#include "platform/gpu/GlReferenceDraws.h"
#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

namespace {

// Four corners from the vertex index, as a triangle strip; row 0 of a picture at the top.
const char* kPassVertex = R"(#version 450
out vec2 uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID >> 1), float(gl_VertexID & 1));
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sources and taps are written in as defines because GLSL array sizes must be constant, so each
// pass gets a program of its own with fixed loops. With 2 sources and 9 taps a pixel makes 18
// fetches.
std::string PassPixel(int sources, int taps) {
    std::string text = "#version 450\n#define SOURCES " + std::to_string(sources) + "\n#define TAPS " +
                       std::to_string(taps) + "\n";
    // An array of samplers with binding 0 takes consecutive units from 0, which is how Run binds
    // the sources.
    text += R"(layout(binding = 0) uniform sampler2D pictures[SOURCES];
uniform vec4 offsets[TAPS];
uniform float weights[TAPS];
in vec2 uv;
layout(location = 0) out vec4 result;
void main() {
    vec4 sum = vec4(0.0);
    for (int s = 0; s < SOURCES; ++s)
        for (int i = 0; i < TAPS; ++i)
            sum += textureLod(pictures[s], uv + offsets[i].xy, 0.0) * weights[i];
    result = sum;
}
)";
    return text;
}

}  // namespace

GlReferencePasses::~GlReferencePasses() {
    // The first successful start of AddTarget makes the vertex array and both samplers, and
    // AddPass refuses everything while there are no targets. So 0 here means no GL object exists.
    if (!vertexArray_) {
        return;
    }
    for (const Target& target : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.texture);
    }
    for (const Pass& pass : passes_) {
        glDeleteProgram(pass.program);
    }
    glDeleteSamplers(1, &anisotropicSampler_);
    glDeleteSamplers(1, &linearSampler_);
    glDeleteVertexArrays(1, &vertexArray_);
}

int GlReferencePasses::AddTarget(uint32_t width, uint32_t height, bool floatTexels) {
    // Sizes are checked first, so an empty picture is refused without touching GL.
    if (width == 0 || height == 0 || !GlRuntime::EnsureCurrent()) {
        return -1;
    }
    GlRuntime::StateOwner() = nullptr;  // the device context must re-apply its state afterwards
    // Shared by all passes and made once, with the first target.
    if (!vertexArray_) {
        glCreateVertexArrays(1, &vertexArray_);
        // As the engine's samplers: clamped, linear or 16x anisotropic, one level.
        glCreateSamplers(1, &linearSampler_);
        glCreateSamplers(1, &anisotropicSampler_);
        for (GLuint sampler : {linearSampler_, anisotropicSampler_}) {
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glSamplerParameterf(anisotropicSampler_, GL_TEXTURE_MAX_ANISOTROPY, 16.0f);
    }
    Target target;
    target.width = width;
    target.height = height;
    glCreateTextures(GL_TEXTURE_2D, 1, &target.texture);
    glTextureStorage2D(target.texture, 1, floatTexels ? GL_RGBA32F : GL_RGBA8, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    // Four floats a texel, whatever the target's format; GL converts them on upload when the
    // texture is RGBA8. The size_t cast keeps the product from wrapping in 32 bits.
    std::vector<float> texels(std::size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            float* t = &texels[(std::size_t(y) * width + x) * 4];
            // All channels stay within 0 to 1, so the 8-bit format holds them without clamping.
            // Blue repeats every 64 texels: x = 5, y = 3 gives 5 ^ 3 = 6, so 6 / 63, about 0.095.
            t[0] = 0.5f + 0.5f * std::sin(float(x) * 0.05f);
            t[1] = 0.5f + 0.5f * std::cos(float(y) * 0.07f);
            t[2] = float((x ^ y) & 63) / 63.0f;
            t[3] = 1.0f;
        }
    }
    glTextureSubImage2D(target.texture, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                        GL_RGBA, GL_FLOAT, texels.data());
    glCreateFramebuffers(1, &target.framebuffer);
    glNamedFramebufferTexture(target.framebuffer, GL_COLOR_ATTACHMENT0, target.texture, 0);
    targets_.push_back(target);
    return static_cast<int>(targets_.size()) - 1;
}

int GlReferencePasses::AddPass(const PassDesc& desc) {
    const int count = static_cast<int>(targets_.size());
    // The counts are checked before they bound the loops over the fixed arrays below and in Run.
    if (desc.target < 0 || desc.target >= count || desc.sourceCount < 1 || desc.sourceCount > kMaxSources ||
        desc.taps < 1 || desc.taps > kMaxTaps) {
        return -1;
    }
    for (int s = 0; s < desc.sourceCount; ++s) {
        // A pass may not sample the texture it draws into: GL leaves the result of such a feedback
        // loop undefined.
        if (desc.sources[s] < 0 || desc.sources[s] >= count || desc.sources[s] == desc.target) {
            return -1;
        }
    }
    const std::string pixel = PassPixel(desc.sourceCount, desc.taps);
    Pass pass;
    pass.program = BuildReferenceProgram(kPassVertex, pixel.c_str());
    if (!pass.program) {
        return -1;
    }
    pass.desc = desc;
    // The shader declares vec4 offsets and the upload takes four floats for each, so the pairs are
    // widened; z and w stay 0 and are not read.
    float offsets[kMaxTaps][4] = {};
    for (int i = 0; i < desc.taps; ++i) {
        offsets[i][0] = desc.offsets[i][0];
        offsets[i][1] = desc.offsets[i][1];
    }
    // Uniform values are kept in the program object, so they are sent once here and Run sends
    // none. The weights are used as given: for 2 sources of 4 taps, 0.125 each adds up to 1 and
    // keeps the brightness.
    glProgramUniform4fv(pass.program, glGetUniformLocation(pass.program, "offsets"), desc.taps,
                        &offsets[0][0]);
    glProgramUniform1fv(pass.program, glGetUniformLocation(pass.program, "weights"), desc.taps, desc.weights);
    passes_.push_back(pass);
    return static_cast<int>(passes_.size()) - 1;
}

void GlReferencePasses::Run(int index) {
    // An index of -1 from a failed AddPass is ignored here.
    if (index < 0 || index >= static_cast<int>(passes_.size())) {
        return;
    }
    const Pass& pass = passes_[std::size_t(index)];
    const Target& target = targets_[std::size_t(pass.desc.target)];
    GlRuntime::StateOwner() = nullptr;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));
    // Whatever state the last drawing left could reject, blend or mask pixels, so everything that
    // would keep the pass from overwriting its whole target is switched off.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisablei(GL_BLEND, 0);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindProgramPipeline(0);
    glUseProgram(pass.program);
    for (int s = 0; s < pass.desc.sourceCount; ++s) {
        glBindTextureUnit(GLuint(s), targets_[std::size_t(pass.desc.sources[s])].texture);
        glBindSampler(GLuint(s), pass.desc.anisotropic ? anisotropicSampler_ : linearSampler_);
    }
    glBindVertexArray(vertexArray_);
    // The corners come from gl_VertexID, so the vertex array has no attributes, but the core
    // profile still needs one bound. Vertex 1 becomes corner (0, 1): position (-1, 1) with uv (0,
    // 0).
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlReferencePasses::Finish() {
    // glFinish waits for the whole context, not just for these passes, and needs that context to
    // be current.
    if (GlRuntime::EnsureCurrent()) {
        glFinish();
    }
}

}  // namespace Gpu
}  // namespace Tovra
