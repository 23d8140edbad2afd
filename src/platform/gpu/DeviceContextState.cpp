// Turning the bound state into GL state at draw time.
#include "platform/gpu/DeviceContext.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/ContextGl.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/TransmittanceBlend.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {

namespace {

// Used for colour and alpha factors alike: in the alpha slot, GL reads the alpha of a colour
// factor, so GL_SRC_COLOR there means source alpha. A value outside the listed cases falls out of
// the switch and becomes GL_ONE.
GLenum GlBlendFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DestAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DestColor:
            return GL_DST_COLOR;
        case BlendFactor::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        // The constant comes from glBlendColor, which ApplyBlend keeps equal to the bound blend
        // factor.
        case BlendFactor::BlendFactor:
            return GL_CONSTANT_COLOR;
        case BlendFactor::InvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

GLenum GlBlendOp(BlendOp op) {
    switch (op) {
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        // GL ignores the blend factors for minimum and maximum, so those set alongside have no
        // effect.
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
        case BlendOp::Add:
        default:
            return GL_FUNC_ADD;
    }
}

GLenum GlStencilOp(StencilOp op) {
    switch (op) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        // The Sat pair stops at the ends of the stencil range, while Incr and Decr below wrap: in
        // 8 bits, 255 plus one stays 255 here and becomes 0 there.
        case StencilOp::IncrSat:
            return GL_INCR;
        case StencilOp::DecrSat:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::Incr:
            return GL_INCR_WRAP;
        case StencilOp::Decr:
            return GL_DECR_WRAP;
        case StencilOp::Keep:
        default:
            return GL_KEEP;
    }
}

// Width, height and samples of a view's attachment.
struct AttachmentSize {
    uint32_t width, height, samples;
    bool operator==(const AttachmentSize& o) const {
        return width == o.width && height == o.height && samples == o.samples;
    }
};

// Measures the mip level the view selects, not the whole texture, so views of different mips of
// one texture compare as unequal. The view must have a texture, as it is read without a check.
AttachmentSize SizeOf(const View& view) {
    const Texture* t = view.GetTexture();
    const uint32_t mip = view.Desc().mipSlice;
    return {t->MipWidth(mip), t->MipHeight(mip), t->SampleCount()};
}

}  // namespace

// ---- state application ----

void DeviceContext::ApplyFramebuffer() {
    GLenum buffers[kRenderTargetSlots];
    bool any = false;
    gl_->targetsAlike = true;
    // The depth view, if there is one, is the yardstick for the colour views; otherwise the first
    // bound colour view is, and it matches itself. A 1024x768 depth target with a 512x512 colour
    // target makes targetsAlike false.
    const View* first = gl_->depthTarget;
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        RenderTargetView* view = gl_->targets[i];
        if (view) {
            first = first ? first : view;
            gl_->targetsAlike = gl_->targetsAlike && SizeOf(*view) == SizeOf(*first);
            glNamedFramebufferTexture(gl_->drawFramebuffer, GL_COLOR_ATTACHMENT0 + i,
                                      view->GetTexture()->GlName(), view->Desc().mipSlice);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
            any = true;
        } else {
            // The framebuffer object outlives the draw, so an empty slot must be detached or an
            // earlier target would stay attached.
            glNamedFramebufferTexture(gl_->drawFramebuffer, GL_COLOR_ATTACHMENT0 + i, 0, 0);
            // GL_NONE holds the place so that shader output i still reaches slot i: with only slot
            // 1 bound, the list is GL_NONE, GL_COLOR_ATTACHMENT1.
            buffers[i] = GL_NONE;
        }
    }
    if (gl_->depthTarget) {
        glNamedFramebufferTexture(gl_->drawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                                  gl_->depthTarget->GetTexture()->GlName(),
                                  gl_->depthTarget->Desc().mipSlice);
        any = true;
    } else {
        glNamedFramebufferTexture(gl_->drawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    }
    // Only the slots up to the last bound target: trailing empty slots cost the driver per draw.
    glNamedFramebufferDrawBuffers(gl_->drawFramebuffer, gl_->blendTargets, buffers);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->drawFramebuffer);
    gl_->drawable = any;
}

