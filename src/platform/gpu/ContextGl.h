#pragma once
// Private: what the device context keeps beside its public face: the bound
// objects, its GL objects and the shadow of the GL state it has set.
#include <cstdint>
#include <initializer_list>

#include "platform/gpu/GlRuntime.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Gpu {

class BlendState;
class Buffer;
class DepthStencilState;
class DepthStencilView;
class InputLayout;
class PixelShader;
class RasterizerState;
class RenderTargetView;
class SamplerState;
class ShaderResourceView;
class VertexShader;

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

// Replaces a referenced binding, keeping the reference counts right.
template <class T>
inline void Assign(T*& slot, T* value) {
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
inline bool Differs(bool valid, T& shadow, const T& value) {
    if (valid && shadow == value) {
        return false;
    }
    shadow = value;
    return true;
}

// Whether any of several Differs calls found a change; every call has run (and updated its
// shadow), unlike a chain of ||.
inline bool AnyDiffers(std::initializer_list<bool> changes) {
    for (bool changed : changes) {
        if (changed) {
            return true;
        }
    }
    return false;
}

inline void SetCapability(GLenum capability, bool on) {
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
    bool alphaTransmittance = false;  // OMSetAlphaTransmittance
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
    GLuint blankSampler = 0;  // point sampling for the all-zero textures of empty slots
    uint32_t dirty = kAll;
    uint64_t vertexProgram = 0;
    uint64_t pixelProgram = 0;
    Unit units[kTextureUnits];
    bool drawable = false;
    bool targetsAlike = false;  // every bound target and the depth target of one size and sample count
    uint32_t blendTargets = 1;  // render-target slots whose blend state matters
    GlShadow shadow;
};

}  // namespace Gpu
}  // namespace Tovra
