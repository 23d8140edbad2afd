/*
 * Times the bare cost of many small draws: one triangle is drawn again and again with changing
 * colour, blend and cull state, straight through GL. Prepare makes the program, the target texture
 * and the triangle once; Frame binds them, loops over the draws and waits for the GPU. Prepare
 * must have returned true before Frame runs. Both reset GlRuntime::StateOwner because they change
 * GL state that the device context does not see.
 */
#include "platform/gpu/GlReferenceDraws.h"

#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

namespace {

const char* kVertex = R"(#version 450
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";

const char* kPixel = R"(#version 450
uniform vec4 colour;
layout(location = 0) out vec4 result;
void main() { result = colour; }
)";

}  // namespace

// The compile results are not asked for: a stage that failed to compile makes the link fail, so
// the link status covers both. The caller owns the returned program.
uint32_t BuildReferenceProgram(const char* vertexGlsl, const char* pixelGlsl) {
    GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vertexGlsl, nullptr);
    glShaderSource(fs, 1, &pixelGlsl, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GlReferenceDraws::~GlReferenceDraws() {
    // The program is the first object Prepare makes, so 0 means there is nothing to delete and no
    // GL call is made.
    if (!program_) {
        return;
    }
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &buffer_);
}

bool GlReferenceDraws::Prepare(uint32_t width, uint32_t height) {
    if (!GlRuntime::EnsureCurrent()) {
        return false;
    }
    program_ = BuildReferenceProgram(kVertex, kPixel);
    if (!program_) {
        return false;
    }
    GlRuntime::StateOwner() = nullptr;  // the device context must re-apply its state afterwards
    glCreateTextures(GL_TEXTURE_2D, 1, &texture_);
    glTextureStorage2D(texture_, 1, GL_RGBA8, width, height);
    glCreateFramebuffers(1, &framebuffer_);
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, texture_, 0);
    colourLocation_ = glGetUniformLocation(program_, "colour");
    const float triangle[9] = {-1, -1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f};
    glCreateBuffers(1, &buffer_);
    glNamedBufferData(buffer_, sizeof triangle, triangle, GL_STATIC_DRAW);
    glCreateVertexArrays(1, &vertexArray_);
    glEnableVertexArrayAttrib(vertexArray_, 0);
    glVertexArrayAttribFormat(vertexArray_, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vertexArray_, 0, 0);
    glVertexArrayVertexBuffer(vertexArray_, 0, buffer_, 0, 12);
    glViewport(0, 0, width, height);
    return true;
}

void GlReferenceDraws::Frame(uint32_t draws) {
    GlRuntime::StateOwner() = nullptr;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBindProgramPipeline(0);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    for (uint32_t i = 0; i < draws; ++i) {
        // The three low bits of i choose colour, blend and cull, so the pattern repeats every 8
        // draws. Draw 6 (binary 110) has the colour (0.5, 0, 0.5) with blending and culling on.
        const float v = (i & 1) ? 1.0f : 0.5f;
        glUniform4f(colourLocation_, v, 0.0f, 1.0f - v, 1.0f);
        if (i & 2) {
            glEnablei(GL_BLEND, 0);
            glBlendFuncSeparatei(0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisablei(GL_BLEND, 0);
        }
        if (i & 4) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // A program in use takes precedence over a bound program pipeline, so it is released for code
    // that draws with pipelines.
    glUseProgram(0);
    glFinish();
}

}  // namespace Gpu
}  // namespace Tovra
