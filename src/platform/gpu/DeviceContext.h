#pragma once
// The immediate context: binds resources and states, clears, draws, maps and
// copies. It keeps the bound objects referenced, as the original does, and
// turns its state into GL state lazily at each draw.
#include <cstdint>

#include "platform/gpu/GpuObject.h"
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
class Resource;
class SamplerState;
class Shader;
class ShaderResourceView;
class VertexShader;
struct ContextGl;

// Told of each draw a context issues, right after it, while the draw's GL state is still current:
// benchmarks record a frame's draws to replay them (GlReferenceReplay.h).
class DrawObserver {
public:
    struct Draw {
        uint32_t mode = 0;   // the GL primitive
        uint32_t count = 0;  // vertices, or indices when indexed
        int32_t first = 0;   // the first vertex of a draw that is not indexed
        bool indexed = false;
        uint32_t indexType = 0;     // the GL index type
        uintptr_t indexOffset = 0;  // bytes into the index buffer
        int32_t baseVertex = 0;
        Shader* vertex = nullptr;
        Shader* pixel = nullptr;  // may be null
        // The stages' constant-buffer slots as bound.
        Buffer* const* vertexConstants = nullptr;
        Buffer* const* pixelConstants = nullptr;
    };
    virtual void Drew(const Draw& draw) = 0;

protected:
    ~DrawObserver() = default;
};

class DeviceContext : public DeviceChild {
public:
    void IASetInputLayout(InputLayout* layout);
    void IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers,
                            const uint32_t* strides, const uint32_t* offsets);
    void IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset);
    void IASetPrimitiveTopology(PrimitiveTopology topology);

    void VSSetShader(VertexShader* shader);
    // Adds a reference to the shader returned.
    void VSGetShader(VertexShader** shader) const;
    void PSSetShader(PixelShader* shader);
    // Adds a reference to the shader returned.
    void PSGetShader(PixelShader** shader) const;
    void VSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers);
    void PSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers);
    // A view whose texture is bound as a render target or depth target is set as null.
    void PSSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView* const* views);
    // Adds a reference to every view returned.
    void PSGetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView** views) const;
    void PSSetSamplers(uint32_t startSlot, uint32_t count, SamplerState* const* samplers);
    // Each returned sampler carries a reference of its own.
    void PSGetSamplers(uint32_t startSlot, uint32_t count, SamplerState** samplers) const;

    void RSSetState(RasterizerState* state);
    void RSSetViewports(uint32_t count, const Viewport* viewports);
    void RSGetViewports(uint32_t* count, Viewport* viewports) const;
    void RSSetScissorRects(uint32_t count, const Rect* rects);

    // Binding a texture as a target unbinds it from every shader-resource slot.
    void OMSetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depthView);
    // Adds a reference to every view returned; either pointer may be null.
    void OMGetRenderTargets(uint32_t count, RenderTargetView** views, DepthStencilView** depthView) const;
    void OMSetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask);
    void OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
    // Not of the original: while on, every draw keeps in the targets' alpha how much of what lies
    // behind each pixel still shows, whatever the bound blend state writes there
    // (TransmittanceBlend.h); the colour blends as the state says. Off after ClearState.
    void OMSetAlphaTransmittance(bool on);

    // Clears ignore viewport, scissor, write masks and blending.
    void ClearRenderTargetView(RenderTargetView* view, const float color[4]);
    // The colour clear limited to one rectangle of the view (upper-left origin), as a cleared
    // part of a shared target; the rest of the view keeps its pixels.
    void ClearView(RenderTargetView* view, const float color[4], const Rect& rect);
    void ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth, uint8_t stencil);

    void Draw(uint32_t vertexCount, uint32_t startVertex);
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

    Result Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags,
               MappedSubresource* mapped);
    void Unmap(Resource* resource, uint32_t subresource);
    // Writes size bytes at offset of a buffer that is not mapped, keeping the
    // rest; a constant buffer then sends only the registers that hold them.
    // False, nothing written, for a range outside the buffer or an immutable one.
    bool UpdateBuffer(Buffer* buffer, uint32_t offset, uint32_t size, const void* data);
    void CopyResource(Resource* destination, Resource* source);

    // Unbinds everything and returns every state to its default.
    void ClearState();
    void Flush();

    // Draw calls issued since creation (for tests and benchmarks).
    uint64_t DrawCount() const { return drawCount_; }
    // Constant registers (vec4s) sent to the shader stages since creation (for tests and benchmarks).
    uint64_t ConstantRegistersSent() const { return constantRegistersSent_; }
    // Tells the observer of every draw from now on; null stops it.
    void SetDrawObserver(DrawObserver* observer) { drawObserver_ = observer; }

private:
    // The colour clear of the whole view, or of rect only when one is given.
    void ClearColourOf(RenderTargetView* view, const float color[4], const Rect* rect);
    friend class Device;
    explicit DeviceContext(Device* device);
    ~DeviceContext() override;
    bool PrepareDraw();
    void ApplyFramebuffer();
    void ApplyRasterizer();
    void ApplyBlend();
    void ApplyDepthStencil();
    void ApplyVertexInput();
    void ApplyTextures();
    void ApplyConstants(Shader* shader, Buffer* const* buffers);
    void UnbindShaderResourcesOf(const class Texture* texture);
    // Makes the draw framebuffer current with the bound targets when boundView; false when not
    // bound or when the bound targets differ in size or samples (it cannot clear a whole view).
    bool BindDrawFramebufferFor(bool boundView);
    // The draw-buffer slot of a bound target, its framebuffer made current; -1 when not bound.
    int32_t BoundTargetSlot(const RenderTargetView* view);
    void TakeStateOwnership();
    void TellDrawObserver(DrawObserver::Draw& draw);

    ContextGl* gl_;
    uint64_t drawCount_ = 0;
    uint64_t constantRegistersSent_ = 0;
    DrawObserver* drawObserver_ = nullptr;
};

}  // namespace Gpu
}  // namespace Tovra
