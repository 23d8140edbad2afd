/*
 * Turns the alpha of a scene buffer into the share of each pixel that a camera's draws covered.
 * BeginDraws clears alpha to 1 and switches the context to keeping transmittance there, the camera
 * draws, EndDraws switches back, and Cover inverts the result with one full-screen quad. The first
 * two act on the shared context alone; the object itself only holds the program and states that
 * Cover needs.
 */
#include "render/UndrawnCoverage.h"

#include "foundation/Color.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/StateObjects.h"
#include "render/GpuAccess.h"
#include "render/RenderDevice.h"
#include "render/RenderFrameProgramBuffer.h"

namespace Tovra {
namespace Renderer {

UndrawnCoverage::UndrawnCoverage() : program(new RenderFrameProgramBuffer()) {}

// Defined here because the header only forward-declares RenderFrameProgramBuffer, and unique_ptr
// needs the complete type to delete it.
UndrawnCoverage::~UndrawnCoverage() = default;

void UndrawnCoverage::BeginDraws(RenderDevice* device) {
    if (device)
        device->ClearColor(Math3D::Color(0, 0, 0, 1));
    if (Gpu::DeviceContext* context = GpuAccess::GetContext())
        context->OMSetAlphaTransmittance(true);
}

void UndrawnCoverage::EndDraws() {
    if (Gpu::DeviceContext* context = GpuAccess::GetContext())
        context->OMSetAlphaTransmittance(false);
}

bool UndrawnCoverage::MakeStates() {
    Gpu::Device* device = GpuAccess::GetDevice();
    if (!device)
        return false;
    // States are tied to the device that made them, so both are made again when the current device
    // is another one.
    if (turnRound.state && turnRound.state->GetDeviceBorrowed() == device && solid.state &&
        solid.state->GetDeviceBorrowed() == device)
        return true;
    // The pass writes alpha 1, weighed by 1 - the alpha there: only the alpha changes.
    Gpu::RenderTargetBlendDesc& target = turnRound.desc.renderTarget[0];
    target.blendEnable = true;
    target.srcBlend = Gpu::BlendFactor::Zero;
    target.destBlend = Gpu::BlendFactor::One;
    // Alpha becomes 1 * (1 - dest) + dest * 0: a stored 0.25 that still shows through turns into a
    // coverage of 0.75.
    target.srcBlendAlpha = Gpu::BlendFactor::InvDestAlpha;
    target.destBlendAlpha = Gpu::BlendFactor::Zero;
    target.blendOp = target.blendOpAlpha = Gpu::BlendOp::Add;
    target.renderTargetWriteMask = Gpu::ColorWrite::Alpha;
    // The camera's last draw may have left culling or wire frames bound.
    solid.desc.cullMode = Gpu::CullMode::None;
    return turnRound.Create(device) && solid.Create(device);
}

void UndrawnCoverage::Cover(int width, int height) {
    Gpu::DeviceContext* context = GpuAccess::GetContext();
    if (!context || width <= 0 || height <= 0)
        return;
    // Built at the first use that has a context, and only once; whether the program is usable is
    // asked anew at each call through CanDraw.
    if (!programBuilt) {
        program->BuildProgram("DefaultFrame", "FrameOpaque");
        programBuilt = true;
    }
    if (!program->CanDraw() || !MakeStates())
        return;
    Gpu::Viewport whole;
    whole.width = float(width);
    whole.height = float(height);
    context->RSSetViewports(1, &whole);
    const float factor[4] = {1, 1, 1, 1};
    // The viewport, blend state and rasterizer state set here are not put back, so the next
    // drawing code must set its own.
    context->OMSetBlendState(turnRound.state, factor, 0xffffffffu);
    context->RSSetState(solid.state);
    program->DrawQuadWithBoundStates();
}

}  // namespace Renderer
}  // namespace Tovra
