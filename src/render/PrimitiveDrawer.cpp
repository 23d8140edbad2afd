/*
 * Queues line vertices in a CPU-side image and sends them to the GPU in batches. AddLine writes
 * two vertices at the end of the queue and calls Flush when the batch is full or batching is off;
 * Flush uploads the image, sets program, states, links and buffer in that order, draws and empties
 * the queue. The material callback and the 2D report level are shared by the drawers of the
 * process.
 */
#include "render/PrimitiveDrawer.h"

#include "foundation/Color.h"
#include "platform/gpu/DeviceContext.h"
#include "render/GpuAccess.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

void (*gMaterialApply)() = nullptr;

// Process-wide: only the first batch of screen-space lines reports its values.
int32_t g2DReportLevel = 2;

}  // namespace

void PrimitiveDrawer::SetMaterialApply(void (*apply)()) {
    gMaterialApply = apply;
}

PrimitiveDrawer::PrimitiveDrawer(int32_t drawerType, ShaderComponentLinkSet* parent)
    : links(parent), type(drawerType) {
    if (parent)
        context = parent->GetContext();
    static const InternString lineName("LineDrawer");
    static const InternString line2DName("2DLineDrawer");
    static const InternString positionName("Position");
    static const InternString colorName("Color");
    bool loaded = false;
    if (type == DrawerLines3D || type == DrawerTriangles3D)
        loaded = program.Load(lineName, lineName);
    else if (type == DrawerLines2D || type == DrawerTriangles2D)
        loaded = program.Load(line2DName, lineName);
    // Without a program the vertex image is not allocated and both element indices stay -1.
    if (!loaded)
        return;
    ShaderProgram* shaderProgram = program.GetProgram();
    shaderProgram->GetImpl()->Bind();
    buffer.SetProgram(shaderProgram);
    buffer.GetImpl()->Allocate(kBufferVertices);
    positionIndex = buffer.GetImpl()->IndexOf(positionName);
    colorIndex = buffer.GetImpl()->IndexOf(colorName);
}

PrimitiveDrawer::~PrimitiveDrawer() {
    // Done in the destructor's body, while the program, buffer and links that Flush uses still
    // exist.
    if (queued > 0)
        Flush(0);
    blend.Release();
}

void PrimitiveDrawer::AddLine(const Math3D::Vector3& start, const Math3D::Vector3& end,
                              const Math3D::Color& startColor, const Math3D::Color& endColor) {
    if (type != DrawerLines3D && type != DrawerLines2D)
        return;
    VertexBufferImpl* impl = buffer.GetImpl();
    // Both vertices must fit: with room for 1004, a line is taken while at most 1002 are queued.
    if (!impl->laidOut || queued + 2 > impl->vertexCount)
        return;
    // Vertices lie one after another as floats. With 10 queued and 7 floats per vertex, the first
    // starts at float 70 and the second at 77.
    float* first = impl->vertices.data() + size_t(queued) * size_t(impl->floatsPerVertex);
    float* second = first + impl->floatsPerVertex;
    if (positionIndex >= 0) {
        const int offset = impl->accesses[size_t(positionIndex)].offset;
        first[offset] = start.x * scale.x;
        first[offset + 1] = start.y * scale.y;
        first[offset + 2] = start.z * scale.z;
        second[offset] = end.x * scale.x;
        second[offset + 1] = end.y * scale.y;
        second[offset + 2] = end.z * scale.z;
        // Compared after scaling, so a scale of 0 can take a line's length away. Once one queued
        // line has length, the flag holds until the next Flush.
        lengthQueued = lengthQueued || first[offset] != second[offset] ||
                       first[offset + 1] != second[offset + 1] || first[offset + 2] != second[offset + 2];
    } else {
        // With no position element there is nothing to compare, so the batch counts as having
        // length and is not skipped.
        lengthQueued = true;
    }
    if (colorIndex >= 0) {
        const int offset = impl->accesses[size_t(colorIndex)].offset;
        first[offset] = startColor.r;
        first[offset + 1] = startColor.g;
        first[offset + 2] = startColor.b;
        first[offset + 3] = startColor.a;
        second[offset] = endColor.r;
        second[offset + 1] = endColor.g;
        second[offset + 2] = endColor.b;
        second[offset + 3] = endColor.a;
    }
    queued += 2;
    // The limit is tested against the count before this line. With 998 queued before, 1000 wait;
    // the next line finds 1000 and draws 1002, which still fits the 1004.
    if (batching && queued - 2 < kBatchLimit)
        return;
    if (type == DrawerLines3D) {
        Flush(1);
    } else {
        // Only a batch drawn from here lowers the level. One drawn by the destructor passes 0 and
        // leaves the level for a later batch.
        Flush(g2DReportLevel);
        g2DReportLevel = 0;
    }
}

