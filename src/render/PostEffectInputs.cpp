/*
 * Draws one quad, with corners at -1 and 1, from up to four input buffers into the colour of a
 * target. The checks that can refuse the pass come before an input is changed, so an early return
 * leaves the inputs' slot kinds alone.
 */
#include "render/PostEffectInputs.h"

#include "foundation/Vector2.h"
#include "render/PostEffect.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderFrameProgramBuffer.h"

namespace Tovra {
namespace Renderer {

void DrawEffectInputs(PostEffect& effect, const EffectInput* inputs, int count, RenderFrameBuffer* target,
                      int width, int height, RenderFrameProgramBuffer& program, ShaderComponentLinkSet* links,
                      bool clampTarget) {
    const EffectFrameParameter* frame = effect.frameParameter.get();
    if (!frame || !frame->device || !target)
        return;
    if (clampTarget) {
        // The clamp is written into the target's own sampler description and stays there after the
        // draw.
        Gpu::SamplerDesc& sampler = target->GetImpl()->samplers.desc;
        sampler.addressU = sampler.addressV = sampler.addressW = Gpu::TextureAddress::Clamp;
    }
    if (!target->BeginColour(width, height))
        return;
    effect.ClearUnlessCovered(program);
    ViewportRect rect;
    rect.width = width;
    rect.height = height;
    frame->device->SetViewport(frame->window, rect);

    constexpr int kMaxInputs = 4;
    RenderFrameBuffer* sources[kMaxInputs] = {};
    int kinds[kMaxInputs] = {};
    // Inputs past the fourth are left out: a count of 6 draws with the first 4.
    const int used = count < kMaxInputs ? count : kMaxInputs;
    // The buffers lend themselves under the pass's slot kinds and get their own back afterwards.
    for (int i = 0; i < used; ++i) {
        sources[i] = inputs[i].buffer;
        if (sources[i]) {
            kinds[i] = sources[i]->slotKind;
            sources[i]->slotKind = inputs[i].slotKind;
        }
    }
    const Math3D::Vector2 lowerLeft(-1, -1);
    const Math3D::Vector2 upperRight(1, 1);
    program.DrawQuadArray(sources, used, &lowerLeft, &upperRight, links);
    // Undone last to first because one buffer may be given twice. With its own kind 0 lent as 1
    // and then as 2, kinds holds 0 and 1, and the backward walk ends at 0.
    for (int i = used - 1; i >= 0; --i)
        if (sources[i])
            sources[i]->slotKind = kinds[i];
    target->End();
}

}  // namespace Renderer
}  // namespace Tovra
