#pragma once
// A full-screen pass: one shader program paired with a four-vertex strip quad,
// drawn with frame buffers as its inputs.
#include <cstdint>

#include "Resource/ResourceShaderHandles.h"
#include "render/ContextObject.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Math3D {
class Vector2;
}
namespace Renderer {

class RenderFrameBuffer;
class ShaderComponentLinkSet;

class RenderFrameProgramBuffer : public Context::ContextObject {
public:
    RenderFrameProgramBuffer();
    ~RenderFrameProgramBuffer() override;
    bool Update() override { return false; }

    // Loads the program and lays the quad out for it; true even when the
    // program could not be loaded (the pass then draws nothing).
    bool BuildProgram(const char* vertexName, const char* pixelName);

    // Draws the quad once with one input. Corners are in normalised device
    // coordinates, both or neither; without them the quad keeps the last ones.
    bool DrawQuad(RenderFrameBuffer* source, const Math3D::Vector2* lowerLeft = nullptr,
                  const Math3D::Vector2* upperRight = nullptr, ShaderComponentLinkSet* parent = nullptr);
    // The same with count inputs applied in order; the last one's states stay bound.
    bool DrawQuadArray(RenderFrameBuffer* const* sources, int count,
                       const Math3D::Vector2* lowerLeft = nullptr,
                       const Math3D::Vector2* upperRight = nullptr, ShaderComponentLinkSet* parent = nullptr);

    ShaderProgram* GetProgram() const { return programHandle.GetProgram(); }
    // True when a draw will run the loaded, complete program over the laid-out quad.
    bool CanDraw();

    VertexBuffer quad;
    Resource::ResourceShaderProgram programHandle;

private:
    bool Draw(RenderFrameBuffer* const* sources, int count, const Math3D::Vector2* lowerLeft,
              const Math3D::Vector2* upperRight, ShaderComponentLinkSet* parent, int32_t& reportLevel);
    // Writes the values of one attribute of the four vertices; true when one changed.
    bool WriteAttribute(const InternString& name, const float (*values)[3], int floats);
    // True when the quad fills the viewport and the viewport has the source's size.
    bool CoversViewportAtSize(const RenderFrameBuffer& source);
};

}  // namespace Renderer
}  // namespace Tovra
