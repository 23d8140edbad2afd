/*
 * Collects pipeline bindings and turns them into GL state as late as possible. Setters store the
 * binding with a reference and mark a dirty bit; PrepareDraw applies the marked groups just before
 * a draw and skips the draw if it could not work. Clears act on GL at once and mark the groups
 * whose state they disturbed. Draws and clears both begin with TakeStateOwnership, which forgets
 * all assumptions if another user had the GL context. A texture is kept from being a target and a
 * pixel shader input at once, from both the target and the view side.
 */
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
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {

namespace {

// GL_INVALID_ENUM stands for no usable topology, and PrepareDraw refuses to draw with it. Zero
// could not serve, because GL_POINTS is 0.
GLenum GlTopology(PrimitiveTopology topology) {
    switch (topology) {
        case PrimitiveTopology::PointList:
            return GL_POINTS;
        case PrimitiveTopology::LineList:
            return GL_LINES;
        case PrimitiveTopology::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveTopology::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveTopology::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        default:
            return GL_INVALID_ENUM;
    }
}

}  // namespace

// Works on objects by name throughout and binds nothing, so the GL state another context has
// recorded in its shadow stays true. This context's own state is set later, when it takes
// ownership.
DeviceContext::DeviceContext(Device* device) : DeviceChild(device, "DeviceContext"), gl_(new ContextGl) {
    GlRuntime::EnsureCurrent();
    glCreateFramebuffers(1, &gl_->drawFramebuffer);
    glCreateFramebuffers(1, &gl_->colourClearFramebuffer);
    glCreateFramebuffers(1, &gl_->depthClearFramebuffer);
    glCreateProgramPipelines(1, &gl_->pipeline);
    glCreateVertexArrays(1, &gl_->emptyVertexArray);
    // Room for the largest upload, six cube faces of one RGBA texel: 6 * 4 = 24 bytes. The other
    // textures read only the first 4.
    const uint8_t zero[6 * 4] = {};
    // The order has to match nullTextures and the index tests in the loop: 0 is 1D, 1 is 2D, 2 is
    // 3D and 3 the cube.
    const GLenum targets[4] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
    for (int i = 0; i < 4; ++i) {
        glCreateTextures(targets[i], 1, &gl_->nullTextures[i]);
        GLuint t = gl_->nullTextures[i];
        if (i == 0) {
            glTextureStorage1D(t, 1, GL_RGBA8, 1);
            glTextureSubImage1D(t, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
        } else if (i == 2) {
            glTextureStorage3D(t, 1, GL_RGBA8, 1, 1, 1);
            glTextureSubImage3D(t, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
        } else {
            glTextureStorage2D(t, 1, GL_RGBA8, 1, 1);
            if (i == 1) {
                glTextureSubImage2D(t, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
            } else {
                // The 2D storage call has already allocated all six faces; uploads by texture name
                // address them as layers, hence the 3D call with a depth of 6.
                glTextureSubImage3D(t, 0, 0, 0, 0, 1, 1, 6, GL_RGBA, GL_UNSIGNED_BYTE, zero);
            }
        }
    }
    // With no sampler bound the original samples linearly with clamped addressing.
    glCreateSamplers(1, &gl_->defaultSampler);
    glSamplerParameteri(gl_->defaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(gl_->defaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(gl_->defaultSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_->defaultSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_->defaultSampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // An empty slot reads zeros whatever the filter, and the rasteriser samples a
    // point much faster than a filtered or anisotropic footprint.
    glCreateSamplers(1, &gl_->blankSampler);
    glSamplerParameteri(gl_->blankSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_->blankSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(gl_->blankSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_->blankSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gl_->blankSampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// Bindings go first, because each one holds a reference that would otherwise never be released.
DeviceContext::~DeviceContext() {
    ClearState();
    // Ownership is compared by address. A later context allocated at the same place would take
    // itself for the owner and rely on state it never set.
    if (GlRuntime::StateOwner() == this) {
        GlRuntime::StateOwner() = nullptr;
    }
    GlRuntime::EnsureCurrent();
    glDeleteFramebuffers(1, &gl_->drawFramebuffer);
    glDeleteFramebuffers(1, &gl_->colourClearFramebuffer);
    glDeleteFramebuffers(1, &gl_->depthClearFramebuffer);
    glDeleteProgramPipelines(1, &gl_->pipeline);
    glDeleteVertexArrays(1, &gl_->emptyVertexArray);
    glDeleteTextures(4, gl_->nullTextures);
    glDeleteSamplers(1, &gl_->defaultSampler);
    glDeleteSamplers(1, &gl_->blankSampler);
    delete gl_;
    // The device has only a plain pointer to this context, and it must be dropped while the device
    // can still be reached.
    GetDeviceBorrowed()->ForgetContext(this);
}

// Does nothing while this context stays the owner, so calling it before each draw and clear is
// cheap. On a change of owner, everything remembered about GL is thrown away and the next draw
// sets it all again.
void DeviceContext::TakeStateOwnership() {
    DeviceContext*& owner = GlRuntime::StateOwner();
    if (owner != this) {
        owner = this;
        gl_->dirty = kAll;
        gl_->shadow.valid = false;  // another user may have changed any GL state
        // All ones means unknown. Zero would not do, because PrepareDraw uses 0 for having no
        // pixel shader and would then skip the call that unbinds a foreign one.
        gl_->vertexProgram = gl_->pixelProgram = ~0ull;
        for (ContextGl::Unit& unit : gl_->units) {
            unit = ContextGl::Unit{~0ull, ~0ull};
        }
        // These two are set only here and have no dirty bit, so whoever changes them must also
        // take the ownership. GL takes flat-shaded values from the last vertex unless told
        // otherwise.
        glBindProgramPipeline(gl_->pipeline);
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
}

// ---- input assembler ----

void DeviceContext::IASetInputLayout(InputLayout* layout) {
    if (gl_->layout != layout) {
        Assign(gl_->layout, layout);
        gl_->dirty |= kVertexInput;
    }
}

void DeviceContext::IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers,
                                       const uint32_t* strides, const uint32_t* offsets) {
    // What is bound already is not bound again: every draw sets its input.
    bool changed = false;
    // A null array unbinds, with missing strides and offsets read as 0. Slots past the last one
    // are dropped without an error.
    for (uint32_t i = 0; i < count && startSlot + i < kVertexBufferSlots; ++i) {
        ContextGl::VertexBinding& binding = gl_->vertexBuffers[startSlot + i];
        Buffer* buffer = buffers ? buffers[i] : nullptr;
        const uint32_t stride = strides ? strides[i] : 0;
        const uint32_t offset = offsets ? offsets[i] : 0;
        if (binding.buffer == buffer && binding.stride == stride && binding.offset == offset) {
            continue;
        }
        Assign(binding.buffer, buffer);
        binding.stride = stride;
        binding.offset = offset;
        changed = true;
    }
    if (changed) {
        gl_->dirty |= kVertexInput;
    }
}

void DeviceContext::IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset) {
    if (gl_->indexBuffer == buffer && gl_->indexFormat == format && gl_->indexOffset == offset) {
        return;
    }
    Assign(gl_->indexBuffer, buffer);
    gl_->indexFormat = format;
    gl_->indexOffset = offset;
    gl_->dirty |= kVertexInput;
}

// Needs no dirty bit, as each draw passes the topology to GL itself.
void DeviceContext::IASetPrimitiveTopology(PrimitiveTopology topology) {
    gl_->topology = topology;
}

// ---- shader stages ----

void DeviceContext::VSSetShader(VertexShader* shader) {
    if (gl_->vertexShader != shader) {
        Assign(gl_->vertexShader, shader);
        gl_->dirty |= kProgram;
    }
}

void DeviceContext::PSSetShader(PixelShader* shader) {
    if (gl_->pixelShader != shader) {
        Assign(gl_->pixelShader, shader);
        // The textures are marked as well, so that ApplyTextures runs again for the new pixel
        // shader. A new vertex shader does not need this.
        gl_->dirty |= kProgram | kTextures;
    }
}

// The caller receives a reference of its own and has to release it; with no shader bound it gets
// null.
void DeviceContext::VSGetShader(VertexShader** shader) const {
    if (!shader) {
        return;
    }
    *shader = gl_->vertexShader;
    if (*shader) {
        (*shader)->AddRef();
    }
}

void DeviceContext::PSGetShader(PixelShader** shader) const {
    if (!shader) {
        return;
    }
    *shader = gl_->pixelShader;
    if (*shader) {
        (*shader)->AddRef();
    }
}

// Marks nothing dirty, because PrepareDraw runs ApplyConstants on every draw. The same holds for
// the pixel stage.
void DeviceContext::VSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers) {
    for (uint32_t i = 0; i < count && startSlot + i < kConstantBufferSlots; ++i) {
        Assign(gl_->vsConstants[startSlot + i], buffers ? buffers[i] : nullptr);
    }
}

void DeviceContext::PSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers) {
    for (uint32_t i = 0; i < count && startSlot + i < kConstantBufferSlots; ++i) {
        Assign(gl_->psConstants[startSlot + i], buffers ? buffers[i] : nullptr);
    }
}

// The quick test compares the whole range of pointers at once. It checks startSlot before
// subtracting it, or the unsigned difference would wrap. Everything else, such as a null array or
// a range past the last slot, goes through the loop.
void DeviceContext::PSSetShaderResources(uint32_t startSlot, uint32_t count,
                                         ShaderResourceView* const* views) {
    // Views bound already are never targets (binding a target unbinds its views): a draw that
    // binds the same views again, as most do, changes nothing.
    if (views && startSlot < kShaderResourceSlots && count <= kShaderResourceSlots - startSlot &&
        std::memcmp(&gl_->psViews[startSlot], views, count * sizeof *views) == 0) {
        return;
    }
    bool changed = false;
    for (uint32_t i = 0; i < count && startSlot + i < kShaderResourceSlots; ++i) {
        ShaderResourceView* view = views ? views[i] : nullptr;
        if (gl_->psViews[startSlot + i] == view) {
            continue;
        }
        if (view) {
            // A texture that is being rendered to cannot be read at the same time.
            const Texture* texture = view->GetTexture();
            // Textures are compared, not views, so a view of another mip level of a bound target
            // is refused too.
            bool target = gl_->depthTarget && gl_->depthTarget->GetTexture() == texture;
            for (RenderTargetView* rtv : gl_->targets) {
                target = target || (rtv && rtv->GetTexture() == texture);
            }
            if (target) {
                // The slot ends up empty instead of keeping its former view. The comparison below
                // then marks the textures only if something had been bound there.
                view = nullptr;
            }
        }
        if (gl_->psViews[startSlot + i] != view) {
            Assign(gl_->psViews[startSlot + i], view);
            changed = true;
        }
    }
    if (changed) {
        gl_->dirty |= kTextures;
    }
}

// Fills all count entries, so the array must have room for them; slots out of range give null.
// Each view returned carries a reference the caller has to release.
void DeviceContext::PSGetShaderResources(uint32_t startSlot, uint32_t count,
                                         ShaderResourceView** views) const {
    for (uint32_t i = 0; i < count; ++i) {
        ShaderResourceView* view =
            startSlot + i < kShaderResourceSlots ? gl_->psViews[startSlot + i] : nullptr;
        if (view) {
            view->AddRef();
        }
        views[i] = view;
    }
}

void DeviceContext::PSGetSamplers(uint32_t startSlot, uint32_t count, SamplerState** samplers) const {
    for (uint32_t i = 0; i < count; ++i) {
        SamplerState* sampler = startSlot + i < kSamplerSlots ? gl_->psSamplers[startSlot + i] : nullptr;
        if (sampler) {
            sampler->AddRef();
        }
        samplers[i] = sampler;
    }
}

void DeviceContext::PSSetSamplers(uint32_t startSlot, uint32_t count, SamplerState* const* samplers) {
    bool changed = false;
    for (uint32_t i = 0; i < count && startSlot + i < kSamplerSlots; ++i) {
        SamplerState* sampler = samplers ? samplers[i] : nullptr;
        if (gl_->psSamplers[startSlot + i] != sampler) {
            Assign(gl_->psSamplers[startSlot + i], sampler);
            changed = true;
        }
    }
    if (changed) {
        gl_->dirty |= kTextures;
    }
}

// ---- rasterizer ----

void DeviceContext::RSSetState(RasterizerState* state) {
    // A bound state holds a reference, so the same pointer is the same description.
    if (gl_->rasterizer == state) {
        return;
    }
    Assign(gl_->rasterizer, state);
    gl_->dirty |= kRasterizer;
}

// Keeps at most 16, the size of the array. There is no comparison with the old values, so each
// call marks the viewports dirty. A count of 0 is allowed, and then viewports is not read.
void DeviceContext::RSSetViewports(uint32_t count, const Viewport* viewports) {
    gl_->viewportCount = std::min<uint32_t>(count, 16);
    for (uint32_t i = 0; i < gl_->viewportCount; ++i) {
        gl_->viewports[i] = viewports[i];
    }
    gl_->dirty |= kViewport;
}

// On entry count is the room in the array, on return the number bound. With room for 1 and 3
// bound, one is copied and count becomes 3. A null array asks for the number alone.
void DeviceContext::RSGetViewports(uint32_t* count, Viewport* viewports) const {
    if (!count) {
        return;
    }
    if (viewports) {
        for (uint32_t i = 0; i < std::min(*count, gl_->viewportCount); ++i) {
            viewports[i] = gl_->viewports[i];
        }
    }
    *count = gl_->viewportCount;
}

// Shares the rasterizer bit, so a clear that changed the scissor gets the rectangles applied again
// by the same mark.
void DeviceContext::RSSetScissorRects(uint32_t count, const Rect* rects) {
    gl_->scissorCount = std::min<uint32_t>(count, 16);
    for (uint32_t i = 0; i < gl_->scissorCount; ++i) {
        gl_->scissors[i] = rects[i];
    }
    gl_->dirty |= kRasterizer;
}

// ---- output merger ----

void DeviceContext::UnbindShaderResourcesOf(const Texture* texture) {
    for (ShaderResourceView*& view : gl_->psViews) {
        if (view && view->GetTexture() == texture) {
            // The loop variable refers to the slot itself, so this empties it. The cast is needed
            // because a bare nullptr would not match the template's pointer type.
            Assign(view, static_cast<ShaderResourceView*>(nullptr));
            gl_->dirty |= kTextures;
        }
    }
}

// Replaces the whole set: slots from count onwards are unbound, as is the depth target when
// depthView is null.
void DeviceContext::OMSetRenderTargets(uint32_t count, RenderTargetView* const* views,
                                       DepthStencilView* depthView) {
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        RenderTargetView* view = (views && i < count) ? views[i] : nullptr;
        Assign(gl_->targets[i], view);
        if (view) {
            // The counterpart of the check in PSSetShaderResources. The target wins here, and a
            // texture still bound for reading loses its slots.
            UnbindShaderResourcesOf(view->GetTexture());
        }
    }
    Assign(gl_->depthTarget, depthView);
    if (depthView) {
        UnbindShaderResourcesOf(depthView->GetTexture());
    }
    // One more than the highest bound slot, and at least 1. Targets in slots 0 and 2 give 3, so
    // the gap at slot 1 is included. Blend state is marked only when this number changes.
    uint32_t blendTargets = 1;
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (gl_->targets[i]) {
            blendTargets = i + 1;
        }
    }
    if (blendTargets != gl_->blendTargets) {
        gl_->blendTargets = blendTargets;
        gl_->dirty |= kBlend;
    }
    gl_->dirty |= kFramebuffer;
}

// Either pointer may be null to leave that part out. Entries past the last slot are set to null,
// and the views handed out each carry a reference for the caller.
void DeviceContext::OMGetRenderTargets(uint32_t count, RenderTargetView** views,
                                       DepthStencilView** depthView) const {
    if (views) {
        for (uint32_t i = 0; i < count; ++i) {
            RenderTargetView* view = i < kRenderTargetSlots ? gl_->targets[i] : nullptr;
            if (view) {
                view->AddRef();
            }
            views[i] = view;
        }
    }
    if (depthView) {
        if (gl_->depthTarget) {
            gl_->depthTarget->AddRef();
        }
        *depthView = gl_->depthTarget;
    }
}

// A null factor means 1 in all four channels. The loop may store the factors before it knows the
// outcome, since an early return happens only if every stored value was equal already.
void DeviceContext::OMSetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask) {
    bool same = gl_->blend == state && gl_->sampleMask == sampleMask;
    for (int i = 0; i < 4; ++i) {
        const float factor = blendFactor ? blendFactor[i] : 1.0f;
        same = same && gl_->blendFactor[i] == factor;
        gl_->blendFactor[i] = factor;
    }
    if (same) {
        return;
    }
    Assign(gl_->blend, state);
    gl_->sampleMask = sampleMask;
    gl_->dirty |= kBlend;
}

void DeviceContext::OMSetAlphaTransmittance(bool on) {
    if (gl_->alphaTransmittance == on) {
        return;
    }
    gl_->alphaTransmittance = on;
    gl_->dirty |= kBlend;
}

void DeviceContext::OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef) {
    if (gl_->depthStencil == state && gl_->stencilRef == stencilRef) {
        return;
    }
    Assign(gl_->depthStencil, state);
    gl_->stencilRef = stencilRef;
    gl_->dirty |= kDepthStencil;
}

// ---- clears ----

bool DeviceContext::BindDrawFramebufferFor(bool boundView) {
    // Tells whether a clear may go through the draw framebuffer. A waiting framebuffer change is
    // applied first, since otherwise the clear would hit the attachments of the previous targets.
    // Only that one bit is cleared; the rest waits for a draw.
    if (!boundView) {
        return false;
    }
    if (gl_->dirty & kFramebuffer) {
        ApplyFramebuffer();
        gl_->dirty &= ~kFramebuffer;
    }
    // Targets of other sizes would limit the clear to the area they share.
    return gl_->targetsAlike;
}

// Gives the slot, which is also the draw buffer index for the clear, or -1 if the view is not
// bound or the targets differ in size or sample count. Views are compared by pointer, so a second
// view of a bound texture counts as not bound.
int32_t DeviceContext::BoundTargetSlot(const RenderTargetView* view) {
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (gl_->targets[i] == view) {
            return BindDrawFramebufferFor(true) ? GLint(i) : -1;
        }
    }
    return -1;
}

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const float color[4]) {
    ClearColourOf(view, color, nullptr);
}

void DeviceContext::ClearView(RenderTargetView* view, const float color[4], const Rect& rect) {
    // An empty or inverted rectangle clears nothing; its negative width or height would be an
    // error in glScissorIndexed.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    ClearColourOf(view, color, &rect);
}

// Clears the whole view, or only the given rectangle if there is one.
void DeviceContext::ClearColourOf(RenderTargetView* view, const float color[4], const Rect* rect) {
    if (!view || !color) {
        return;
    }
    // Comes before the shadow is read, because after a change of owner the shadow no longer
    // describes GL.
    TakeStateOwnership();
    // A bound target is cleared in the draw framebuffer: the driver binds any other framebuffer for
    // the clear and back, which ends its batch of draws and clears the whole target on its own
    // instead of with the next draws.
    const GLint bound = BoundTargetSlot(view);
    GLuint framebuffer = gl_->drawFramebuffer;
    GLint drawBuffer = bound;
    // The separate framebuffer has the view as its only attachment, hence draw buffer 0, whatever
    // slot the view may have had.
    if (bound < 0) {
        framebuffer = gl_->colourClearFramebuffer;
        drawBuffer = 0;
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, view->GetTexture()->GlName(),
                                  view->Desc().mipSlice);
    }
    // Clears ignore write masks and the scissor: force both open, re-apply state at the next draw.
    GlShadow& sh = gl_->shadow;
    // GL applies the colour mask to clears, per draw buffer index and not per framebuffer. The
    // fallback path therefore has to open index 0 as well. The mask 15 has all four channel bits
    // set.
    if (!sh.valid || sh.targets[drawBuffer].mask != 15) {
        glColorMaski(GLuint(drawBuffer), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        sh.targets[drawBuffer].mask = 15;
    }
    if (rect) {
        // The viewport's origin maps unchanged, so the rectangle does too.
        glEnable(GL_SCISSOR_TEST);
        // GL wants a size instead of the far edges: left 10 and right 50 become a width of 40.
        // Index 0 is the rectangle that cuts clears.
        glScissorIndexed(0, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        sh.scissorRects[0] = *rect;
        sh.scissor = true;
    } else if (!sh.valid || sh.scissor) {
        glDisable(GL_SCISSOR_TEST);
        sh.scissor = false;
    }
    glClearNamedFramebufferfv(framebuffer, GL_COLOR, drawBuffer, color);
    // Detached straight away, because GL keeps the storage of a deleted texture for as long as an
    // unbound framebuffer still refers to it.
    if (bound < 0) {
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    }
    // The bound states may want another mask or scissor than the clear left behind. The shadow was
    // kept up to date, so the next draw can reissue only what differs.
    gl_->dirty |= kBlend | kRasterizer;
}

// Without the depth or the stencil flag the call does nothing. A view that is not the bound depth
// target goes through a framebuffer of its own, attached for this clear only.
void DeviceContext::ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth,
                                          uint8_t stencil) {
    if (!view || !(clearFlags & (ClearFlag::Depth | ClearFlag::Stencil))) {
        return;
    }
    TakeStateOwnership();
    // The bound depth target is cleared in the draw framebuffer (see ClearRenderTargetView).
    const bool bound = BindDrawFramebufferFor(gl_->depthTarget == view);
    const GLuint framebuffer = bound ? gl_->drawFramebuffer : gl_->depthClearFramebuffer;
    if (!bound) {
        glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, view->GetTexture()->GlName(),
                                  view->Desc().mipSlice);
    }
    // GL applies the depth mask, the stencil mask and the scissor to clears, so a bound state that
    // blocks writes would leave the old contents in place. Both masks are opened even if only one
    // part is cleared.
    GlShadow& sh = gl_->shadow;
    if (!sh.valid || !sh.depthMask) {
        glDepthMask(GL_TRUE);
        sh.depthMask = true;
    }
    if (!sh.valid || sh.stencilWriteMask != 0xFF) {
        glStencilMask(0xFF);
        sh.stencilWriteMask = 0xFF;
    }
    if (!sh.valid || sh.scissor) {
        glDisable(GL_SCISSOR_TEST);
        sh.scissor = false;
    }
    // Depth and stencil share one attachment, so clearing both takes a single call.
    const bool both = (clearFlags & ClearFlag::Depth) && (clearFlags & ClearFlag::Stencil);
    if (both) {
        glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, depth, stencil);
    } else if (clearFlags & ClearFlag::Depth) {
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &depth);
    } else {
        // The integer form of the clear reads a GLint, so the 8-bit value is widened first.
        GLint value = stencil;
        glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &value);
    }
    if (!bound) {
        glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    }
    gl_->dirty |= kDepthStencil | kRasterizer;
}

