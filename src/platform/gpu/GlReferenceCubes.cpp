/*
 * Draws a frame of lit cubes, and a sky if one is set, with direct GL calls into a private colour
 * and depth target. Prepare comes first and builds the program, target and cube mesh; SetSky is
 * optional and only stores what the next Submit will draw. Submit sets all the state it relies on,
 * clears, draws the cubes and then the sky. Finish copies the picture to memory for Image, while
 * ReadPixel asks the texture itself. A nonzero program_ marks a prepared object, and setting
 * StateOwner to null tells the device context that its GL state was disturbed.
 */
#include "platform/gpu/GlReferenceCubes.h"

#include <cstddef>

#include "platform/gpu/GlReferenceDraws.h"
#include "platform/gpu/GlRuntime.h"

namespace Tovra {
namespace Gpu {

namespace {

// Uploaded untransposed, a row-major matrix reads as its transpose here, so
// viewProj * world * p is the engine's p * world * viewProj.
const char* kCubeVertex = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 world;
uniform mat4 viewProj;
out vec3 worldNormal;
void main() {
    gl_Position = viewProj * (world * vec4(position, 1.0));
    worldNormal = (world * vec4(normal, 0.0)).xyz;
}
)";

// The max keeps faces turned from the light at the ambient 0.2 instead of going darker. At full
// light the factor is 1.2, so the strongest channel reaches 0.8 * 1.2 = 0.96 and nothing clips.
const char* kCubePixel = R"(#version 450
in vec3 worldNormal;
layout(location = 0) out vec4 result;
void main() {
    const vec3 towardsLight = normalize(vec3(-0.3, 1.0, -0.2));
    float lit = max(dot(normalize(worldNormal), towardsLight), 0.0);
    result = vec4(vec3(0.8, 0.6, 0.4) * (0.2 + lit), 1.0);
}
)";

// The sky pass: one triangle over the view at the background's depth, each corner's view ray
// from its points on the near and far planes (as the engine's quad works them out).
const char* kSkyVertex = R"(#version 450
uniform mat4 viewProjInverse;
out vec3 ray;
vec3 unproject(vec2 xy, float z) {
    vec4 p = viewProjInverse * vec4(xy, z, 1.0);
    return p.xyz / (abs(p.w) > 1e-20 ? p.w : 1e-20);
}
void main() {
    vec2 xy = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(xy, 0.99999994, 1.0);
    ray = unproject(xy, 1.0) - unproject(xy, 0.0);
}
)";

// A macro of string literals, so that both sky pixel shaders get the same function by literal
// concatenation. Below the horizon the colour reaches full ground at d.y = -0.25, where -d.y * 4
// is 1.
#define VL_PAINTED_SKY                                                                     \
    "vec3 painted(vec3 d) {\n"                                                             \
    "    vec3 horizon = vec3(0.75, 0.85, 0.95);\n"                                         \
    "    vec3 zenith = vec3(0.25, 0.45, 0.85);\n"                                          \
    "    vec3 ground = vec3(0.36, 0.34, 0.31);\n"                                          \
    "    if (d.y < 0.0) return mix(horizon * 0.8, ground, clamp(-d.y * 4.0, 0.0, 1.0));\n" \
    "    return mix(horizon, zenith, clamp(d.y, 0.0, 1.0));\n"                             \
    "}\n"

// The tiny z offset keeps normalize from dividing by zero when the ray has no length.
const char* kPaintedSkyPixel =
    "#version 450\n"
    "in vec3 ray;\n"
    "layout(location = 0) out vec4 result;\n" VL_PAINTED_SKY
    "void main() { result = vec4(painted(normalize(ray + vec3(0.0, 0.0, 1e-9))), 1.0); }\n";

// A latitude-longitude map; where it is empty (alpha 0) the painted sky.
const char* kTexturedSkyPixel =
    "#version 450\n"
    "in vec3 ray;\n"
    "uniform sampler2D map;\n"
    "uniform float gamma;\n"
    "layout(location = 0) out vec4 result;\n" VL_PAINTED_SKY
    "void main() {\n"
    "    vec3 d = normalize(ray + vec3(0.0, 0.0, 1e-9));\n"
    "    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, acos(clamp(d.y, -1.0, 1.0)) / 3.1415927);\n"
    "    vec4 t = texture(map, uv);\n"
    "    result = vec4(t.a > 0.0 ? pow(max(t.rgb, vec3(0.0)), vec3(gamma)) : painted(d), 1.0);\n"
    "}\n";

#undef VL_PAINTED_SKY

}  // namespace

