/*
 * Captures the draws of a device context and plays them back with few GL calls. Record attaches
 * this object as draw observer, and Drew then turns each draw into a Call that points to a shared
 * State and a range of Uploads, whose floats lie in values_. Stop closes the recording, settles
 * the uploads so that the frame can repeat, and builds one program pipeline for each state. Submit
 * needs both Stop and a successful Prepare before it, and Finish reads back what it drew. The
 * recorded programs, buffers, textures and samplers are kept by GL name only, so they must still
 * exist at replay.
 */
#include "platform/gpu/GlReferenceReplay.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/Shaders.h"

namespace Tovra {
namespace Gpu {

namespace {

// GL keeps a separate binding for each texture type on a unit, so the query has to name the type
// the shader samples. Dimensions not listed are read as plain 2D.
GLenum TextureBindingOf(ViewDimension dimension) {
    switch (dimension) {
        case ViewDimension::Texture1D:
            return GL_TEXTURE_BINDING_1D;
        case ViewDimension::Texture2DMS:
            return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
        case ViewDimension::Texture3D:
            return GL_TEXTURE_BINDING_3D;
        case ViewDimension::TextureCube:
            return GL_TEXTURE_BINDING_CUBE_MAP;
        default:
            return GL_TEXTURE_BINDING_2D;
    }
}

// Exactly 1 or 0, so that equal switches are also equal bytes when states are compared.
GLint Enabled(GLenum capability) {
    return glIsEnabled(capability) ? 1 : 0;
}

void Switch(GLenum capability, GLint on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// GL's state at a draw, beside its constants and programs.
GlReferenceReplay::State ReadState() {
    GlReferenceReplay::State s;
    // States are compared with memcmp, so fields that are not filled in below must hold the same
    // bytes each time. Without this, equal draws could look different.
    std::memset(&s, 0, sizeof s);
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    s.vertexArray = static_cast<uint32_t>(vertexArray);
    // Buffer bindings are part of the vertex array object, so with none bound there is nothing to
    // query and those fields stay 0.
    if (vertexArray) {
        GLint elements = 0;
        glGetVertexArrayiv(s.vertexArray, GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        s.elementBuffer = static_cast<uint32_t>(elements);
        // The state has room for four vertex buffer bindings, and ApplyState restores the same
        // four.
        for (GLuint i = 0; i < 4; ++i) {
            GLint buffer = 0, stride = 0;
            GLint64 offset = 0;
            glGetVertexArrayIndexediv(s.vertexArray, i, GL_VERTEX_BINDING_BUFFER, &buffer);
            glGetVertexArrayIndexediv(s.vertexArray, i, GL_VERTEX_BINDING_STRIDE, &stride);
            glGetVertexArrayIndexed64iv(s.vertexArray, i, GL_VERTEX_BINDING_OFFSET, &offset);
            s.vertexBuffers[i] = {static_cast<uint32_t>(buffer), stride, offset};
        }
    }
    s.depthTest = Enabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &s.depthMask);
    s.cullFace = Enabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullMode);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    glGetIntegerv(GL_PROVOKING_VERTEX, &s.provoking);
    // Blend, colour mask, scissor and viewport are kept by index in GL; index 0 is read here and
    // written back in ApplyState.
    s.blend = glIsEnabledi(GL_BLEND, 0) ? 1 : 0;
    glGetIntegeri_v(GL_BLEND_SRC_RGB, 0, &s.blendSourceColour);
    glGetIntegeri_v(GL_BLEND_DST_RGB, 0, &s.blendTargetColour);
    glGetIntegeri_v(GL_BLEND_SRC_ALPHA, 0, &s.blendSourceAlpha);
    glGetIntegeri_v(GL_BLEND_DST_ALPHA, 0, &s.blendTargetAlpha);
    glGetIntegeri_v(GL_BLEND_EQUATION_RGB, 0, &s.blendColourEquation);
    glGetIntegeri_v(GL_BLEND_EQUATION_ALPHA, 0, &s.blendAlphaEquation);
    GLboolean mask[4] = {};
    glGetBooleani_v(GL_COLOR_WRITEMASK, 0, mask);
    for (int i = 0; i < 4; ++i) {
        s.colourMask[i] = mask[i] ? 1 : 0;
    }
    s.scissorTest = glIsEnabledi(GL_SCISSOR_TEST, 0) ? 1 : 0;
    glGetIntegeri_v(GL_SCISSOR_BOX, 0, s.scissor);
    s.polygonOffset = Enabled(GL_POLYGON_OFFSET_FILL);
    s.depthClamp = Enabled(GL_DEPTH_CLAMP);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
    glGetFloati_v(GL_VIEWPORT, 0, s.viewport);
    glGetDoublei_v(GL_DEPTH_RANGE, 0, s.depthRange);
    return s;
}

}  // namespace

GlReferenceReplay::~GlReferenceReplay() {
    // The context would otherwise go on calling an object that is gone. It must therefore outlive
    // a recording that has not been stopped.
    if (recording_) {
        recording_->SetDrawObserver(nullptr);
    }
    if (!pipelines_.empty()) {
        glDeleteProgramPipelines(static_cast<GLsizei>(pipelines_.size()), pipelines_.data());
    }
    // Prepare makes the two textures before the framebuffer, so a framebuffer means all three
    // exist.
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteTextures(1, &depth_);
    }
}

void GlReferenceReplay::Record(DeviceContext* context) {
    // A recording still running is detached first, also when it is on the same context.
    if (recording_) {
        recording_->SetDrawObserver(nullptr);
    }
    if (!pipelines_.empty()) {
        glDeleteProgramPipelines(static_cast<GLsizei>(pipelines_.size()), pipelines_.data());
    }
    pipelines_.clear();
    states_.clear();
    uploads_.clear();
    values_.clear();
    calls_.clear();
    held_.clear();
    oneTarget_ = true;
    // -1 stands for no draw yet, since 0 is a valid framebuffer binding.
    target_ = -1;
    primed_ = false;
    recording_ = context;
    // A null context just drops the old recording and starts none.
    if (context) {
        context->SetDrawObserver(this);
    }
}

// Runs inside the context's own drawing, so it reads GL and puts back the one thing it changes,
// the active texture unit.
void GlReferenceReplay::Drew(const Draw& draw) {
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (target_ < 0) {
        target_ = target;
    }
    // Once false it stays false for the rest of the recording, and Stop then reports failure.
    oneTarget_ = oneTarget_ && target == target_;

    State state = ReadState();
    state.vertexProgram = draw.vertex->GlProgram();
    // A draw without a pixel shader gets program 0, which leaves the fragment stage of its
    // pipeline empty.
    state.pixelProgram = draw.pixel ? draw.pixel->GlProgram() : 0;
    if (draw.pixel) {
        // Binding queries answer for the active unit, so each sampled unit is made active in turn
        // and the former one restored at the end.
        GLint active = GL_TEXTURE0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (const ShaderSamplerPair& pair : draw.pixel->SamplerPairs()) {
            // The state keeps 16 units.
            if (pair.textureSlot >= 16) {
                continue;
            }
            GLint texture = 0, sampler = 0;
            glActiveTexture(GL_TEXTURE0 + pair.textureSlot);
            glGetIntegerv(TextureBindingOf(pair.dimension), &texture);
            glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
            state.units[pair.textureSlot] = {static_cast<uint32_t>(texture), static_cast<uint32_t>(sampler)};
        }
        glActiveTexture(static_cast<GLenum>(active));
    }
    // Equal states are stored once. Draws with states A, B, A leave two entries and the indices 0,
    // 1, 0, so Submit can tell a state change by comparing two numbers.
    uint32_t index = 0;
    while (index < states_.size() && std::memcmp(&states_[index], &state, sizeof state) != 0) {
        ++index;
    }
    if (index == states_.size()) {
        states_.push_back(state);
    }

    Call call;
    call.state = index;
    // The uploads of a call are one run in uploads_, vertex stage first, so a start and a count
    // describe them.
    call.firstUpload = static_cast<uint32_t>(uploads_.size());
    TakeConstants(draw, draw.vertex, draw.vertexConstants);
    if (draw.pixel) {
        TakeConstants(draw, draw.pixel, draw.pixelConstants);
    }
    call.uploads = static_cast<uint32_t>(uploads_.size()) - call.firstUpload;
    call.mode = draw.mode;
    call.count = draw.count;
    call.indexType = draw.indexType;
    call.first = draw.first;
    call.baseVertex = draw.baseVertex;
    call.indexed = draw.indexed;
    call.indexOffset = draw.indexOffset;
    calls_.push_back(call);
}

// Trims equal registers from both ends and sends what is left as one run, including equal
// registers in between. With 8 registers of which 2 and 5 differ, first is 2 and end is 6: four
// registers from location + 2, as the elements of a uniform array have consecutive locations.
// Equal arrays give 0 registers; arrays of different length are sent whole.
GlReferenceReplay::Upload GlReferenceReplay::UploadBetween(uint32_t program, int32_t location,
                                                           const std::vector<float>& held,
                                                           const std::vector<float>& wanted) {
    const size_t registers = wanted.size() / 4;
    size_t first = 0;
    // A register is four floats, hence 16 bytes. Comparing bytes rather than floats also treats 0
    // and -0 as different and equal NaN patterns as the same.
    while (first < registers && held.size() == wanted.size() &&
           std::memcmp(&held[first * 4], &wanted[first * 4], 16) == 0) {
        ++first;
    }
    size_t end = registers;
    while (end > first && held.size() == wanted.size() &&
           std::memcmp(&held[(end - 1) * 4], &wanted[(end - 1) * 4], 16) == 0) {
        --end;
    }
    // The size is taken before the floats are appended, so it is the index of the first of them.
    Upload upload{program, location + static_cast<int32_t>(first), static_cast<int32_t>(end - first),
                  values_.size()};
    values_.insert(values_.end(), wanted.begin() + static_cast<std::ptrdiff_t>(first * 4),
                   wanted.begin() + static_cast<std::ptrdiff_t>(end * 4));
    return upload;
}

// Compares the constants a stage uses at this draw with those its program received before, and
// appends an upload for the difference.
void GlReferenceReplay::TakeConstants(const Draw&, Shader* shader, Buffer* const* buffers) {
    const uint32_t program = shader->GlProgram();
    for (const ShaderConstantSlot& slot : shader->ConstantSlots()) {
        // Slots without a buffer, without a uniform location or without a CPU copy of the data add
        // no upload.
        Buffer* buffer = buffers ? buffers[slot.slot] : nullptr;
        if (!buffer || slot.location < 0 || !buffer->CpuData()) {
            continue;
        }
        // Never reads past the buffer: one of 100 bytes holds 6 whole registers, even if the
        // shader uses 8.
        const uint32_t registers = std::min(slot.liveCount, buffer->Desc().byteWidth / 16);
        const float* data = reinterpret_cast<const float*>(buffer->CpuData());
        const std::vector<float> wanted(data, data + size_t(registers) * 4);
        // Uniforms belong to the program, so the held registers are tracked by program and
        // location across draws. Stop and Submit take the key apart again: program in the high 32
        // bits, location in the low ones.
        const uint64_t key = (uint64_t(program) << 32) | uint32_t(slot.location);
        Held& held = held_[key];
        // SIZE_MAX marks an entry the map has just made. The empty upload pushed below reserves
        // the place in this draw's run, because what it must send is known only when the recording
        // ends.
        if (held.firstUpload == SIZE_MAX) {
            // Made again at Stop from the registers the recording ends with.
            held.firstUpload = uploads_.size();
            held.atFirstDraw = wanted;
            uploads_.push_back(Upload{program, slot.location, 0, 0});
        } else {
            const Upload upload = UploadBetween(program, slot.location, held.values, wanted);
            if (upload.registers > 0) {
                uploads_.push_back(upload);
            }
        }
        // Kept even if nothing was sent, as the base for the next draw's comparison.
        held.values = wanted;
    }
}

bool GlReferenceReplay::Stop() {
    if (recording_) {
        recording_->SetDrawObserver(nullptr);
        recording_ = nullptr;
    }
    // A replayed frame follows one like it: each program's first draw sends what differs from
    // the registers the frame ends with.
    for (auto& entry : held_) {
        const Held& held = entry.second;
        const uint32_t program = uint32_t(entry.first >> 32);
        const int32_t location = int32_t(uint32_t(entry.first));
        // If a register is 1 at the first draw and 3 at the end, the first draw of a repeated
        // frame finds 3 and must send 1. A register that ends as it began needs nothing.
        uploads_[held.firstUpload] = UploadBetween(program, location, held.values, held.atFirstDraw);
    }
    // Draws send nothing for a program whose registers did not change.
    std::vector<Upload> kept;
    // Copies the uploads that send something into a new list, in order, and points each call at
    // its new run. It has to follow the loop above, which finds its places by index in the old
    // list.
    for (Call& call : calls_) {
        const uint32_t first = static_cast<uint32_t>(kept.size());
        for (uint32_t i = call.firstUpload; i < call.firstUpload + call.uploads; ++i) {
            if (uploads_[i].registers > 0) {
                kept.push_back(uploads_[i]);
            }
        }
        call.firstUpload = first;
        call.uploads = static_cast<uint32_t>(kept.size()) - first;
    }
    uploads_.swap(kept);
    // The same index serves states_ and pipelines_.
    pipelines_.assign(states_.size(), 0);
    if (!pipelines_.empty()) {
        glCreateProgramPipelines(static_cast<GLsizei>(pipelines_.size()), pipelines_.data());
    }
    for (size_t i = 0; i < states_.size(); ++i) {
        // GL accepts only programs linked as separable here, which lets the vertex and pixel
        // programs be combined freely.
        glUseProgramStages(pipelines_[i], GL_VERTEX_SHADER_BIT, states_[i].vertexProgram);
        glUseProgramStages(pipelines_[i], GL_FRAGMENT_SHADER_BIT, states_[i].pixelProgram);
    }
    // The programs may hold other registers by now, so the next Submit sends them in full first.
    primed_ = false;
    // Draws meant for several targets would all land in the one replay target, so such a recording
    // is refused.
    return !calls_.empty() && oneTarget_;
}

bool GlReferenceReplay::Prepare(uint32_t width, uint32_t height, const float clearColour[4]) {
    // Works once for each object: the target is not resized or replaced. Viewports and scissors
    // are replayed as recorded, so the size should be that of the recorded target.
    if (framebuffer_ || !GlRuntime::EnsureCurrent()) {
        return false;
    }
    GlRuntime::StateOwner() = nullptr;
    width_ = width;
    height_ = height;
    std::memcpy(clearColour_, clearColour, sizeof clearColour_);
    glCreateTextures(GL_TEXTURE_2D, 1, &colour_);
    glTextureStorage2D(colour_, 1, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glCreateTextures(GL_TEXTURE_2D, 1, &depth_);
    glTextureStorage2D(depth_, 1, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    glCreateFramebuffers(1, &framebuffer_);
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, colour_, 0);
    glNamedFramebufferTexture(framebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, depth_, 0);
    return glCheckNamedFramebufferStatus(framebuffer_, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Sets a recorded state in full, without comparing it with the current one; Submit calls it only
// when the state index changes.
void GlReferenceReplay::ApplyState(const State& s, uint32_t pipeline) {
    // The pipeline takes effect only while no program is in use, which Submit sees to before its
    // loop.
    glBindProgramPipeline(pipeline);
    glBindVertexArray(s.vertexArray);
    if (s.vertexArray) {
        for (GLuint i = 0; i < 4; ++i) {
            const State::VertexBinding& b = s.vertexBuffers[i];
            // This is the recorded vertex array itself, not a copy. Its buffers may have been
            // changed by later draws, even within the recording, so they are set again.
            if (b.buffer) {
                glVertexArrayVertexBuffer(s.vertexArray, i, b.buffer, static_cast<GLintptr>(b.offset),
                                          b.stride);
            }
        }
        glVertexArrayElementBuffer(s.vertexArray, s.elementBuffer);
    }
    for (GLuint unit = 0; unit < 16; ++unit) {
        // Units with neither texture nor sampler recorded are left as they are.
        if (s.units[unit].texture || s.units[unit].sampler) {
            glBindTextureUnit(unit, s.units[unit].texture);
            glBindSampler(unit, s.units[unit].sampler);
        }
    }
    Switch(GL_DEPTH_TEST, s.depthTest);
    glDepthFunc(static_cast<GLenum>(s.depthFunc));
    glDepthMask(s.depthMask ? GL_TRUE : GL_FALSE);
    Switch(GL_CULL_FACE, s.cullFace);
    glCullFace(static_cast<GLenum>(s.cullMode));
    glFrontFace(static_cast<GLenum>(s.frontFace));
    glProvokingVertex(static_cast<GLenum>(s.provoking));
    if (s.blend) {
        glEnablei(GL_BLEND, 0);
    } else {
        glDisablei(GL_BLEND, 0);
    }
    glBlendFuncSeparatei(0, static_cast<GLenum>(s.blendSourceColour),
                         static_cast<GLenum>(s.blendTargetColour), static_cast<GLenum>(s.blendSourceAlpha),
                         static_cast<GLenum>(s.blendTargetAlpha));
    glBlendEquationSeparatei(0, static_cast<GLenum>(s.blendColourEquation),
                             static_cast<GLenum>(s.blendAlphaEquation));
    glColorMaski(0, GLboolean(s.colourMask[0]), GLboolean(s.colourMask[1]), GLboolean(s.colourMask[2]),
                 GLboolean(s.colourMask[3]));
    if (s.scissorTest) {
        glEnablei(GL_SCISSOR_TEST, 0);
    } else {
        glDisablei(GL_SCISSOR_TEST, 0);
    }
    glScissorIndexed(0, s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    Switch(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
    glPolygonOffset(s.offsetFactor, s.offsetUnits);
    Switch(GL_DEPTH_CLAMP, s.depthClamp);
    glViewportIndexedf(0, s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glDepthRangeIndexed(0, s.depthRange[0], s.depthRange[1]);
}

void GlReferenceReplay::Submit() {
    if (!framebuffer_) {
        return;
    }
    GlRuntime::StateOwner() = nullptr;  // the device context must re-apply its state afterwards
    // Each program's first upload assumes the registers the frame ends with. The first replay has
    // no frame before it, so those are sent whole; later ones find them left by the replay before,
    // as long as nothing else writes to these programs in between.
    if (!primed_) {
        for (const auto& entry : held_) {
            const std::vector<float>& values = entry.second.values;
            glProgramUniform4fv(uint32_t(entry.first >> 32), int32_t(uint32_t(entry.first)),
                                static_cast<GLsizei>(values.size() / 4), values.data());
        }
        primed_ = true;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Clears follow the write masks and the scissor.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // The stencil mask is not part of a recorded state, so it is opened here for the clear and
    // stays open.
    glStencilMask(0xFFFFFFFFu);
    glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, clearColour_);
    // Depth and stencil at once, as the engine clears them: a depth clear alone keeps the stencil
    // bits and costs the rasteriser a pass over every pixel.
    glClearNamedFramebufferfi(framebuffer_, GL_DEPTH_STENCIL, 0, 1.0f, 0);
    // A program in use would override the pipelines ApplyState binds.
    glUseProgram(0);
    // No state has this index, so the first call applies its state in full.
    uint32_t applied = UINT32_MAX;
    for (const Call& call : calls_) {
        if (call.state != applied) {
            ApplyState(states_[call.state], pipelines_[call.state]);
            applied = call.state;
        }
        for (uint32_t i = call.firstUpload; i < call.firstUpload + call.uploads; ++i) {
            const Upload& u = uploads_[i];
            // Writes to the named program directly, so it works although no program is in use.
            glProgramUniform4fv(u.program, u.location, u.registers, &values_[u.values]);
        }
        if (call.indexed) {
            // With an element buffer bound, GL takes the pointer argument as a byte offset into
            // that buffer.
            glDrawElementsBaseVertex(call.mode, static_cast<GLsizei>(call.count), call.indexType,
                                     reinterpret_cast<const void*>(call.indexOffset), call.baseVertex);
        } else {
            glDrawArrays(call.mode, call.first, static_cast<GLsizei>(call.count));
        }
    }
    // Element buffer bindings are stored in the bound vertex array, so leaving it bound would let
    // later code change it by accident.
    glBindVertexArray(0);
}

void GlReferenceReplay::Finish() {
    // As a frame that ends by reading its target back: the whole image to memory.
    readBack_.resize(std::size_t(width_) * height_ * 4);
    // Reading into memory returns only once the drawing into colour_ is done, so no glFinish is
    // needed. At four bytes a texel, 1280 by 720 takes 3686400 bytes.
    glGetTextureImage(colour_, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(readBack_.size()),
                      readBack_.data());
}

}  // namespace Gpu
}  // namespace Tovra