// Brings GL in line with the bindings and tells whether the draw may go ahead. When it says no,
// only the framebuffer has been applied; the other dirty bits stay for the next draw. Callers must
// not issue a GL draw after false.
bool DeviceContext::PrepareDraw() {
    TakeStateOwnership();
    uint32_t& dirty = gl_->dirty;
    // Comes first, because the test below reads whether the framebuffer is drawable.
    if (dirty & kFramebuffer) {
        ApplyFramebuffer();
    }
    // A missing pixel shader is no reason to stop, as a depth-only pass has none.
    if (!gl_->vertexShader || !gl_->drawable || GlTopology(gl_->topology) == GL_INVALID_ENUM) {
        dirty &= ~kFramebuffer;
        return false;
    }
    if (dirty & kViewport) {
        // With no viewport bound, GL would go on using an old one. An empty viewport makes sure
        // that nothing is rasterised.
        if (gl_->viewportCount == 0) {
            glViewportIndexedf(0, 0, 0, 0, 0);
        }
        for (uint32_t i = 0; i < gl_->viewportCount; ++i) {
            const Viewport& v = gl_->viewports[i];
            glViewportIndexedf(i, v.topLeftX, v.topLeftY, v.width, v.height);
            glDepthRangeIndexed(i, v.minDepth, v.maxDepth);
        }
    }
    if (dirty & kRasterizer) {
        ApplyRasterizer();
    }
    if (dirty & kBlend) {
        ApplyBlend();
    }
    if (dirty & kDepthStencil) {
        ApplyDepthStencil();
    }
    if (dirty & kVertexInput) {
        ApplyVertexInput();
    }
    if (dirty & kProgram) {
        // Changing one shader leaves the other stage alone, since each is compared with what the
        // pipeline object last received. For the pixel stage 0 means none, and program 0 then
        // empties that stage.
        const uint64_t vs = gl_->vertexShader->Uid();
        const uint64_t ps = gl_->pixelShader ? gl_->pixelShader->Uid() : 0;
        if (vs != gl_->vertexProgram) {
            glUseProgramStages(gl_->pipeline, GL_VERTEX_SHADER_BIT, gl_->vertexShader->GlProgram());
            gl_->vertexProgram = vs;
        }
        if (ps != gl_->pixelProgram) {
            glUseProgramStages(gl_->pipeline, GL_FRAGMENT_SHADER_BIT,
                               gl_->pixelShader ? gl_->pixelShader->GlProgram() : 0);
            gl_->pixelProgram = ps;
        }
    }
    if (dirty & kTextures) {
        ApplyTextures();
    }
    // The shadow counts as valid only after one draw has applied all three groups it covers, with
    // bits 4 + 8 + 16 = 28. Fewer would leave some of its fields at values GL never received. A
    // change of owner marks everything, so the first successful draw after it gets here.
    if ((dirty & (kRasterizer | kBlend | kDepthStencil)) == (kRasterizer | kBlend | kDepthStencil)) {
        gl_->shadow.valid = true;
    }
    dirty = 0;
    // Runs on every draw, outside the dirty bits, because a bound buffer can change its contents
    // without being bound again.
    ApplyConstants(gl_->vertexShader, gl_->vsConstants);
    if (gl_->pixelShader) {
        ApplyConstants(gl_->pixelShader, gl_->psConstants);
    }
    return true;
}