// Source colour is weighted by its alpha and the target by the rest: at alpha 0.25, white over
// black gives 0.25. The alpha channel uses the same factors, so over a target alpha of 1 it
// becomes 0.0625 + 0.75 = 0.8125.
void PrimitiveDrawer::CreateAlphaBlend() {
    Gpu::RenderTargetBlendDesc& target = blend.desc.renderTarget[0];
    target.blendEnable = true;
    target.srcBlend = Gpu::BlendFactor::SrcAlpha;
    target.destBlend = Gpu::BlendFactor::InvSrcAlpha;
    target.blendOp = Gpu::BlendOp::Add;
    target.srcBlendAlpha = Gpu::BlendFactor::SrcAlpha;
    target.destBlendAlpha = Gpu::BlendFactor::InvSrcAlpha;
    target.blendOpAlpha = Gpu::BlendOp::Add;
    target.renderTargetWriteMask = Gpu::ColorWrite::All;
    blend.Create(GpuAccess::GetDevice());
}

void PrimitiveDrawer::Flush(int reportLevel) {
    ShaderProgram* shaderProgram = program.GetProgram();
    Gpu::DeviceContext* gpu = GpuAccess::GetContext();
    VertexBufferImpl* impl = buffer.GetImpl();
    if (!shaderProgram || !gpu || !impl->laidOut) {
        // What is queued is dropped, not kept for later, so the image cannot stay full while
        // nothing can be drawn.
        queued = 0;
        lengthQueued = false;
        return;
    }
    impl->Upload(impl->vertexCount);
    shaderProgram->GetImpl()->Bind();
    if (gMaterialApply) {
        gMaterialApply();
    } else {
        gpu->RSSetState(nullptr);
        gpu->OMSetDepthStencilState(nullptr, 0);
    }
    // Set after the material's states, so this blend state wins over one bound there. 3D triangles
    // keep the blend state that is already bound.
    if (type != DrawerTriangles3D) {
        CreateAlphaBlend();
        const float factor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        gpu->OMSetBlendState(blend.state, factor, 0xffffffffu);
    }
    links.Apply(*shaderProgram, reportLevel);
    buffer.Bind();
    const bool lines = type == DrawerLines3D || type == DrawerLines2D;
    if (lines && queued >= 2 && !lengthQueued) {
        // Lines of no length draw no pixel: the batch leaves the bindings a draw would, without the
        // draw (for which the software rasteriser would compile the line shaders' code).
        gpu->IASetIndexBuffer(nullptr, Gpu::Format::R16Uint, 0);
        gpu->IASetPrimitiveTopology(Gpu::PrimitiveTopology::LineList);
    } else if (queued >= (lines ? 2 : 3)) {
        // Too few vertices for one line or triangle draw nothing, but the states and links above
        // have been set all the same.
        impl->Draw(queued, lines ? PrimitiveLineList : PrimitiveTriangleList);
    }
    queued = 0;
    lengthQueued = false;
}

}  // namespace Renderer
}  // namespace Tovra