// Needs the context current once Prepare has succeeded. An object that was never prepared holds
// only zeros and makes no GL call here. The sky's texture belongs to the caller and is not
// deleted.
GlReferenceCubes::~GlReferenceCubes() {
    for (uint32_t sky : skyPrograms_) {
        if (sky) {
            glDeleteProgram(sky);
        }
    }
    if (skySampler_) {
        glDeleteSamplers(1, &skySampler_);
    }
    if (!program_) {
        return;
    }
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
    glDeleteTextures(1, &depth_);
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

// Works once per object: a second call returns false and leaves the first target and its size in
// place.
bool GlReferenceCubes::Prepare(uint32_t width, uint32_t height) {
    if (program_ || !GlRuntime::EnsureCurrent()) {
        return false;
    }
    // Built before anything else, so a failure here leaves no other GL object behind and program_
    // still 0.
    program_ = BuildReferenceProgram(kCubeVertex, kCubePixel);
    if (!program_) {
        return false;
    }
    GlRuntime::StateOwner() = nullptr;  // the device context must re-apply its state afterwards
    width_ = width;
    height_ = height;
    glCreateTextures(GL_TEXTURE_2D, 1, &colour_);
    glTextureStorage2D(colour_, 1, GL_RGBA8, width, height);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth_);
    glTextureStorage2D(depth_, 1, GL_DEPTH_COMPONENT24, width, height);
    glCreateFramebuffers(1, &framebuffer_);
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, colour_, 0);
    glNamedFramebufferTexture(framebuffer_, GL_DEPTH_ATTACHMENT, depth_, 0);
    worldLocation_ = glGetUniformLocation(program_, "world");
    viewProjLocation_ = glGetUniformLocation(program_, "viewProj");

    // 24 corners (each face its own normal), 36 indices, faces wound clockwise seen from outside.
    static const float kFaces[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    float corners[24][6];
    uint16_t order[36];
    for (int f = 0; f < 6; ++f) {
        const float* n = kFaces[f];
        // a is an axis at right angles to the normal: x for the top and bottom faces, y for the
        // rest. b is the cross product a x n, which completes the face's plane and fixes its
        // winding.
        const float a[3] = {n[1] != 0 ? 1.0f : 0.0f, n[1] != 0 ? 0.0f : 1.0f, 0.0f};
        const float b[3] = {a[1] * n[2] - a[2] * n[1], a[2] * n[0] - a[0] * n[2], a[0] * n[1] - a[1] * n[0]};
        const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k) {
            float* c = corners[f * 4 + k];
            for (int axis = 0; axis < 3; ++axis) {
                // For n = (0, 0, -1), a is (0, 1, 0) and b is (-1, 0, 0), so corner 0 with uv (-1,
                // -1) lands at (0.5, -0.5, -0.5) and corner 1 at (-0.5, -0.5, -0.5).
                c[axis] = 0.5f * (n[axis] + uv[k][0] * a[axis] + uv[k][1] * b[axis]);
                c[3 + axis] = n[axis];
            }
        }
        // Two triangles sharing the diagonal 0-2, both wound the same way. Face 2 starts at corner
        // 8 and gives 8, 9, 10, 8, 10, 11.
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            order[f * 6 + k] = static_cast<uint16_t>(f * 4 + quad[k]);
        }
    }
    glCreateBuffers(1, &vertices_);
    glNamedBufferData(vertices_, sizeof corners, corners, GL_STATIC_DRAW);
    glCreateBuffers(1, &indices_);
    glNamedBufferData(indices_, sizeof order, order, GL_STATIC_DRAW);
    glCreateVertexArrays(1, &vertexArray_);
    // Attribute 0 is the position at byte 0 and attribute 1 the normal at byte 12, matching the
    // shader's locations; both read binding 0 with a stride of 24 bytes, six floats.
    for (GLuint attribute = 0; attribute < 2; ++attribute) {
        glEnableVertexArrayAttrib(vertexArray_, attribute);
        glVertexArrayAttribFormat(vertexArray_, attribute, 3, GL_FLOAT, GL_FALSE, attribute * 12);
        glVertexArrayAttribBinding(vertexArray_, attribute, 0);
    }
    glVertexArrayVertexBuffer(vertexArray_, 0, vertices_, 0, 24);
    glVertexArrayElementBuffer(vertexArray_, indices_);
    return true;
}