// An empty draw returns before PrepareDraw, so its pending state waits for the next one.
// drawCount_ and the observer see only draws that were really issued.
void DeviceContext::Draw(uint32_t vertexCount, uint32_t startVertex) {
    if (vertexCount == 0 || !PrepareDraw()) {
        return;
    }
    glDrawArrays(GlTopology(gl_->topology), startVertex, vertexCount);
    ++drawCount_;
    if (drawObserver_) {
        DrawObserver::Draw draw;
        draw.mode = GlTopology(gl_->topology);
        draw.count = vertexCount;
        draw.first = static_cast<int32_t>(startVertex);
        TellDrawObserver(draw);
    }
}

void DeviceContext::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    // Constant and staging buffers are kept in host memory and have no GL buffer from which the
    // indices could be read.
    if (indexCount == 0 || !gl_->indexBuffer || gl_->indexBuffer->IsCpuOnly() || !PrepareDraw()) {
        return;
    }
    // Any format other than R32Uint is read as 16-bit indices.
    const bool wide = gl_->indexFormat == Format::R32Uint;
    // A byte offset into the index buffer, which GL takes in the form of a pointer. With
    // indexOffset 64 and startIndex 6 it is 64 + 6 * 2 = 76 for 16-bit indices and 88 for 32-bit
    // ones. Widening startIndex first keeps the product from overflowing 32 bits on 64-bit builds.
    const uintptr_t offset = gl_->indexOffset + uintptr_t(startIndex) * (wide ? 4 : 2);
    glDrawElementsBaseVertex(GlTopology(gl_->topology), indexCount,
                             wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
    ++drawCount_;
    if (drawObserver_) {
        DrawObserver::Draw draw;
        draw.mode = GlTopology(gl_->topology);
        draw.count = indexCount;
        draw.indexed = true;
        draw.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        draw.indexOffset = offset;
        draw.baseVertex = baseVertex;
        TellDrawObserver(draw);
    }
}

