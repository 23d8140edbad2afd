/*
 * Draws a four-vertex triangle strip through one shader program, with frame buffers as the
 * program's inputs. The public draw methods reach Draw either directly or through DrawOverClear,
 * which first decides how much of the bound target has to be cleared. BuildProgram has to load the
 * program and lay out the quad before a draw can put out vertices. Corners written into the quad
 * persist from draw to draw, while texture coordinates are written again by each draw that has a
 * program. The flags drawOver and drawUnscaled are set around a single Draw call and reset after
 * it.
 */
#include "render/RenderFrameProgramBuffer.h"

#include "foundation/Color.h"
#include "foundation/Vector2.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/StateObjects.h"
#include "platform/gpu/View.h"
#include "render/GpuAccess.h"
#include "render/Context.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

// Triangle-strip order: lower left, upper left, lower right, upper right.
const float kPositions[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
// V runs down while clip-space y runs up, so the vertex at (-1, -1) reads (0, 1) and the one at
// (1, 1) reads (1, 0). The third number only fills the row: UVs are written two floats at a time.
const float kUVs[4][3] = {{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};

// Process-wide: the first draw of each kind reports the program's uniforms in full.
int32_t gDrawQuadReport = 2;
// Shared by the array draws, the part draw and the array draw over a clear; whichever applies its
// links first uses up the full report.
int32_t gDrawQuadArrayReport = 2;

// The local static interns the name once, on first use, and later calls return the same object.
const InternString& PositionName() {
    static const InternString name("Position");
    return name;
}

const InternString& UVName() {
    static const InternString name("UV");
    return name;
}

// Whether a buffer's states, bound by ApplyStates, let a quad replace every pixel it covers:
// all faces drawn, no scissor, solid fill, no blending or coverage from alpha, all channels.
bool WritesEveryCoveredPixel(const RenderFrameBufferDXImpl& impl) {
    if (!impl.solidRasterizer.state)
        return false;  // the device's default state culls back faces
    const Gpu::RasterizerDesc& r = impl.solidRasterizer.state->Desc();
    // Without a blend state object a default description is tested in its place.
    const Gpu::BlendDesc& b = impl.blend.state ? impl.blend.state->Desc() : Gpu::BlendDesc();
    return r.cullMode == Gpu::CullMode::None && !r.scissorEnable && r.fillMode == Gpu::FillMode::Solid &&
           !b.alphaToCoverageEnable && !b.renderTarget[0].blendEnable &&
           b.renderTarget[0].renderTargetWriteMask == Gpu::ColorWrite::All;
}

}  // namespace

// Reads the target and viewport that are bound on the device right now, so it must run before
// anything rebinds them. Whatever it cannot confirm answers false, which only costs DrawOverClear
// a full colour clear.
bool RenderFrameProgramBuffer::CoversBoundTarget(RenderFrameBuffer* const* sources, int count,
                                                 const Math3D::Vector2* lowerLeft,
                                                 const Math3D::Vector2* upperRight) {
    // If the colour clear were skipped for a quad that is then not drawn, the target would keep
    // its old colours.
    if (!CanDraw())
        return false;
    // The last input's states stay bound for the draw.
    const RenderFrameBuffer* last = nullptr;
    // Null entries are passed over just as in Draw, so for the inputs {a, null} the states of a
    // decide.
    for (int i = 0; i < count; ++i)
        if (sources[i])
            last = sources[i];
    if (!last || !last->GetImpl() || !WritesEveryCoveredPixel(*last->GetImpl()))
        return false;
    if (lowerLeft && upperRight) {
        // The comparison is exact and keeps the corners' order: a quad from -0.99, or one with its
        // corners swapped, takes the full clear.
        if (lowerLeft->x != -1.0f || lowerLeft->y != -1.0f || upperRight->x != 1.0f || upperRight->y != 1.0f)
            return false;
    } else if (!QuadSpansClipSpace()) {
        return false;
    }
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return false;
    Gpu::RenderTargetView* target = nullptr;
    Gpu::DepthStencilView* depth = nullptr;
    // The views come back with a reference held for the caller, so both are released below;
    // picture is used only before target is let go.
    context->OMGetRenderTargets(1, &target, &depth);
    uint32_t width = 0;
    uint32_t height = 0;
    // A clear of a layered picture reaches every layer; the quad only the first.
    const Gpu::Texture* picture = target ? target->GetTexture() : nullptr;
    // For a missing, layered, volume or cube picture width stays 0, which makes the final test
    // fail.
    if (picture && picture->ArraySize() == 1 && picture->Depth() <= 1 && !picture->IsCube()) {
        // The size is that of the mip level the view writes: for mip slice 1 of a picture 512
        // wide, the viewport has to be 256 wide.
        width = picture->MipWidth(target->Desc().mipSlice);
        height = picture->MipHeight(target->Desc().mipSlice);
    }
    Gpu::SafeRelease(target);
    Gpu::SafeRelease(depth);
    Gpu::Viewport viewports[16];
    // Holds the array's capacity on the way in and the number of bound viewports on the way out.
    uint32_t viewportCount = 16;
    context->RSGetViewports(&viewportCount, viewports);
    const Gpu::Viewport& v = viewports[0];
    // The count is tested before any field of v, since with no viewport bound the entry holds
    // nothing usable. The depth range 0 to 1 puts the quad's z = 0 at 0 + 0 * (1 - 0) = 0, the
    // value DrawOverClear clears to.
    return width != 0 && viewportCount >= 1 && v.topLeftX == 0.0f && v.topLeftY == 0.0f &&
           v.width == float(width) && v.height == float(height) && v.minDepth == kQuadDepth &&
           v.maxDepth == 1.0f;
}

bool RenderFrameProgramBuffer::MakeUntestedDepth() {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device)
        return false;
    // A state belongs to the device that made it, so it is kept only while that device is still
    // the current one; otherwise it is made again below.
    if (untestedDepth.state && untestedDepth.state->GetDeviceBorrowed() == device)
        return true;
    untestedDepth.desc = Gpu::DepthStencilDesc();
    untestedDepth.desc.depthEnable = false;
    untestedDepth.desc.depthWriteMask = Gpu::DepthWriteMask::Zero;
    untestedDepth.desc.stencilEnable = false;
    return untestedDepth.Create(device);
}

