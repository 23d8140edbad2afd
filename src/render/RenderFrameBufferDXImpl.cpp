/*
 * Owns the textures, views and state objects behind a frame buffer and swaps its targets in and
 * out of the pipeline. CreateTargets builds colour first, then depth, then samplers and states,
 * and expects ReleaseTargets to have run on any earlier set. Bind remembers what the context had
 * bound and Unbind puts it back, with the saved flag linking the two. Device and context are
 * fetched from GpuAccess at each use, so objects are made on whichever device is installed at that
 * moment.
 */
#include "render/RenderFrameBufferDXImpl.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/GpuAccess.h"

namespace Tovra {
namespace Renderer {

namespace {

// The two rasterizers differ only in fill mode. Culling is off, so triangles of either winding are
// drawn, and scissoring is off, so a rectangle left by another pass does not clip.
void DescribeRasterizer(Gpu::RasterizerDesc& desc, Gpu::FillMode fill) {
    desc.fillMode = fill;
    desc.cullMode = Gpu::CullMode::None;
    desc.frontCounterClockwise = false;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.depthClipEnable = true;
    desc.scissorEnable = false;
    desc.multisampleEnable = true;
    desc.antialiasedLineEnable = true;
}

}  // namespace

RenderFrameBufferDXImpl::RenderFrameBufferDXImpl() {
    // The descriptions must be filled before CreateStateObjects, which builds the objects from
    // them.
    DescribeRasterizer(solidRasterizer.desc, Gpu::FillMode::Solid);
    DescribeRasterizer(wireframeRasterizer.desc, Gpu::FillMode::Wireframe);
    CreateStateObjects();
    Gpu::DepthStencilDesc& ds = depthStencil.desc;
    ds = Gpu::DepthStencilDesc();
    ds.depthEnable = true;
    ds.depthWriteMask = Gpu::DepthWriteMask::All;
    ds.depthFunc = Gpu::Comparison::Less;
    ds.stencilEnable = false;
    ds.stencilReadMask = 0;
    ds.stencilWriteMask = 0;
}

RenderFrameBufferDXImpl::~RenderFrameBufferDXImpl() {
    // The frame buffer's destructor has already released the targets when this runs, so
    // ReleaseTargets must stay callable twice in a row.
    ReleaseTargets();
}

void RenderFrameBufferDXImpl::CreateStateObjects() {
    Gpu::Device* device = GpuAccess::GetDevice();
    // Without a device nothing is made here; a buffer constructed that early gets its states at
    // the end of CreateTargets.
    if (!device)
        return;
    solidRasterizer.Create(device);
    wireframeRasterizer.Create(device);
    blend.Create(device);
}

bool RenderFrameBufferDXImpl::CreateTargets(int32_t newWidth, int32_t newHeight, int32_t sampleCount,
                                            const Gpu::Texture2DDesc* description) {
    width = newWidth;
    height = newHeight;
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device || newWidth <= 0 || newHeight <= 0)
        return false;
    // A count of 0 gives one sample and plain 2D views; 4 gives four samples and multisampled
    // views.
    const bool multisampled = sampleCount != 0;
    Gpu::Texture2DDesc colour;
    if (description) {
        // The description is used as it stands, so it must allow both render target and shader
        // resource binding. The view dimension still follows sampleCount, which
        // BeginWithDescription passes as 0, so the texture has to be single-sampled.
        colour = *description;
    } else {
        colour.width = static_cast<uint32_t>(newWidth);
        colour.height = static_cast<uint32_t>(newHeight);
        colour.mipLevels = 1;
        colour.arraySize = 1;
        colour.format = Gpu::Format::R32G32B32A32Float;
        colour.sampleDesc.count = multisampled ? static_cast<uint32_t>(sampleCount) : 1;
        colour.sampleDesc.quality = 0;
        colour.usage = Gpu::Usage::Default;
        colour.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    }
    if (Gpu::Failed(device->CreateTexture2D(&colour, nullptr, &colourTexture)))
        return false;
    Gpu::ViewDesc colourViews;
    colourViews.format = colour.format;
    colourViews.dimension = multisampled ? Gpu::ViewDimension::Texture2DMS : Gpu::ViewDimension::Texture2D;
    if (Gpu::Failed(device->CreateRenderTargetView(colourTexture, &colourViews, &colourRenderTarget)))
        return false;
    if (Gpu::Failed(device->CreateShaderResourceView(colourTexture, &colourViews, &colourView)))
        return false;

