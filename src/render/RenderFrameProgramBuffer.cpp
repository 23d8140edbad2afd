#include "render/RenderFrameProgramBuffer.h"

#include "foundation/Vector2.h"
#include "platform/gpu/DeviceContext.h"
#include "render/GpuAccess.h"
#include "render/Context.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

namespace {

// Triangle-strip order: lower left, upper left, lower right, upper right.
const float kPositions[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
const float kUVs[4][3] = {{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};

// Process-wide: the first draw of each kind reports the program's uniforms in full.
int32_t gDrawQuadReport = 2;
int32_t gDrawQuadArrayReport = 2;

const InternString& PositionName() {
    static const InternString name("Position");
    return name;
}

const InternString& UVName() {
    static const InternString name("UV");
    return name;
}

}  // namespace

bool RenderFrameProgramBuffer::CoversViewportAtSize(const RenderFrameBuffer& source) {
    VertexBufferImpl* impl = quad.GetImpl();
    const float* first = impl->AttributeAddress(0, PositionName());
    const float* last = impl->AttributeAddress(3, PositionName());
    if (!first || !last || first[0] != -1.0f || first[1] != -1.0f || last[0] != 1.0f || last[1] != 1.0f)
        return false;
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context)
        return false;
    Gpu::Viewport viewports[16];
    uint32_t count = 16;
    context->RSGetViewports(&count, viewports);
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
    return programImpl && programImpl->IsComplete() && quad.layoutProgram == program && impl->laidOut &&
           impl->vertexCount >= 3;
}

RenderFrameProgramBuffer::~RenderFrameProgramBuffer() {
    programHandle.Release();
    quad.GetImpl()->Clear();
}

bool RenderFrameProgramBuffer::WriteAttribute(const InternString& name, const float (*values)[3],
                                              int floats) {
    VertexBufferImpl* impl = quad.GetImpl();
    const int at = impl->IndexOf(name);
    if (at < 0)
        return false;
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

bool RenderFrameProgramBuffer::Draw(RenderFrameBuffer* const* sources, int count,
                                    const Math3D::Vector2* lowerLeft, const Math3D::Vector2* upperRight,
                                    ShaderComponentLinkSet* parent, int32_t& reportLevel) {
    if (RenderDevice* device = Context::Context::GetRenderDevice())
        device->ClearDepth(1.0f);
    ShaderProgram* program = programHandle.GetProgram();
    if (!program)
        return true;
    ShaderProgramImpl* programImpl = program->GetImpl();
    if (programImpl && programImpl->IsComplete())
        programImpl->Bind();

    bool changed = WriteAttribute(UVName(), kUVs, 2);
    if (lowerLeft && upperRight) {
        const float corners[4][3] = {{lowerLeft->x, lowerLeft->y, 0},
                                     {lowerLeft->x, upperRight->y, 0},
                                     {upperRight->x, lowerLeft->y, 0},
                                     {upperRight->x, upperRight->y, 0}};
        changed = WriteAttribute(PositionName(), corners, 3) || changed;
    }
    VertexBufferImpl* impl = quad.GetImpl();
    const bool drawable = quad.layoutProgram == program && impl->laidOut && impl->vertexCount >= 3;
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

    for (int i = 0; i < count; ++i)
        if (sources[i])
            sources[i]->ApplyStates(CoversViewportAtSize(*sources[i]));
    if (ShaderObjectPixel* pixel = programImpl ? programImpl->GetPixelObject() : nullptr)
        pixel->BindTextures();
    if (drawable)
        impl->Draw(impl->vertexCount, PrimitiveTriangleStrip);
    return true;
}

}  // namespace Renderer
}  // namespace Tovra