bool RenderFrameProgramBuffer::MakeOverBlend() {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device)
        return false;
    if (overBlend.state && overBlend.state->GetDeviceBorrowed() == device)
        return true;
    // Source colour is added whole and the target is scaled by one minus source alpha. A source of
    // 0.3 with alpha 0.5 over a target of 0.8 gives 0.3 + 0.8 * 0.5 = 0.7. This is right only for
    // colours already multiplied by their alpha.
    Gpu::RenderTargetBlendDesc& target = overBlend.desc.renderTarget[0];
    target.blendEnable = true;
    target.srcBlend = target.srcBlendAlpha = Gpu::BlendFactor::One;
    target.destBlend = target.destBlendAlpha = Gpu::BlendFactor::InvSrcAlpha;
    target.blendOp = target.blendOpAlpha = Gpu::BlendOp::Add;
    return overBlend.Create(device);
}

// Vertices 0 and 3 are opposite corners of the strip. Checking these two is enough because this
// class writes the positions only as upright rectangles. A layout without positions gives null
// addresses and answers false.
bool RenderFrameProgramBuffer::QuadSpansClipSpace() {
    VertexBufferImpl* impl = quad.GetImpl();
    const float* first = impl->AttributeAddress(0, PositionName());
    const float* last = impl->AttributeAddress(3, PositionName());
    return first && last && first[0] == -1.0f && first[1] == -1.0f && last[0] == 1.0f && last[1] == 1.0f;
}