    // Colour and depth are bound together, which requires equal sample counts, so depth follows
    // the same argument: 0 gives 1 and 4 gives 4.
    const uint32_t depthSamples = sampleCount < 1 ? 1u : static_cast<uint32_t>(sampleCount);
    Gpu::Texture2DDesc depth;
    depth.width = static_cast<uint32_t>(newWidth);
    depth.height = static_cast<uint32_t>(newHeight);
    depth.mipLevels = 1;
    depth.arraySize = 1;
    // Typeless, because two views read the same bits differently: the depth-stencil view as D24S8
    // for testing and writing, the shader view as R24 for sampling depth. A typed depth format
    // would not allow the second.
    depth.format = Gpu::Format::R24G8Typeless;
    depth.sampleDesc.count = depthSamples;
    depth.usage = Gpu::Usage::Default;
    depth.bindFlags = Gpu::Bind::DepthStencil | Gpu::Bind::ShaderResource;
    if (Gpu::Failed(device->CreateTexture2D(&depth, nullptr, &depthTexture)))
        return false;
    const Gpu::ViewDimension depthDimension =
        sampleCount >= 1 ? Gpu::ViewDimension::Texture2DMS : Gpu::ViewDimension::Texture2D;
    Gpu::ViewDesc stencilView;
    stencilView.format = Gpu::Format::D24UnormS8Uint;
    stencilView.dimension = depthDimension;
    if (Gpu::Failed(device->CreateDepthStencilView(depthTexture, &stencilView, &depthStencilView)))
        return false;
    Gpu::ViewDesc depthShaderView;
    depthShaderView.format = Gpu::Format::R24UnormX8Typeless;
    depthShaderView.dimension = depthDimension;
    depthShaderView.mipLevels = 1;
    if (Gpu::Failed(device->CreateShaderResourceView(depthTexture, &depthShaderView, &depthView)))
        return false;

    UpdateSampler();
    // Releasing the targets also released these; the buffer binds them again.
    CreateStateObjects();
    return true;
}

void RenderFrameBufferDXImpl::UpdateSampler() {
    // Filter and anisotropy are forced at each call; the remaining fields keep what
    // SetSamplerDescription stored.
    samplers.desc.filter = Gpu::Filter::Anisotropic;
    samplers.desc.maxAnisotropy = 16;
    samplers.Create(GpuAccess::GetDevice());
    // A pass drawing the picture onto a target of its own size reads every
    // texel at its centre: any filter returns the texel there, and linear
    // costs the software rasteriser a fraction of its elliptical filter.
    unscaledSamplers.desc = samplers.desc;
    unscaledSamplers.desc.filter = Gpu::Filter::MinMagMipLinear;
    unscaledSamplers.desc.maxAnisotropy = 1;
    unscaledSamplers.Create(GpuAccess::GetDevice());
}

void RenderFrameBufferDXImpl::ReleaseSaved() {
    // The saved views carry references taken by the query in Bind, which are given back here.
    Gpu::SafeRelease(savedRenderTarget);
    Gpu::SafeRelease(savedDepthStencil);
    saved = false;
}

void RenderFrameBufferDXImpl::Bind(bool withDepth) {
    // Drops references left from an earlier Bind before the query overwrites the pointers. A
    // second Bind without Unbind would remember this buffer's own targets, and the original ones
    // would be lost.
    ReleaseSaved();
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return;
    context->OMGetRenderTargets(1, &savedRenderTarget, &savedDepthStencil);
    saved = true;
    // Neither Bind nor Unbind touches the viewport, so the caller has to set one that fits the
    // targets.
    context->OMSetRenderTargets(1, &colourRenderTarget, withDepth ? depthStencilView : nullptr);
}

void RenderFrameBufferDXImpl::Unbind() {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    // The flag is tested, not the pointers: null saved views can simply mean that nothing was
    // bound before, and that state is restored too.
    if (saved && context)
        context->OMSetRenderTargets(1, &savedRenderTarget, savedDepthStencil);
    ReleaseSaved();
}

bool RenderFrameBufferDXImpl::ReleaseTargets() {
    Gpu::SafeRelease(colourTexture);
    Gpu::SafeRelease(colourView);
    Gpu::SafeRelease(depthTexture);
    Gpu::SafeRelease(depthView);
    Gpu::SafeRelease(colourRenderTarget);
    Gpu::SafeRelease(depthStencilView);
    // If this happens between Bind and Unbind, the earlier targets are forgotten and Unbind binds
    // nothing.
    ReleaseSaved();
    samplers.Release();
    unscaledSamplers.Release();
    // The state objects belong to the device as well, so they go with the targets; their
    // descriptions are what CreateStateObjects rebuilds them from.
    solidRasterizer.Release();
    wireframeRasterizer.Release();
    blend.Release();
    depthStencil.Release();
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
