#pragma once
// Immediate-mode coloured lines, queued and drawn in batches with the line
// programs, alpha blending and a link set below the caller's. Each drawer
// queues into its own vertex image, so drawers of one type may interleave.
#include <cstdint>

#include "Resource/ResourceShaderHandles.h"
#include "foundation/Vector3.h"
#include "render/CBlendState.h"
#include "render/ContextObject.h"
#include "render/ShaderComponentLink.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Math3D {
class Color;
}
namespace Renderer {

enum PrimitiveDrawerType : int32_t {
    DrawerLines3D = 0,
    DrawerLines2D = 1,
    DrawerTriangles3D = 2,
    DrawerTriangles2D = 3,
};

class PrimitiveDrawer : public Context::ContextObject {
public:
    // Line buffers hold this many vertices; a batch is drawn when a line is
    // added while this many minus four (1000) or more were queued.
    static constexpr int kBufferVertices = 1004;
    static constexpr int kBatchLimit = 1000;

    PrimitiveDrawer(int32_t type, ShaderComponentLinkSet* parent);
    // Draws what is still queued.
    ~PrimitiveDrawer() override;
    bool Update() override { return false; }

    // Types 0 and 1 only; the others queue nothing.
    void AddLine(const Math3D::Vector3& start, const Math3D::Vector3& end, const Math3D::Color& startColor,
                 const Math3D::Color& endColor);
    // A new alpha-blend object in place of the previous one.
    void CreateAlphaBlend();

    // How the shared default material's device states are applied before each
    // batch; installed by the shared resources. Without it the pipeline's
    // default rasterizer and depth states are bound.
    static void SetMaterialApply(void (*apply)());

    ShaderComponentLinkSet links;
    int32_t type;
    Math3D::Vector3 scale{1.0f, 1.0f, 1.0f};
    bool batching = true;
    int32_t queued = 0;
    // Whether a queued line has length: lines of none cover no pixel.
    bool lengthQueued = false;
    int32_t positionIndex = -1;
    int32_t colorIndex = -1;
    CBlendState blend;

    ShaderProgram* GetProgram() const { return program.GetProgram(); }

protected:
    void Flush(int reportLevel);

    Resource::ResourceShaderProgram program;
    VertexBuffer buffer;
};

}  // namespace Renderer
}  // namespace Tovra