// Tells Draw whether texels fall one to one on pixels, which selects the input's unscaled
// samplers. It looks at the quad's stored corners, so the corners of the current draw must be
// written first.
bool RenderFrameProgramBuffer::CoversViewportAtSize(const RenderFrameBuffer& source) {
    if (!QuadSpansClipSpace())
        return false;
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return false;
    Gpu::Viewport viewports[16];
    uint32_t count = 16;
    context->RSGetViewports(&count, viewports);
    // The viewport may be offset, but only by whole pixels: 10.0 survives the cast to int and
    // back, while 10.5 becomes 10 and fails, as pixel centres would then fall between texels.
    return count >= 1 && viewports[0].width == float(source.width) &&
           viewports[0].height == float(source.height) &&
           viewports[0].topLeftX == float(int(viewports[0].topLeftX)) &&
           viewports[0].topLeftY == float(int(viewports[0].topLeftY));
}

RenderFrameProgramBuffer::RenderFrameProgramBuffer() {}

bool RenderFrameProgramBuffer::CanDraw() {
    ShaderProgram* program = programHandle.GetProgram();
    ShaderProgramImpl* programImpl = program ? program->GetImpl() : nullptr;
    const VertexBufferImpl* impl = quad.GetImpl();
    // The quad must be laid out for this very program, since another program's layout need not
    // match its inputs. Three vertices are the fewest that make a triangle of a strip.
    return programImpl && programImpl->IsComplete() && quad.layoutProgram == program && impl->laidOut &&
           impl->vertexCount >= 3;
}

RenderFrameProgramBuffer::~RenderFrameProgramBuffer() {
    programHandle.Release();
    quad.GetImpl()->Clear();
}

bool RenderFrameProgramBuffer::ReleaseDeviceObjects() {
    untestedDepth.Release();
    overBlend.Release();
    return true;
}

// Changes the quad's vertices in memory only; Draw uses the result to decide whether they must be
// uploaded again. An attribute the program's layout lacks is no error and counts as unchanged.
bool RenderFrameProgramBuffer::WriteAttribute(const InternString& name, const float (*values)[3],
                                              int floats) {
    VertexBufferImpl* impl = quad.GetImpl();
    const int at = impl->IndexOf(name);
    if (at < 0)
        return false;
    // Takes the smaller of the two sizes: a two-float position receives x and y only, and a
    // four-float one keeps its fourth value as it was.
    const int size = impl->accesses[size_t(at)].size < floats ? impl->accesses[size_t(at)].size : floats;
    bool changed = false;
    for (int v = 0; v < 4; ++v) {
        float* target = impl->AttributeAddress(v, name);
        if (!target)
            return changed;
        for (int i = 0; i < size; ++i)
            if (target[i] != values[v][i]) {
                target[i] = values[v][i];
                changed = true;
            }
    }
    return changed;
}

bool RenderFrameProgramBuffer::BuildProgram(const char* vertexName, const char* pixelName) {
    if (!vertexName || !pixelName || !programHandle.Load(InternString(vertexName), InternString(pixelName)))
        return true;
    ShaderProgram* program = programHandle.GetProgram();
    // The order matters: the layout comes from the program, the vertices are allocated for that
    // layout, and only then do the attributes have addresses to write to.
    quad.SetProgram(program);
    quad.GetImpl()->Allocate(4);
    WriteAttribute(PositionName(), kPositions, 3);
    WriteAttribute(UVName(), kUVs, 2);
    return true;
}

bool RenderFrameProgramBuffer::DrawQuad(RenderFrameBuffer* source, const Math3D::Vector2* lowerLeft,
                                        const Math3D::Vector2* upperRight, ShaderComponentLinkSet* parent) {
    RenderFrameBuffer* sources[1] = {source};
    return Draw(sources, source ? 1 : 0, lowerLeft, upperRight, parent, gDrawQuadReport);
}

bool RenderFrameProgramBuffer::DrawQuadArray(RenderFrameBuffer* const* sources, int count,
                                             const Math3D::Vector2* lowerLeft,
                                             const Math3D::Vector2* upperRight,
                                             ShaderComponentLinkSet* parent) {
    if (!sources || count < 0)
        count = 0;
    return Draw(sources, count, lowerLeft, upperRight, parent, gDrawQuadArrayReport);
}