// Compares each wanted value with the shadow of the GL state and calls GL only on a difference, or
// for everything while the shadow is not valid. Differs also stores the new value, which is why
// the calls read their arguments from the shadow. No Apply method here sets valid, so that has to
// happen after they have run.
void DeviceContext::ApplyRasterizer() {
    static const RasterizerDesc kDefault;
    const RasterizerDesc& d = gl_->rasterizer ? gl_->rasterizer->Desc() : kDefault;
    GlShadow& sh = gl_->shadow;
    const bool v = sh.valid;
    if (Differs(v, sh.polygonMode, GLenum(d.fillMode == FillMode::Wireframe ? GL_LINE : GL_FILL))) {
        glPolygonMode(GL_FRONT_AND_BACK, sh.polygonMode);
    }
    if (Differs(v, sh.cull, d.cullMode != CullMode::None)) {
        SetCapability(GL_CULL_FACE, sh.cull);
    }
    // Which face is culled matters only while culling is on, so the test comes first and the
    // shadowed face is left alone otherwise.
    if (sh.cull && Differs(v, sh.cullFace, GLenum(d.cullMode == CullMode::Front ? GL_FRONT : GL_BACK))) {
        glCullFace(sh.cullFace);
    }
    // Front faces are clockwise unless the state says otherwise; the upper-left
    // origin keeps GL's notion of clockwise equal to the original's.
    if (Differs(v, sh.frontFace, GLenum(d.frontCounterClockwise ? GL_CCW : GL_CW))) {
        glFrontFace(sh.frontFace);
    }
    // The sense is inverted: GL clamps depth exactly when it does not clip it.
    if (Differs(v, sh.depthClamp, !d.depthClipEnable)) {
        SetCapability(GL_DEPTH_CLAMP, sh.depthClamp);
    }
    // GL has a separate switch for each polygon mode, so all three follow one shadow flag and the
    // bias also holds in wireframe.
    if (Differs(v, sh.polygonOffset, d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f)) {
        SetCapability(GL_POLYGON_OFFSET_FILL, sh.polygonOffset);
        SetCapability(GL_POLYGON_OFFSET_LINE, sh.polygonOffset);
        SetCapability(GL_POLYGON_OFFSET_POINT, sh.polygonOffset);
    }
    // The braced list evaluates both Differs calls before AnyDiffers runs. Joining them with ||
    // would skip the second after a hit and leave its shadow stale. A slope bias of 1.5 with a
    // depth bias of 2 gives glPolygonOffset(1.5, 2).
    if (sh.polygonOffset && AnyDiffers({Differs(v, sh.offsetFactor, d.slopeScaledDepthBias),
                                        Differs(v, sh.offsetUnits, static_cast<float>(d.depthBias))})) {
        glPolygonOffset(sh.offsetFactor, sh.offsetUnits);
    }
    if (Differs(v, sh.multisample, d.multisampleEnable)) {
        SetCapability(GL_MULTISAMPLE, sh.multisample);
    }
    if (Differs(v, sh.scissor, d.scissorEnable)) {
        SetCapability(GL_SCISSOR_TEST, sh.scissor);
    }
    if (sh.scissor) {
        for (uint32_t i = 0; i < 16; ++i) {
            // Slots past the bound count get a default rectangle instead of keeping one from an
            // earlier, longer list.
            const Rect r = i < gl_->scissorCount ? gl_->scissors[i] : Rect{};
            Rect& old = sh.scissorRects[i];
            if (!v || old.left != r.left || old.top != r.top || old.right != r.right ||
                old.bottom != r.bottom) {
                old = r;
                // The rectangle holds edges but GL takes a corner and a size: left 10, top 20,
                // right 110, bottom 70 becomes 100 by 50 at (10, 20). Inverted edges are clamped
                // to zero size, as GL rejects a negative one.
                glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left),
                                 std::max(0, r.bottom - r.top));
            }
        }
    }
}

