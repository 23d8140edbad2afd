#include "platform/gpu/DeviceContext.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/Device.h"
#include "platform/gpu/GlFormat.h"
#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/Shaders.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"

namespace Tovra {
namespace Gpu {

namespace {

enum Dirty : uint32_t {
    kFramebuffer = 1,
    kViewport = 2,
    kRasterizer = 4,
    kBlend = 8,
    kDepthStencil = 16,
    kProgram = 32,
    kVertexInput = 64,
    kTextures = 128,
    kAll = 0xFFFF,
};

constexpr uint32_t kTextureUnits = 32;

template <class T>
void Assign(T*& slot, T* value) {
    if (slot == value) {
        return;
    }
    if (value) {
        value->AddRef();
    }
    if (slot) {
        slot->Release();
    }
    slot = value;
}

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

// D3D-style depth-stencil texels: depth in the low 24 bits, stencil on top.
void ToOriginalDepthLayout(std::vector<uint8_t>& image) {
    for (size_t i = 0; i + 4 <= image.size(); i += 4) {
        uint32_t v;
        std::memcpy(&v, &image[i], 4);
        v = (v >> 8) | ((v & 0xFFu) << 24);
        std::memcpy(&image[i], &v, 4);
    }
}

}  // namespace

// The GL values last set, so that a state change issues only the GL calls whose
// values differ (drivers may revalidate or flush on any state call).
struct GlShadow {
    struct Target {
        bool blend = false;
        GLenum src = GL_ONE, dst = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
        GLenum op = GL_FUNC_ADD, opAlpha = GL_FUNC_ADD;
        uint8_t mask = 15;
    };
    bool valid = false;
    GLenum polygonMode = GL_FILL;
    bool cull = false;
    GLenum cullFace = GL_BACK;
    GLenum frontFace = GL_CCW;
    bool depthClamp = false;
    bool polygonOffset = false;
    float offsetFactor = 0, offsetUnits = 0;
    bool multisample = true;
    bool scissor = false;
    Rect scissorRects[16];
    Target targets[kRenderTargetSlots];
    float blendColour[4] = {0, 0, 0, 0};
    bool alphaToCoverage = false;
    bool sampleMaskOn = false;
    uint32_t sampleMask = 0xFFFFFFFFu;
    bool depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool depthMask = true;
    bool stencil = false;
    GLenum stencilFunc[2] = {GL_ALWAYS, GL_ALWAYS};
    GLenum stencilOps[2][3] = {{GL_KEEP, GL_KEEP, GL_KEEP}, {GL_KEEP, GL_KEEP, GL_KEEP}};
    uint32_t stencilRef = 0;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
};

// True (and the shadow updated) when the value differs or the shadow is not yet valid.
template <class T>
bool Differs(bool valid, T& shadow, const T& value) {
    if (valid && shadow == value) {
        return false;
    }
    shadow = value;
    return true;
}

void SetCapability(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

struct ContextGl {
    struct VertexBinding {
        Buffer* buffer = nullptr;
        uint32_t stride = 0;
        uint32_t offset = 0;
    };
    struct Unit {
        uint64_t texture = 0;
        uint64_t sampler = 0;
    };

    InputLayout* layout = nullptr;
    VertexBinding vertexBuffers[kVertexBufferSlots];
    Buffer* indexBuffer = nullptr;
    Format indexFormat = Format::R16Uint;
    uint32_t indexOffset = 0;
    PrimitiveTopology topology = PrimitiveTopology::Undefined;
    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    Buffer* vsConstants[kConstantBufferSlots] = {};
    Buffer* psConstants[kConstantBufferSlots] = {};
    ShaderResourceView* psViews[kShaderResourceSlots] = {};
    SamplerState* psSamplers[kSamplerSlots] = {};
    RasterizerState* rasterizer = nullptr;
    Viewport viewports[16];
    uint32_t viewportCount = 0;
    Rect scissors[16];
    uint32_t scissorCount = 0;
    RenderTargetView* targets[kRenderTargetSlots] = {};
    DepthStencilView* depthTarget = nullptr;
    BlendState* blend = nullptr;
    float blendFactor[4] = {1, 1, 1, 1};
    uint32_t sampleMask = 0xFFFFFFFFu;
    DepthStencilState* depthStencil = nullptr;
    uint32_t stencilRef = 0;

    GLuint drawFramebuffer = 0;
    GLuint colourClearFramebuffer = 0;
    GLuint depthClearFramebuffer = 0;
    GLuint pipeline = 0;
    GLuint emptyVertexArray = 0;
    GLuint nullTextures[4] = {};  // 1D, 2D, 3D, cube: all texels zero
    GLuint defaultSampler = 0;
    uint32_t dirty = kAll;
    uint64_t vertexProgram = 0;
    uint64_t pixelProgram = 0;
    Unit units[kTextureUnits];
    bool drawable = false;
    uint32_t blendTargets = 1;  // render-target slots whose blend state matters
    GlShadow shadow;
};

DeviceContext::DeviceContext(Device* device) : DeviceChild(device, "DeviceContext"), gl_(new ContextGl) {
    GlRuntime::EnsureCurrent();
    glCreateFramebuffers(1, &gl_->drawFramebuffer);
    glCreateFramebuffers(1, &gl_->colourClearFramebuffer);
    glCreateFramebuffers(1, &gl_->depthClearFramebuffer);
    glCreateProgramPipelines(1, &gl_->pipeline);
    glCreateVertexArrays(1, &gl_->emptyVertexArray);
    const uint8_t zero[6 * 4] = {};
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
}

DeviceContext::~DeviceContext() {
    ClearState();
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
    delete gl_;
    GetDeviceBorrowed()->ForgetContext(this);
}

void DeviceContext::TakeStateOwnership() {
    DeviceContext*& owner = GlRuntime::StateOwner();
    if (owner != this) {
        owner = this;
        gl_->dirty = kAll;
        gl_->shadow.valid = false;  // another user may have changed any GL state
        gl_->vertexProgram = gl_->pixelProgram = ~0ull;
        for (ContextGl::Unit& unit : gl_->units) {
            unit = ContextGl::Unit{~0ull, ~0ull};
        }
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
    for (uint32_t i = 0; i < count && startSlot + i < kVertexBufferSlots; ++i) {
        ContextGl::VertexBinding& binding = gl_->vertexBuffers[startSlot + i];
        Assign(binding.buffer, buffers ? buffers[i] : nullptr);
        binding.stride = strides ? strides[i] : 0;
        binding.offset = offsets ? offsets[i] : 0;
    }
    gl_->dirty |= kVertexInput;
}

void DeviceContext::IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset) {
    Assign(gl_->indexBuffer, buffer);
    gl_->indexFormat = format;
    gl_->indexOffset = offset;
    gl_->dirty |= kVertexInput;
}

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
        gl_->dirty |= kProgram | kTextures;
    }
}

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

void DeviceContext::PSSetShaderResources(uint32_t startSlot, uint32_t count,
                                         ShaderResourceView* const* views) {
    for (uint32_t i = 0; i < count && startSlot + i < kShaderResourceSlots; ++i) {
        ShaderResourceView* view = views ? views[i] : nullptr;
        if (view) {
            // A texture that is being rendered to cannot be read at the same time.
            const Texture* texture = view->GetTexture();
            bool target = gl_->depthTarget && gl_->depthTarget->GetTexture() == texture;
            for (RenderTargetView* rtv : gl_->targets) {
                target = target || (rtv && rtv->GetTexture() == texture);
            }
            if (target) {
                view = nullptr;
            }
        }
        Assign(gl_->psViews[startSlot + i], view);
    }
    gl_->dirty |= kTextures;
}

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

void DeviceContext::PSSetSamplers(uint32_t startSlot, uint32_t count, SamplerState* const* samplers) {
    for (uint32_t i = 0; i < count && startSlot + i < kSamplerSlots; ++i) {
        Assign(gl_->psSamplers[startSlot + i], samplers ? samplers[i] : nullptr);
    }
    gl_->dirty |= kTextures;
}

// ---- rasterizer ----

void DeviceContext::RSSetState(RasterizerState* state) {
    Assign(gl_->rasterizer, state);
    gl_->dirty |= kRasterizer;
}

void DeviceContext::RSSetViewports(uint32_t count, const Viewport* viewports) {
    gl_->viewportCount = std::min<uint32_t>(count, 16);
    for (uint32_t i = 0; i < gl_->viewportCount; ++i) {
        gl_->viewports[i] = viewports[i];
    }
    gl_->dirty |= kViewport;
}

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
            Assign(view, static_cast<ShaderResourceView*>(nullptr));
            gl_->dirty |= kTextures;
        }
    }
}