// Both callers have checked that there is an observer. It is handed the live binding arrays
// without added references, so it has to read them during the call; later they show whatever is
// bound by then.
void DeviceContext::TellDrawObserver(DrawObserver::Draw& draw) {
    draw.vertex = gl_->vertexShader;
    draw.pixel = gl_->pixelShader;
    draw.vertexConstants = gl_->vsConstants;
    draw.pixelConstants = gl_->psConstants;
    drawObserver_->Drew(draw);
}

// Goes through the setters, so that each binding gives up its reference; the destructor relies on
// this. A null array together with the full slot count empties every slot.
void DeviceContext::ClearState() {
    IASetInputLayout(nullptr);
    IASetVertexBuffers(0, kVertexBufferSlots, nullptr, nullptr, nullptr);
    IASetIndexBuffer(nullptr, Format::R16Uint, 0);
    IASetPrimitiveTopology(PrimitiveTopology::Undefined);
    VSSetShader(nullptr);
    PSSetShader(nullptr);
    VSSetConstantBuffers(0, kConstantBufferSlots, nullptr);
    PSSetConstantBuffers(0, kConstantBufferSlots, nullptr);
    PSSetShaderResources(0, kShaderResourceSlots, nullptr);
    PSSetSamplers(0, kSamplerSlots, nullptr);
    RSSetState(nullptr);
    RSSetViewports(0, nullptr);
    RSSetScissorRects(0, nullptr);
    OMSetRenderTargets(0, nullptr, nullptr);
    OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    OMSetAlphaTransmittance(false);
    OMSetDepthStencilState(nullptr, 0);
    // The setters skip values that have not changed, so the remaining groups are marked here as
    // well.
    gl_->dirty = kAll;
}

void DeviceContext::Flush() {
    glFlush();
}

}  // namespace Gpu
}  // namespace Tovra