// Blend switch, factors, equations and write mask are kept per target, for slots below
// blendTargets only; blend colour, alpha-to-coverage and sample mask are shared by all targets.
void DeviceContext::ApplyBlend() {
    static const BlendDesc kDefault;
    const BlendDesc& d = gl_->blend ? gl_->blend->Desc() : kDefault;
    GlShadow& sh = gl_->shadow;
    const bool v = sh.valid;
    for (GLuint i = 0; i < gl_->blendTargets; ++i) {
        // Without independent blending, entry 0 of the state governs every target.
        const RenderTargetBlendDesc& bound = d.renderTarget[d.independentBlendEnable ? i : 0];
        // Taken as a copy, so the transmittance variant never alters the bound state object, which
        // other draws may use without it.
        const RenderTargetBlendDesc rt = gl_->alphaTransmittance ? KeepingTransmittance(bound) : bound;
        GlShadow::Target& t = sh.targets[i];
        if (Differs(v, t.blend, rt.blendEnable)) {
            if (t.blend) {
                glEnablei(GL_BLEND, i);
            } else {
                glDisablei(GL_BLEND, i);
            }
        }
        // GL reads factors and equations only while blending is on, so they are not sent for a
        // target that has it off.
        if (rt.blendEnable) {
            if (AnyDiffers({Differs(v, t.src, GlBlendFactor(rt.srcBlend)),
                            Differs(v, t.dst, GlBlendFactor(rt.destBlend)),
                            Differs(v, t.srcAlpha, GlBlendFactor(rt.srcBlendAlpha)),
                            Differs(v, t.dstAlpha, GlBlendFactor(rt.destBlendAlpha))})) {
                glBlendFuncSeparatei(i, t.src, t.dst, t.srcAlpha, t.dstAlpha);
            }
            if (AnyDiffers({Differs(v, t.op, GlBlendOp(rt.blendOp)), Differs(v, t.opAlpha, GlBlendOp(rt.blendOpAlpha))})) {
                glBlendEquationSeparatei(i, t.op, t.opAlpha);
            }
        }
        // Outside the blend test because GL applies the write mask whether or not blending is on.
        if (Differs(v, t.mask, rt.renderTargetWriteMask)) {
            const uint8_t m = t.mask;
            glColorMaski(i, (m & ColorWrite::Red) != 0, (m & ColorWrite::Green) != 0,
                         (m & ColorWrite::Blue) != 0, (m & ColorWrite::Alpha) != 0);
        }
    }
    if (!v || std::memcmp(sh.blendColour, gl_->blendFactor, sizeof sh.blendColour) != 0) {
        std::memcpy(sh.blendColour, gl_->blendFactor, sizeof sh.blendColour);
        glBlendColor(sh.blendColour[0], sh.blendColour[1], sh.blendColour[2], sh.blendColour[3]);
    }
    if (Differs(v, sh.alphaToCoverage, d.alphaToCoverageEnable)) {
        SetCapability(GL_SAMPLE_ALPHA_TO_COVERAGE, sh.alphaToCoverage);
    }
    // An all-ones mask drops no sample, so the GL mask is switched off for it and its value is not
    // sent.
    if (Differs(v, sh.sampleMaskOn, gl_->sampleMask != 0xFFFFFFFFu)) {
        SetCapability(GL_SAMPLE_MASK, sh.sampleMaskOn);
    }
    if (sh.sampleMaskOn && Differs(v, sh.sampleMask, gl_->sampleMask)) {
        glSampleMaski(0, sh.sampleMask);
    }
}