void DeviceContext::OMSetRenderTargets(uint32_t count, RenderTargetView* const* views,
                                       DepthStencilView* depthView) {
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        RenderTargetView* view = (views && i < count) ? views[i] : nullptr;
        Assign(gl_->targets[i], view);
        if (view) {
            UnbindShaderResourcesOf(view->GetTexture());
        }
    }
    Assign(gl_->depthTarget, depthView);
    if (depthView) {
        UnbindShaderResourcesOf(depthView->GetTexture());
    }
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

void DeviceContext::OMSetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask) {
    Assign(gl_->blend, state);
    for (int i = 0; i < 4; ++i) {
        gl_->blendFactor[i] = blendFactor ? blendFactor[i] : 1.0f;
    }
    gl_->sampleMask = sampleMask;
    gl_->dirty |= kBlend;
}

void DeviceContext::OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef) {
    Assign(gl_->depthStencil, state);
    gl_->stencilRef = stencilRef;
    gl_->dirty |= kDepthStencil;
}

// ---- clears ----

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const float color[4]) {
    if (!view || !color) {
        return;
    }
    TakeStateOwnership();
    const Texture* texture = view->GetTexture();
    glNamedFramebufferTexture(gl_->colourClearFramebuffer, GL_COLOR_ATTACHMENT0, texture->GlName(),
                              view->Desc().mipSlice);
    // Clears ignore write masks and the scissor: force both open, re-apply state at the next draw.
    GlShadow& sh = gl_->shadow;
    if (!sh.valid || sh.targets[0].mask != 15) {
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        sh.targets[0].mask = 15;
    }
    if (!sh.valid || sh.scissor) {
        glDisable(GL_SCISSOR_TEST);
        sh.scissor = false;
    }
    glClearNamedFramebufferfv(gl_->colourClearFramebuffer, GL_COLOR, 0, color);
    glNamedFramebufferTexture(gl_->colourClearFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    gl_->dirty |= kBlend | kRasterizer;
}

void DeviceContext::ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth,
                                          uint8_t stencil) {
    if (!view || !(clearFlags & (ClearFlag::Depth | ClearFlag::Stencil))) {
        return;
    }
    TakeStateOwnership();
    glNamedFramebufferTexture(gl_->depthClearFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT,
                              view->GetTexture()->GlName(), view->Desc().mipSlice);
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
    const bool both = (clearFlags & ClearFlag::Depth) && (clearFlags & ClearFlag::Stencil);
    if (both) {
        glClearNamedFramebufferfi(gl_->depthClearFramebuffer, GL_DEPTH_STENCIL, 0, depth, stencil);
    } else if (clearFlags & ClearFlag::Depth) {
        glClearNamedFramebufferfv(gl_->depthClearFramebuffer, GL_DEPTH, 0, &depth);
    } else {
        GLint value = stencil;
        glClearNamedFramebufferiv(gl_->depthClearFramebuffer, GL_STENCIL, 0, &value);
    }
    glNamedFramebufferTexture(gl_->depthClearFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    gl_->dirty |= kDepthStencil | kRasterizer;
}

// ---- state application ----

void DeviceContext::ApplyFramebuffer() {
    GLenum buffers[kRenderTargetSlots];
    bool any = false;
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        RenderTargetView* view = gl_->targets[i];
        if (view) {
            glNamedFramebufferTexture(gl_->drawFramebuffer, GL_COLOR_ATTACHMENT0 + i,
                                      view->GetTexture()->GlName(), view->Desc().mipSlice);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
            any = true;
        } else {
            glNamedFramebufferTexture(gl_->drawFramebuffer, GL_COLOR_ATTACHMENT0 + i, 0, 0);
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
    if (sh.cull && Differs(v, sh.cullFace, GLenum(d.cullMode == CullMode::Front ? GL_FRONT : GL_BACK))) {
        glCullFace(sh.cullFace);
    }
    // Front faces are clockwise unless the state says otherwise; the upper-left
    // origin keeps GL's notion of clockwise equal to the original's.
    if (Differs(v, sh.frontFace, GLenum(d.frontCounterClockwise ? GL_CCW : GL_CW))) {
        glFrontFace(sh.frontFace);
    }
    if (Differs(v, sh.depthClamp, !d.depthClipEnable)) {
        SetCapability(GL_DEPTH_CLAMP, sh.depthClamp);
    }
    if (Differs(v, sh.polygonOffset, d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f)) {
        SetCapability(GL_POLYGON_OFFSET_FILL, sh.polygonOffset);
        SetCapability(GL_POLYGON_OFFSET_LINE, sh.polygonOffset);
        SetCapability(GL_POLYGON_OFFSET_POINT, sh.polygonOffset);
    }
    if (sh.polygonOffset && (Differs(v, sh.offsetFactor, d.slopeScaledDepthBias) |
                             Differs(v, sh.offsetUnits, static_cast<float>(d.depthBias)))) {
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
            const Rect r = i < gl_->scissorCount ? gl_->scissors[i] : Rect{};
            Rect& old = sh.scissorRects[i];
            if (!v || old.left != r.left || old.top != r.top || old.right != r.right ||
                old.bottom != r.bottom) {
                old = r;
                glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left),
                                 std::max(0, r.bottom - r.top));
            }
        }
    }
}

