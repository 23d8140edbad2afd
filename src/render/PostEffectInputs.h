#pragma once
// A full-screen pass of an effect over several inputs, each bound under its own slot kind for this
// draw only, into a target of the given size.
namespace Tovra {
namespace Renderer {

class PostEffect;
class RenderFrameBuffer;
class RenderFrameProgramBuffer;
class ShaderComponentLinkSet;

struct EffectInput {
    RenderFrameBuffer* buffer;
    // The slot kind the input is bound with (RenderFrameBuffer::slotKind).
    int slotKind;
};

// clampTarget sets the target's sampling to clamp first, as the blur passes do. A target that
// cannot begin skips the draw.
void DrawEffectInputs(PostEffect& effect, const EffectInput* inputs, int count, RenderFrameBuffer* target,
                      int width, int height, RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links,
                      bool clampTarget);

}  // namespace Renderer
}  // namespace Tovra