void DeviceContext::ApplyDepthStencil() {
    static const DepthStencilDesc kDefault;
    const DepthStencilDesc& d = gl_->depthStencil ? gl_->depthStencil->Desc() : kDefault;
    GlShadow& sh = gl_->shadow;
    const bool v = sh.valid;
    if (Differs(v, sh.depthTest, d.depthEnable)) {
        SetCapability(GL_DEPTH_TEST, sh.depthTest);
    }
    if (d.depthEnable && Differs(v, sh.depthFunc, GlComparison(d.depthFunc))) {
        glDepthFunc(sh.depthFunc);
    }
    // Without the depth test the original writes no depth either.
    if (Differs(v, sh.depthMask, d.depthEnable && d.depthWriteMask == DepthWriteMask::All)) {
        glDepthMask(sh.depthMask ? GL_TRUE : GL_FALSE);
    }
    if (Differs(v, sh.stencil, d.stencilEnable)) {
        SetCapability(GL_STENCIL_TEST, sh.stencil);
    }
    // With the test off GL neither compares nor writes stencil in a draw, so the rest is left
    // until a state enables it.
    if (!d.stencilEnable) {
        return;
    }
    const DepthStencilOpDesc* faces[2] = {&d.frontFace, &d.backFace};
    const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
    // Both are worked out once, before the loop: Differs stores the new value, so asking again for
    // the back face would report no change and leave that face with the old reference or mask. The
    // reference is cut to 8 bits, so 0x1FF becomes 0xFF.
    const bool refChanged = Differs(v, sh.stencilRef, gl_->stencilRef & 0xFFu);
    const bool readChanged = Differs(v, sh.stencilReadMask, d.stencilReadMask);
    for (int f = 0; f < 2; ++f) {
        // Differs stands first so that it always runs and stores the function, even when the
        // reference or mask alone would force the call.
        if (Differs(v, sh.stencilFunc[f], GlComparison(faces[f]->stencilFunc)) || refChanged || readChanged) {
            glStencilFuncSeparate(glFaces[f], sh.stencilFunc[f], sh.stencilRef, sh.stencilReadMask);
        }
        // In the argument order of glStencilOpSeparate: stencil fails, depth fails, both pass.
        const GLenum ops[3] = {GlStencilOp(faces[f]->stencilFailOp),
                               GlStencilOp(faces[f]->stencilDepthFailOp),
                               GlStencilOp(faces[f]->stencilPassOp)};
        if (!v || std::memcmp(sh.stencilOps[f], ops, sizeof ops) != 0) {
            std::memcpy(sh.stencilOps[f], ops, sizeof ops);
            glStencilOpSeparate(glFaces[f], ops[0], ops[1], ops[2]);
        }
    }
    if (Differs(v, sh.stencilWriteMask, d.stencilWriteMask)) {
        glStencilMask(sh.stencilWriteMask);
    }
}

// Vertex and index buffer bindings belong to the vertex array object in GL, and each layout brings
// its own. They are therefore written again at each draw, with no shadow, since another layout's
// array may hold older buffers.
void DeviceContext::ApplyVertexInput() {
    GLuint vao = gl_->layout ? gl_->layout->GlVertexArray() : gl_->emptyVertexArray;
    glBindVertexArray(vao);
    if (gl_->layout) {
        uint32_t slots = 0;
        for (const InputLayout::Attribute& a : gl_->layout->Attributes()) {
            // Several attributes may share a slot, so a bit mask collects each slot once:
            // attributes in slots 0, 0 and 2 give binary 101, and two bindings are written.
            slots |= 1u << a.slot;
        }
        for (uint32_t s = 0; s < kVertexBufferSlots; ++s) {
            if (!(slots & (1u << s))) {
                continue;
            }
            const ContextGl::VertexBinding& b = gl_->vertexBuffers[s];
            GLuint name = b.buffer ? b.buffer->GlName() : 0;
            glVertexArrayVertexBuffer(vao, s, name, name ? b.offset : 0, name ? b.stride : 16);
        }
    }
    glVertexArrayElementBuffer(vao, gl_->indexBuffer ? gl_->indexBuffer->GlName() : 0);
}