void GlReferenceCubes::SetSky(Sky sky, uint32_t texture, float gamma, const float viewProjInverse[16]) {
    // Cleared first, so each early return below leaves the sky off rather than showing the
    // previous one.
    sky_ = Sky::None;
    if (!program_ || sky == Sky::None) {
        return;
    }
    // Submit picks the program with the same mapping, so the two must change together.
    const int index = sky == Sky::Painted ? 0 : 1;
    // Each kind's program is built on first use and then kept, so switching skies later costs no
    // compile.
    if (!skyPrograms_[index]) {
        skyPrograms_[index] =
            BuildReferenceProgram(kSkyVertex, index == 0 ? kPaintedSkyPixel : kTexturedSkyPixel);
        GlRuntime::StateOwner() = nullptr;
        if (!skyPrograms_[index]) {
            return;
        }
    }
    if (!skySampler_) {
        glCreateSamplers(1, &skySampler_);
        glSamplerParameteri(skySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(skySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameterf(skySampler_, GL_TEXTURE_LOD_BIAS, 2.0f);
    }
    sky_ = sky;
    // Only the name is stored, so the texture must still exist when Submit runs. The matrix is
    // copied, and the caller's array may go away.
    skyTexture_ = texture;
    skyGamma_ = gamma;
    for (int i = 0; i < 16; ++i) {
        viewProjInverse_[i] = viewProjInverse[i];
    }
}

// worlds must hold count * 16 floats. A count of 0 still clears the target and draws the sky.
void GlReferenceCubes::Submit(const float viewProj[16], const float* worlds, uint32_t count) {
    if (!program_) {
        return;
    }
    GlRuntime::StateOwner() = nullptr;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    // Scissor and write masks also limit clears, so they are reset before the clears below;
    // otherwise parts of the last picture could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisablei(GL_BLEND, 0);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The context's clip control (upper-left origin, depth 0..1) makes clockwise the engine's front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const float background[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    const float far = 1.0f;
    glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, background);
    glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &far);
    glBindProgramPipeline(0);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glUniformMatrix4fv(viewProjLocation_, 1, GL_FALSE, viewProj);
    for (uint32_t i = 0; i < count; ++i) {
        // Matrix i starts at float i * 16; widening i first keeps the product from wrapping at 32
        // bits.
        glUniformMatrix4fv(worldLocation_, 1, GL_FALSE, worlds + std::size_t(i) * 16);
        // The null pointer is byte offset 0 in the index buffer attached to the vertex array.
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
    }
    if (sky_ != Sky::None) {
        // Opaque at the far plane: only the pixels no cube covers pass; the depth stays.
        const uint32_t sky = skyPrograms_[sky_ == Sky::Painted ? 0 : 1];
        // The sky's depth of 0.99999994 passes against the cleared 1.0 and fails where a cube
        // stored a nearer value.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // The full-screen triangle must show whatever its winding.
        glDisable(GL_CULL_FACE);
        glUseProgram(sky);
        glUniformMatrix4fv(glGetUniformLocation(sky, "viewProjInverse"), 1, GL_FALSE, viewProjInverse_);
        if (sky_ == Sky::Textured) {
            glUniform1f(glGetUniformLocation(sky, "gamma"), skyGamma_);
            glUniform1i(glGetUniformLocation(sky, "map"), 0);
            glBindTextureUnit(0, skyTexture_);
            glBindSampler(0, skySampler_);
        }
        // The corners come from gl_VertexID alone, so the cube's vertex array can stay bound
        // unread.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (sky_ == Sky::Textured) {
            // A sampler left on the unit would override the filtering of whatever texture is bound
            // there next.
            glBindSampler(0, 0);
            glBindTextureUnit(0, 0);
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

// Needs a successful Prepare. The buffer holds 4 bytes per pixel, so 640 x 480 takes 1,228,800
// bytes, and later calls reuse its memory.
void GlReferenceCubes::Finish() {
    // As a frame that ends by reading its target back: the whole image to memory.
    readBack_.resize(std::size_t(width_) * height_ * 4);
    glGetTextureImage(colour_, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(readBack_.size()),
                      readBack_.data());
}

// Reads the texture directly, so it needs no Finish before it. An unprepared object or a position
// outside the target gives four zeros; pixels drawn by Submit have alpha 255, which tells the two
// apart.
void GlReferenceCubes::ReadPixel(uint32_t x, uint32_t y, uint8_t rgba[4]) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    if (!program_ || x >= width_ || y >= height_) {
        return;
    }
    glGetTextureSubImage(colour_, 0, static_cast<GLint>(x), static_cast<GLint>(y), 0, 1, 1, 1, GL_RGBA,
                         GL_UNSIGNED_BYTE, 4, rgba);
}

}  // namespace Gpu
}  // namespace Tovra