void DeviceContext::ApplyBlend() {
    static const BlendDesc kDefault;
    const BlendDesc& d = gl_->blend ? gl_->blend->Desc() : kDefault;
    GlShadow& sh = gl_->shadow;
    const bool v = sh.valid;
    for (GLuint i = 0; i < gl_->blendTargets; ++i) {
        const RenderTargetBlendDesc& rt = d.renderTarget[d.independentBlendEnable ? i : 0];
        GlShadow::Target& t = sh.targets[i];
        if (Differs(v, t.blend, rt.blendEnable)) {
            if (t.blend) {
                glEnablei(GL_BLEND, i);
            } else {
                glDisablei(GL_BLEND, i);
            }
        }
        if (rt.blendEnable) {
            if (Differs(v, t.src, GlBlendFactor(rt.srcBlend)) |
                Differs(v, t.dst, GlBlendFactor(rt.destBlend)) |
                Differs(v, t.srcAlpha, GlBlendFactor(rt.srcBlendAlpha)) |
                Differs(v, t.dstAlpha, GlBlendFactor(rt.destBlendAlpha))) {
                glBlendFuncSeparatei(i, t.src, t.dst, t.srcAlpha, t.dstAlpha);
            }
            if (Differs(v, t.op, GlBlendOp(rt.blendOp)) | Differs(v, t.opAlpha, GlBlendOp(rt.blendOpAlpha))) {
                glBlendEquationSeparatei(i, t.op, t.opAlpha);
            }
        }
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
    if (!d.stencilEnable) {
        return;
    }
    const DepthStencilOpDesc* faces[2] = {&d.frontFace, &d.backFace};
    const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
    const bool refChanged = Differs(v, sh.stencilRef, gl_->stencilRef & 0xFFu);
    const bool readChanged = Differs(v, sh.stencilReadMask, d.stencilReadMask);
    for (int f = 0; f < 2; ++f) {
        if (Differs(v, sh.stencilFunc[f], GlComparison(faces[f]->stencilFunc)) || refChanged || readChanged) {
            glStencilFuncSeparate(glFaces[f], sh.stencilFunc[f], sh.stencilRef, sh.stencilReadMask);
        }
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

void DeviceContext::ApplyVertexInput() {
    GLuint vao = gl_->layout ? gl_->layout->GlVertexArray() : gl_->emptyVertexArray;
    glBindVertexArray(vao);
    if (gl_->layout) {
        uint32_t slots = 0;
        for (const InputLayout::Attribute& a : gl_->layout->Attributes()) {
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
        const GLuint samplerName = sampler ? sampler->GlName() : gl_->defaultSampler;
        const uint64_t samplerId = sampler ? sampler->Uid() : (1ull << 63);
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

void DeviceContext::ApplyConstants(Shader* shader, Buffer* const* buffers) {
    const GLuint program = shader->GlProgram();
    for (ShaderConstantSlot& slot : shader->ConstantSlots()) {
        Buffer* buffer = buffers[slot.slot];
        if (!buffer || slot.location < 0 || !buffer->CpuData()) {
            continue;
        }
        if (slot.uploaded == buffer->Version()) {
            continue;
        }
        const uint32_t registers = std::min(slot.vec4Count, buffer->Desc().byteWidth / 16);
        glProgramUniform4fv(program, slot.location, registers,
                            reinterpret_cast<const float*>(buffer->CpuData()));
        slot.uploaded = buffer->Version();
    }
}

bool DeviceContext::PrepareDraw() {
    TakeStateOwnership();
    uint32_t& dirty = gl_->dirty;
    if (dirty & kFramebuffer) {
        ApplyFramebuffer();
    }
    if (!gl_->vertexShader || !gl_->drawable || GlTopology(gl_->topology) == GL_INVALID_ENUM) {
        dirty &= ~kFramebuffer;
        return false;
    }
    if (dirty & kViewport) {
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
    if ((dirty & (kRasterizer | kBlend | kDepthStencil)) == (kRasterizer | kBlend | kDepthStencil)) {
        gl_->shadow.valid = true;
    }
    dirty = 0;
    ApplyConstants(gl_->vertexShader, gl_->vsConstants);
    if (gl_->pixelShader) {
        ApplyConstants(gl_->pixelShader, gl_->psConstants);
    }
    return true;
}

void DeviceContext::Draw(uint32_t vertexCount, uint32_t startVertex) {
    if (vertexCount == 0 || !PrepareDraw()) {
        return;
    }
    glDrawArrays(GlTopology(gl_->topology), startVertex, vertexCount);
    ++drawCount_;
}

void DeviceContext::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    if (indexCount == 0 || !gl_->indexBuffer || gl_->indexBuffer->IsCpuOnly() || !PrepareDraw()) {
        return;
    }
    const bool wide = gl_->indexFormat == Format::R32Uint;
    const uintptr_t offset = gl_->indexOffset + uintptr_t(startIndex) * (wide ? 4 : 2);
    glDrawElementsBaseVertex(GlTopology(gl_->topology), indexCount,
                             wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
    ++drawCount_;
}

// ---- map, copy ----

Result DeviceContext::Map(Resource* resource, uint32_t subresource, MapType type, uint32_t /*flags*/,
                          MappedSubresource* mapped) {
    if (!resource || !mapped) {
        return Results::InvalidArg;
    }
    *mapped = MappedSubresource{};
    const bool reading = type == MapType::Read || type == MapType::ReadWrite;
    const bool writing = type != MapType::Read;
    if (resource->GetDimension() == ResourceDimension::Buffer) {
        Buffer* buffer = static_cast<Buffer*>(resource);
        const BufferDesc& desc = buffer->Desc();
        if (subresource != 0 || buffer->mapped) {
            return Results::InvalidArg;
        }
        if (desc.usage == Usage::Dynamic) {
            if (type != MapType::WriteDiscard && type != MapType::WriteNoOverwrite) {
                return Results::InvalidArg;
            }
        } else if (desc.usage == Usage::Staging) {
            if ((reading && !(desc.cpuAccessFlags & CpuAccess::Read)) ||
                (writing && !(desc.cpuAccessFlags & CpuAccess::Write))) {
                return Results::InvalidArg;
            }
        } else {
            return Results::InvalidArg;
        }
        if (buffer->IsCpuOnly()) {
            mapped->data = buffer->CpuData();
        } else {
            TakeStateOwnership();
            GLbitfield access = GL_MAP_WRITE_BIT;
            if (type == MapType::WriteDiscard) {
                // Orphan the storage: draws still reading the old contents keep them.
                glNamedBufferData(buffer->GlName(), desc.byteWidth, nullptr, GL_STREAM_DRAW);
                access |= GL_MAP_INVALIDATE_BUFFER_BIT;
            } else {
                access |= GL_MAP_UNSYNCHRONIZED_BIT;
            }
            mapped->data = glMapNamedBufferRange(buffer->GlName(), 0, desc.byteWidth, access);
            if (!mapped->data) {
                return Results::Fail;
            }
        }
        mapped->rowPitch = mapped->depthPitch = desc.byteWidth;
        buffer->mapped = true;
        return Results::Ok;
    }
    Texture* texture = static_cast<Texture*>(resource);
    if (subresource >= texture->SubresourceCount() || texture->mapped) {
        return Results::InvalidArg;
    }
    const uint32_t mip = subresource % texture->MipLevels();
    const uint32_t texel = FormatSize(texture->GetFormat());
    if (texture->GetUsage() == Usage::Staging) {
        if (reading && !(texture->CpuAccessFlags() & CpuAccess::Read)) {
            return Results::InvalidArg;
        }
        if (writing && !(texture->CpuAccessFlags() & CpuAccess::Write)) {
            return Results::InvalidArg;
        }
        mapped->data = texture->CpuImage(subresource).data();
        mapped->rowPitch = texture->CpuRowPitch(subresource);
    } else if (texture->GetUsage() == Usage::Dynamic) {
        if (type != MapType::WriteDiscard) {
            return Results::InvalidArg;
        }
        const uint32_t pitch = texture->MipWidth(mip) * texel + TestSwitches::DynamicRowPitchPadding();
        std::vector<uint8_t>& image = texture->CpuImage(subresource);
        image.resize(size_t(pitch) * texture->MipHeight(mip) * texture->MipDepth(mip));
        texture->SetCpuRowPitch(subresource, pitch);
        mapped->data = image.data();
        mapped->rowPitch = pitch;
    } else {
        return Results::InvalidArg;
    }
    mapped->depthPitch = mapped->rowPitch * texture->MipHeight(mip);
    texture->mapped = true;
    texture->mappedSubresource = subresource;
    return Results::Ok;
}

void DeviceContext::Unmap(Resource* resource, uint32_t subresource) {
    if (!resource) {
        return;
    }
    if (resource->GetDimension() == ResourceDimension::Buffer) {
        Buffer* buffer = static_cast<Buffer*>(resource);
        if (!buffer->mapped) {
            return;
        }
        buffer->mapped = false;
        if (!buffer->IsCpuOnly()) {
            glUnmapNamedBuffer(buffer->GlName());
        }
        buffer->Touch();
        return;
    }
    Texture* texture = static_cast<Texture*>(resource);
    if (!texture->mapped || texture->mappedSubresource != subresource) {
        return;
    }
    texture->mapped = false;
    if (texture->GetUsage() == Usage::Dynamic) {
        TakeStateOwnership();
        UploadTextureSubresource(texture, subresource, texture->CpuImage(subresource).data(),
                                 texture->CpuRowPitch(subresource));
    }
}

void DeviceContext::CopyResource(Resource* destination, Resource* source) {
    if (!destination || !source || destination == source ||
        destination->GetDimension() != source->GetDimension()) {
        return;
    }
    TakeStateOwnership();
    if (source->GetDimension() == ResourceDimension::Buffer) {
        Buffer* dst = static_cast<Buffer*>(destination);
        Buffer* src = static_cast<Buffer*>(source);
        const uint32_t size = dst->Desc().byteWidth;
        if (size != src->Desc().byteWidth || dst->Desc().usage == Usage::Immutable) {
            return;
        }
        if (!dst->IsCpuOnly() && !src->IsCpuOnly()) {
            glCopyNamedBufferSubData(src->GlName(), dst->GlName(), 0, 0, size);
        } else if (dst->IsCpuOnly() && src->IsCpuOnly()) {
            std::memcpy(dst->CpuData(), src->CpuData(), size);
        } else if (dst->IsCpuOnly()) {
            glGetNamedBufferSubData(src->GlName(), 0, size, dst->CpuData());
        } else {
            glNamedBufferSubData(dst->GlName(), 0, size, src->CpuData());
        }
        dst->Touch();
        return;
    }
    Texture* dst = static_cast<Texture*>(destination);
    Texture* src = static_cast<Texture*>(source);
    if (dst->Width() != src->Width() || dst->Height() != src->Height() || dst->Depth() != src->Depth() ||
        dst->MipLevels() != src->MipLevels() || dst->ArraySize() != src->ArraySize() ||
        FormatSize(dst->GetFormat()) != FormatSize(src->GetFormat()) ||
        dst->SampleCount() != src->SampleCount() || dst->GetUsage() == Usage::Immutable) {
        return;
    }
    const bool dstCpu = dst->GetUsage() == Usage::Staging;
    const bool srcCpu = src->GetUsage() == Usage::Staging;
    const GlFormat gl = LookUpGlFormat(src->GetFormat());
    for (uint32_t s = 0; s < src->SubresourceCount(); ++s) {
        const uint32_t mip = s % src->MipLevels();
        const uint32_t layer = s / src->MipLevels();
        const uint32_t w = src->MipWidth(mip), h = src->MipHeight(mip), d = src->MipDepth(mip);
        if (dstCpu && srcCpu) {
            dst->CpuImage(s) = src->CpuImage(s);
        } else if (srcCpu) {
            UploadTextureSubresource(dst, s, src->CpuImage(s).data(), src->CpuRowPitch(s));
        } else if (dstCpu) {
            std::vector<uint8_t>& image = dst->CpuImage(s);
            const GLenum target = src->GlTarget();
            GLint y = 0, z = 0;
            GLsizei height = h, depth = d;
            if (target == GL_TEXTURE_1D_ARRAY) {
                y = layer;
            } else if (target != GL_TEXTURE_3D && target != GL_TEXTURE_1D && target != GL_TEXTURE_2D) {
                z = layer;
            }
            glGetTextureSubImage(src->GlName(), mip, 0, y, z, w, height, depth, gl.format, gl.type,
                                 static_cast<GLsizei>(image.size()), image.data());
            if (gl.depth) {
                ToOriginalDepthLayout(image);
            }
        } else if (layer == 0) {
            // GPU to GPU: one call copies every layer of a level.
            const bool layered = src->GlTarget() != GL_TEXTURE_3D && src->ArraySize() > 1;
            glCopyImageSubData(src->GlName(), src->GlTarget(), mip, 0, 0, 0, dst->GlName(), dst->GlTarget(),
                               mip, 0, 0, 0, w, h, layered ? src->ArraySize() : d);
        }
    }
}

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
    OMSetDepthStencilState(nullptr, 0);
    gl_->dirty = kAll;
}

void DeviceContext::Flush() {
    glFlush();
}

}  // namespace Gpu
}  // namespace Tovra