// Binds what the pixel shader's texture and sampler pairs need. GL joins a texture and a sampler
// in one unit, so the unit number is the texture slot and the paired sampler is bound to it too.
void DeviceContext::ApplyTextures() {
    if (!gl_->pixelShader) {
        return;
    }
    for (const ShaderSamplerPair& pair : gl_->pixelShader->SamplerPairs()) {
        const uint32_t unit = pair.textureSlot;
        if (unit >= kTextureUnits) {
            continue;
        }
        ShaderResourceView* view = gl_->psViews[unit];
        GLuint texture;
        uint64_t textureId;
        if (view) {
            // The cache compares uids rather than GL names, because GL may give a deleted
            // texture's name to a new one.
            texture = view->GetTexture()->GlName();
            textureId = view->GetTexture()->Uid();
        } else {
            // A null slot reads zeros, as the original does.
            int which = pair.dimension == ViewDimension::Texture1D     ? 0
                        : pair.dimension == ViewDimension::Texture3D   ? 2
                        : pair.dimension == ViewDimension::TextureCube ? 3
                                                                       : 1;
            texture = gl_->nullTextures[which];
            textureId = 1 + which;  // below every real uid's range is not needed: tagged by the high bit
            textureId |= 1ull << 63;
        }
        SamplerState* sampler = gl_->psSamplers[pair.samplerSlot];
        GLuint samplerName = sampler ? sampler->GlName() : gl_->defaultSampler;
        // The default sampler has only the high bit set and the blank one below has bit 0 as well,
        // so a switch between them is noticed. Texture ids live in a separate field and cannot be
        // confused with these.
        uint64_t samplerId = sampler ? sampler->Uid() : (1ull << 63);
        if (!view && (!sampler || sampler->ReadsZerosFromBlank())) {
            samplerName = gl_->blankSampler;
            samplerId = (1ull << 63) | 1;
        }
        // This cache persists between draws and does not look at shadow.valid, so code that binds
        // these units elsewhere must keep it in step.
        ContextGl::Unit& cached = gl_->units[unit];
        if (cached.texture != textureId) {
            glBindTextureUnit(unit, texture);
            cached.texture = textureId;
        }
        if (cached.sampler != samplerId) {
            glBindSampler(unit, samplerName);
            cached.sampler = samplerId;
        }
    }
}

// Uniform values stay with the GL program, so each slot remembers the buffer version its program
// last received and only newer contents are sent. A slot with no buffer, location or CPU data is
// skipped and the program keeps its old values.
void DeviceContext::ApplyConstants(Shader* shader, Buffer* const* buffers) {
    const GLuint program = shader->GlProgram();
    for (ShaderConstantSlot& slot : shader->ConstantSlots()) {
        Buffer* buffer = buffers[slot.slot];
        if (!buffer || slot.location < 0 || !buffer->CpuData()) {
            continue;
        }
        // Only the version is compared, not the buffer, so this relies on two buffers never
        // sharing a version.
        if (slot.uploaded == buffer->Version()) {
            continue;
        }
        // A register is 16 bytes and only whole ones count: a 100-byte buffer offers 6, even if
        // the shader uses more.
        const uint32_t registers = std::min(slot.liveCount, buffer->Desc().byteWidth / 16);
        uint32_t first = 0;
        uint32_t end = registers;
        // Contents that differ from what this program holds only in a range: send those registers.
        if (slot.contiguous && slot.uploaded != 0 && slot.uploaded == buffer->RangeBase()) {
            // Rounded outwards to whole registers: bytes 20 to 40 give first = 1 and end = 3, so
            // registers 1 and 2 go out. Clamping both ends makes a range beyond the live registers
            // empty.
            first = std::min(buffer->RangeBegin() / 16, registers);
            end = std::min((buffer->RangeEnd() + 15) / 16, registers);
        }
        if (end > first) {
            glProgramUniform4fv(program, slot.location + GLint(first), GLsizei(end - first),
                                reinterpret_cast<const float*>(buffer->CpuData() + size_t(first) * 16));
            constantRegistersSent_ += end - first;
        }
        // Recorded even when nothing was sent, as the change then lay outside the registers this
        // program uses.
        slot.uploaded = buffer->Version();
        buffer->SealRange();
    }
}

}  // namespace Gpu
}  // namespace Tovra