// With uvTopLeft (0.25, 0.5) and uvBottomRight (0.5, 1) the lower left vertex reads (0.25, 1) and
// the upper right one (0.5, 0.5).
bool RenderFrameProgramBuffer::DrawQuadArrayPart(RenderFrameBuffer* const* sources, int count,
                                                 const Math3D::Vector2& uvTopLeft,
                                                 const Math3D::Vector2& uvBottomRight,
                                                 ShaderComponentLinkSet* parent, bool over) {
    if (!sources || count < 0)
        count = 0;
    // The order of kUVs: lower left, upper left, lower right, upper right.
    const float uvs[4][3] = {{uvTopLeft.x, uvBottomRight.y, 0},
                             {uvTopLeft.x, uvTopLeft.y, 0},
                             {uvBottomRight.x, uvBottomRight.y, 0},
                             {uvBottomRight.x, uvTopLeft.y, 0}};
    const Math3D::Vector2 lowerLeft(-1, -1);
    const Math3D::Vector2 upperRight(1, 1);
    // When the blend state cannot be made the flag stays false, and the picture is drawn with its
    // last input's own blend state.
    drawOver = over && MakeOverBlend();
    // Set by hand because CoversViewportAtSize compares the viewport with the whole source: a
    // 480-pixel-wide part of a picture 1920 wide would fail there although its texels still match
    // pixels.
    drawUnscaled = true;
    const bool drawn =
        Draw(sources, count, &lowerLeft, &upperRight, parent, gDrawQuadArrayReport, false, uvs);
    // Both flags are members, so leaving them set would carry this draw's blending and samplers
    // into the next one.
    drawOver = false;
    drawUnscaled = false;
    return drawn;
}

bool RenderFrameProgramBuffer::DrawQuadWithBoundStates(ShaderComponentLinkSet* parent) {
    const Math3D::Vector2 lowerLeft(-1, -1);
    const Math3D::Vector2 upperRight(1, 1);
    // The last argument suppresses the depth clear. With no inputs, Draw also has no states to
    // apply and leaves the caller's depth and blend states bound.
    return Draw(nullptr, 0, &lowerLeft, &upperRight, parent, gDrawQuadReport, true);
}

bool RenderFrameProgramBuffer::DrawQuadOverClear(const Math3D::Color& colour, RenderFrameBuffer* source,
                                                 const Math3D::Vector2* lowerLeft,
                                                 const Math3D::Vector2* upperRight,
                                                 ShaderComponentLinkSet* parent) {
    RenderFrameBuffer* sources[1] = {source};
    return DrawOverClear(colour, sources, source ? 1 : 0, lowerLeft, upperRight, parent, gDrawQuadReport);
}

bool RenderFrameProgramBuffer::DrawQuadArrayOverClear(const Math3D::Color& colour,
                                                      RenderFrameBuffer* const* sources, int count,
                                                      const Math3D::Vector2* lowerLeft,
                                                      const Math3D::Vector2* upperRight,
                                                      ShaderComponentLinkSet* parent) {
    if (!sources || count < 0)
        count = 0;
    return DrawOverClear(colour, sources, count, lowerLeft, upperRight, parent, gDrawQuadArrayReport);
}

bool RenderFrameProgramBuffer::DrawOverClear(const Math3D::Color& colour, RenderFrameBuffer* const* sources,
                                             int count, const Math3D::Vector2* lowerLeft,
                                             const Math3D::Vector2* upperRight,
                                             ShaderComponentLinkSet* parent, int32_t& reportLevel) {
    RenderDevice* device = Context::Context::GetRenderDevice();
    // The untested state is made before any clear, so a failure here can still fall back to the
    // full clear below.
    if (device && CoversBoundTarget(sources, count, lowerLeft, upperRight) && MakeUntestedDepth()) {
        // Over depth 1 the quad passes the test at every pixel and writes kQuadDepth; nothing of
        // the clear colour would be left.
        device->ClearDepthStencil(kQuadDepth, 0);
        return Draw(sources, count, lowerLeft, upperRight, parent, reportLevel, true);
    }
    // Draw clears depth once more on this path but never stencil or colour, so those two depend on
    // this call.
    if (device)
        device->ClearAll(colour, 1.0f, 0);
    return Draw(sources, count, lowerLeft, upperRight, parent, reportLevel);
}

