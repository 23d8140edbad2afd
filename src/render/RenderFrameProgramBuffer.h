#pragma once
// A full-screen pass: one shader program paired with a four-vertex strip quad,
// drawn with frame buffers as its inputs.
#include <cstdint>

#include "Resource/ResourceShaderHandles.h"
#include "render/CBlendState.h"
#include "render/CDepthStencilState.h"
#include "render/ContextObject.h"
#include "render/VertexBuffer.h"

namespace Tovra {
namespace Math3D {
class Color;
class Vector2;
}  // namespace Math3D
namespace Renderer {

class RenderFrameBuffer;
class ShaderComponentLinkSet;

class RenderFrameProgramBuffer : public Context::ContextDeviceObject {
public:
    RenderFrameProgramBuffer();
    ~RenderFrameProgramBuffer() override;
    bool Update() override { return false; }
    // The states made on the device go with it; the next draw that needs them makes them again.
    bool ReleaseDeviceObjects() override;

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

    // DrawQuad and DrawQuadArray into the bound target after clearing its colour to colour, its
    // depth to 1 and its stencil to 0, leaving the target exactly as that clear and draw would.
    // Where the quad writes every pixel, that is its colours, kQuadDepth and stencil 0, so only
    // depth and stencil are cleared, straight to those values, and the quad neither tests nor
    // writes depth: later drawing that tests against the depth finds what it found before.
    bool DrawQuadOverClear(const Math3D::Color& colour, RenderFrameBuffer* source,
                           const Math3D::Vector2* lowerLeft = nullptr,
                           const Math3D::Vector2* upperRight = nullptr,
                           ShaderComponentLinkSet* parent = nullptr);
    bool DrawQuadArrayOverClear(const Math3D::Color& colour, RenderFrameBuffer* const* sources, int count,
                                const Math3D::Vector2* lowerLeft = nullptr,
                                const Math3D::Vector2* upperRight = nullptr,
                                ShaderComponentLinkSet* parent = nullptr);

    // DrawQuadArray over the whole bound viewport reading only the inputs' part between the two
    // texture coordinates (v down): a part of the window drawn from the same part of a picture of
    // the window's size. No colour is cleared; depth is cleared to 1 as DrawQuadArray does. With
    // over, the picture (colour weighed by its alpha already) is laid over the target's: alpha 0
    // leaves the target's pixel, alpha 1 replaces it.
    bool DrawQuadArrayPart(RenderFrameBuffer* const* sources, int count, const Math3D::Vector2& uvTopLeft,
                           const Math3D::Vector2& uvBottomRight, ShaderComponentLinkSet* parent = nullptr,
                           bool over = false);

    // The quad over the whole bound viewport without inputs, with the states the caller bound;
    // no depth or stencil is cleared.
    bool DrawQuadWithBoundStates(ShaderComponentLinkSet* parent = nullptr);

    // The depth the quad writes where it passes the test: z = 0 of a viewport over depths 0 to 1.
    static constexpr float kQuadDepth = 0.0f;

    ShaderProgram* GetProgram() const { return programHandle.GetProgram(); }
    // True when a draw will run the loaded, complete program over the laid-out quad.
    bool CanDraw();

    VertexBuffer quad;
    Resource::ResourceShaderProgram programHandle;

private:
    // presetDepth: the caller cleared depth to what the quad would write; no clear, test or write here.
    // uvs: the four vertices' texture coordinates, null for the whole inputs.
    bool Draw(RenderFrameBuffer* const* sources, int count, const Math3D::Vector2* lowerLeft,
              const Math3D::Vector2* upperRight, ShaderComponentLinkSet* parent, int32_t& reportLevel,
              bool presetDepth = false, const float (*uvs)[3] = nullptr);
    bool DrawOverClear(const Math3D::Color& colour, RenderFrameBuffer* const* sources, int count,
                       const Math3D::Vector2* lowerLeft, const Math3D::Vector2* upperRight,
                       ShaderComponentLinkSet* parent, int32_t& reportLevel);
    // True when a draw with these corners (null: the quad's own) and inputs writes every pixel of
    // the bound colour target at kQuadDepth: whole viewport, opaque states, no scissor.
    bool CoversBoundTarget(RenderFrameBuffer* const* sources, int count, const Math3D::Vector2* lowerLeft,
                           const Math3D::Vector2* upperRight);
    // The depth-stencil state that neither tests nor writes; false when the device cannot make it.
    bool MakeUntestedDepth();
    // Writes the values of one attribute of the four vertices; true when one changed.
    bool WriteAttribute(const InternString& name, const float (*values)[3], int floats);
    // True when the quad's own corners are those of the whole clip space.
    bool QuadSpansClipSpace();
    // True when the quad fills the viewport and the viewport has the source's size.
    bool CoversViewportAtSize(const RenderFrameBuffer& source);

    // The blend state of a draw over the target; false when the device cannot make it.
    bool MakeOverBlend();

    CDepthStencilState untestedDepth;
    CBlendState overBlend;
    // The draw under way blends with overBlend instead of its inputs' state.
    bool drawOver = false;
    // The draw under way maps the inputs' texels one to one onto pixels: their unscaled samplers,
    // whose filter reads no neighbour where a scaling one would.
    bool drawUnscaled = false;
};

}  // namespace Renderer
}  // namespace Tovra