// Works in a fixed order: clear depth, bind the program, fill and bind the quad, apply the links,
// apply the inputs' states, override them where asked, bind textures, draw, and put the overridden
// states back.
bool RenderFrameProgramBuffer::Draw(RenderFrameBuffer* const* sources, int count,
                                    const Math3D::Vector2* lowerLeft, const Math3D::Vector2* upperRight,
                                    ShaderComponentLinkSet* parent, int32_t& reportLevel, bool presetDepth,
                                    const float (*uvs)[3]) {
    RenderDevice* device = Context::Context::GetRenderDevice();
    // Comes before the program is looked up, so a pass without a program still clears the depth.
    if (device && !presetDepth)
        device->ClearDepth(1.0f);
    ShaderProgram* program = programHandle.GetProgram();
    if (!program)
        return true;
    ShaderProgramImpl* programImpl = program->GetImpl();
    if (programImpl && programImpl->IsComplete())
        programImpl->Bind();

    // Written on every draw because an earlier DrawQuadArrayPart may have left the coordinates of
    // a part in the quad.
    bool changed = WriteAttribute(UVName(), uvs ? uvs : kUVs, 2);
    if (lowerLeft && upperRight) {
        const float corners[4][3] = {{lowerLeft->x, lowerLeft->y, 0},
                                     {lowerLeft->x, upperRight->y, 0},
                                     {upperRight->x, lowerLeft->y, 0},
                                     {upperRight->x, upperRight->y, 0}};
        // The call stands on the left of the || so that it runs even when the texture coordinates
        // have already changed.
        changed = WriteAttribute(PositionName(), corners, 3) || changed;
    }
    VertexBufferImpl* impl = quad.GetImpl();
    const bool drawable = quad.layoutProgram == program && impl->laidOut && impl->vertexCount >= 3;
    // The uploaded flag covers the first draw after BuildProgram, where the values may equal those
    // already written and nothing counts as changed.
    if (drawable && (changed || !impl->uploaded))
        impl->Upload(impl->vertexCount);
    quad.Bind();

    // A child of the parent applies the parent's chain first, then the inputs.
    ShaderComponentLinkSet links(parent);
    for (int i = 0; i < count; ++i)
        if (sources[i])
            links.Add(sources[i]);
    links.Apply(*program, reportLevel);
    reportLevel = 0;

    RenderFrameBuffer* last = nullptr;
    for (int i = 0; i < count; ++i)
        if (sources[i]) {
            // Each input's states replace those of the one before. This follows the corner write
            // above, which CoversViewportAtSize relies on.
            sources[i]->ApplyStates(drawUnscaled || CoversViewportAtSize(*sources[i]));
            last = sources[i];
        }
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    // An input is required as well, because the restore after the draw takes the depth state from
    // the last one.
    const bool untested = presetDepth && context && last && untestedDepth.state;
    if (untested)
        context->OMSetDepthStencilState(untestedDepth.state, 0xffffffffu);
    const float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const bool blended = drawOver && context && last;
    // Has to follow the loop above, whose ApplyStates would otherwise put the input's own blend
    // state back before the draw.
    if (blended)
        context->OMSetBlendState(overBlend.state, blendFactor, 0xffffffffu);
    if (ShaderObjectPixel* pixel = programImpl ? programImpl->GetPixelObject() : nullptr)
        pixel->BindTextures();
    if (drawable)
        impl->Draw(impl->vertexCount, PrimitiveTriangleStrip);
    // Later draws find the inputs' depth state bound, as after any other quad.
    if (untested)
        context->OMSetDepthStencilState(last->GetImpl()->depthStencil.state, 0xffffffffu);
    // Blending over the target is meant for this one draw, so the last input's blend state is
    // bound again.
    if (blended)
        context->OMSetBlendState(last->GetImpl()->blend.state, blendFactor, 0xffffffffu);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
