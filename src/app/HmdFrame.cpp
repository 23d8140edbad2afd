// One headset frame of the run mode: tracking into the engine's input store,
// an eye's targets, projection and camera, and the submission with the mirror.
#include "app/HmdDepthTarget.h"
#include "app/HmdEyeTextureChain.h"
#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/Matrix.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/hmd/HmdRuntime.h"
#include "render/DeviceInput.h"
#include "render/HMDEyeProjection.h"
#include "render/RenderDeviceHMD.h"

namespace Tovra {
namespace Tool {

namespace {

// The runtime's orientation in the engine's left-handed space: its Euler
// angles rebuilt with yaw -y, pitch -x and roll z.
Math3D::Quaternion EngineOrientation(const Hmd::Quatf& q) {
    // Flipping the z axis reverses rotations about x and y and leaves those about z alone. Angles
    // of (10, 30, 5) degrees therefore become (-10, -30, 5).
    const Math3D::Vector3 angles = Math3D::Quaternion(q.x, q.y, q.z, q.w).ToEuler();
    Math3D::Quaternion turned;
    turned.FromEulerRadians(-angles.x, -angles.y, angles.z);
    return turned;
}

// The runtime looks along -z and the engine along +z: a point two metres ahead, (0, 0, -2),
// becomes (0, 0, 2).
Math3D::Vector3 EnginePosition(const Hmd::Vector3f& p) {
    return Math3D::Vector3(p.x, p.y, -p.z);
}

// Vibration requests go to the runtime as the controller of their hand (1 left, 2 right).
class RuntimeVibrationSender : public Renderer::VibrationSender {
public:
    explicit RuntimeVibrationSender(Hmd::Session session) : session(session) {}
    // A hand value other than 1 goes to the right controller, so the hand is not range-checked
    // here.
    void SendVibration(int hand, float frequency, float amplitude) override {
        Hmd::SetControllerVibration(session,
                                    hand == 1 ? Hmd::ControllerType::LTouch : Hmd::ControllerType::RTouch,
                                    frequency, amplitude);
    }

private:
    Hmd::Session session;
};

}  // namespace

// Asks for the poses predicted for the moment the frame will be displayed and copies them with the
// controller input into the engine's input store. HmdFrame calls it before the world steps, so
// scripts read this frame's values.
void HmdRunMode::HmdReadTracking() {
    const double displayTime = Hmd::GetPredictedDisplayTime(data.session, 0);
    const Hmd::TrackingState tracking = Hmd::GetTrackingState(data.session, displayTime, true);
    // These eye poses are provisional: they use the offsets kept from earlier, and HmdFrame
    // overwrites them through GetEyePoses once it has refreshed the offsets.
    Hmd::CalcEyePoses(tracking.headPose, data.eyeOffsets, data.eyePoses);
    Hmd::InputState input;
    Hmd::GetInputState(data.session, Hmd::ControllerType::Touch, &input);

    Renderer::DeviceInputState& state = Renderer::DeviceInput::GetState();
    state.headOrientation = EngineOrientation(tracking.headPose.orientation);
    state.headPosition = EnginePosition(tracking.headPose.position);
    state.headStatus = static_cast<int32_t>(tracking.statusFlags);
    const Hmd::Posef& origin = tracking.calibratedOrigin;
    // The raw fields receive the calibrated tracking origin, not the head pose, and stay in the
    // runtime's axes without the sign changes used above.
    state.rawHeadOrientation = Math3D::Quaternion(origin.orientation.x, origin.orientation.y,
                                                  origin.orientation.z, origin.orientation.w);
    state.rawHeadPosition = Math3D::Vector3(origin.position.x, origin.position.y, origin.position.z);
    state.inputTime = input.timeInSeconds;
    state.buttons = input.buttons;
    state.touches = input.touches;
    state.controllerType = input.controllerType;
    // These arrays count hands from 0, while vibration requests count them from 1.
    for (int hand = 0; hand < 2; ++hand) {
        state.handOrientation[hand] = EngineOrientation(tracking.handPoses[hand].orientation);
        state.handPosition[hand] = EnginePosition(tracking.handPoses[hand].position);
        state.handStatus[hand] = static_cast<int32_t>(tracking.handStatusFlags[hand]);
        state.indexTrigger[hand] = input.indexTrigger[hand];
        state.handTrigger[hand] = input.handTrigger[hand];
        state.thumbstick[hand] = Math3D::Vector2(input.thumbstick[hand].x, input.thumbstick[hand].y);
        state.indexTriggerNoDeadzone[hand] = input.indexTriggerNoDeadzone[hand];
        state.handTriggerNoDeadzone[hand] = input.handTriggerNoDeadzone[hand];
        state.thumbstickNoDeadzone[hand] =
            Math3D::Vector2(input.thumbstickNoDeadzone[hand].x, input.thumbstickNoDeadzone[hand].y);
    }
    // The sender lives on the stack, so it is valid for the duration of this call alone.
    RuntimeVibrationSender sender(data.session);
    Renderer::DeviceInput::SendPendingVibrations(sender);
}

// Prepares one eye for the drawing that HmdFrame starts right afterwards with ToolCenter's Update:
// binds and clears the targets, sets the viewport, and supplies projection and camera. Without a
// chain or a context it returns and leaves the earlier state in place.
void HmdRunMode::HmdRenderEye(int eye) {
    HmdEyeTextureChain* chain = data.eyeChains[eye].get();
    Gpu::DeviceContext* context = mirror.GetImmediateContext();
    if (!chain || !context) {
        return;
    }
    int index = 0;
    Hmd::GetTextureSwapChainCurrentIndex(data.session, chain->GetChain(), &index);
    // An index outside the views gives a null target: with three views, indices 0 to 2 are
    // accepted and 3 is not. Zero colour targets are then bound and the colour clear is skipped.
    Gpu::RenderTargetView* target =
        index >= 0 && index < static_cast<int>(chain->GetViews().size()) ? chain->GetViews()[index] : nullptr;
    Gpu::DepthStencilView* depth = data.eyeDepthTargets[eye] ? data.eyeDepthTargets[eye]->GetView() : nullptr;
    Gpu::RenderTargetView* targets[1] = {target};
    context->OMSetRenderTargets(target ? 1 : 0, targets, depth);
    const float clear[4] = {0, 0, 0, 0};
    if (target) {
        context->ClearRenderTargetView(target, clear);
    }
    if (depth) {
        // Depth 1.0 is the far end of the viewport's 0 to 1 range set below, so the first surface
        // drawn passes a less-than test.
        context->ClearDepthStencilView(depth, Gpu::ClearFlag::Depth | Gpu::ClearFlag::Stencil, 1.0f, 0);
    }
    // Renderers that bind again through the device's viewport land on this eye too.
    if (auto* device = dynamic_cast<Renderer::RenderDeviceHMD*>(ToolCenter::Instance().GetRenderDevice())) {
        device->SetTargets(depth, target);
    }
    const Hmd::Recti& rect = data.eyeViewports[eye];
    // The views draw at the eye's size: viewports that renderers set from a window's screen
    // (shadow and effect passes restore them) must cover the eye target, not the mirror.
    if (ToolWorldRenderer* renderer = ToolCenter::Instance().GetWorldRenderer(0)) {
        for (ToolRenderWindow* window : renderer->GetWindows()) {
            window->screen.SetSize(rect.w, rect.h);
        }
    }
    Gpu::Viewport viewport;
    viewport.topLeftX = static_cast<float>(rect.x);
    viewport.topLeftY = static_cast<float>(rect.y);
    viewport.width = static_cast<float>(rect.w);
    viewport.height = static_cast<float>(rect.h);
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    context->RSSetViewports(1, &viewport);

    const Hmd::Matrix4f projection =
        Hmd::Projection(data.eyeRenderDesc[eye].fov, Renderer::HMDEyeProjection::EyeNear,
                        Renderer::HMDEyeProjection::EyeFar, Hmd::kProjectionLeftHanded);
    // The runtime's matrix works on column vectors; the engine's rows are its columns.
    Math3D::Matrix engineProjection;
    // This transposes the matrix. The depth offset at projection.m[2][3], for instance, is read at
    // row 3, column 2 and lands in engine element 14.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            engineProjection.m[row * 4 + column] = projection.m[column][row];
        }
    }
    Renderer::HMDEyeProjection::Supply(engineProjection);

    // The eye pose is passed in the runtime's own axes, unlike the head pose that HmdReadTracking
    // converts before storing it.
    const Hmd::Posef& pose = data.eyePoses[eye];
    ToolCenter::Instance().PlaceEyeCamera(
        Math3D::Vector3(pose.position.x, pose.position.y, pose.position.z),
        Math3D::Quaternion(pose.orientation.x, pose.orientation.y, pose.orientation.z, pose.orientation.w));
    Hmd::CommitTextureSwapChain(data.session, chain->GetChain());
}

// Hands both eyes to the runtime as one layer, then refreshes the desktop mirror. HmdFrame calls
// it even while the headset is not visible, in which case the poses are those of the last visible
// frame. On false, HmdFrame reports a failed frame and the session pass goes to its clean-up.
bool HmdRunMode::HmdSubmit() {
    Hmd::LayerEyeFov layer;
    layer.type = Hmd::kLayerEyeFov;
    layer.flags = 0;
    for (int eye = 0; eye < 2; ++eye) {
        layer.colorTexture[eye] = data.eyeChains[eye] ? data.eyeChains[eye]->GetChain() : nullptr;
        // Viewport, field of view and pose must match what the eye was drawn with, because the
        // runtime corrects the image for head movement from them. The field of view is the same
        // one HmdFrame gives to GetRenderDesc, from which the projection is built.
        layer.viewport[eye] = data.eyeViewports[eye];
        layer.fov[eye] = data.hmdDesc.defaultEyeFov[eye];
        layer.renderPose[eye] = data.eyePoses[eye];
    }
    layer.sensorSampleTime = data.sensorSampleTime;
    const Hmd::LayerEyeFov* layers[1] = {&layer};
    const Hmd::Result result =
        Hmd::SubmitFrame(data.session, static_cast<int64_t>(data.frameIndex), layers, 1);
    // Negative results alone are failures. The runtime also has positive success codes, such as
    // the one for a frame that was not shown, and those carry on below.
    if (result < 0) {
        // Kept so that the clean-up can tell a lost display.
        data.lastResult = result;
        return false;
    }
    // The index moves on after a successful submission. HmdFrame asks for the eye poses with the
    // same number, so poses and submission refer to the same frame.
    ++data.frameIndex;

    // The back-buffer views are the device's again until the next eye.
    if (auto* device = dynamic_cast<Renderer::RenderDeviceHMD*>(ToolCenter::Instance().GetRenderDevice())) {
        device->SetTargets(mirror.GetMainDepthTarget() ? mirror.GetMainDepthTarget()->GetView() : nullptr,
                           mirror.GetBackBufferView());
    }
    Gpu::Texture2D* mirrorImage = nullptr;
    if (data.mirrorTexture &&
        Hmd::GetMirrorTextureBufferDX(data.session, data.mirrorTexture, &mirrorImage) >= 0 && mirrorImage) {
        // CopyResource needs equal sizes and formats of one family. MakeEyeTargets makes the
        // mirror texture at the device size, as the back buffer is, and sRGB and plain R8G8B8A8
        // belong together.
        mirror.GetImmediateContext()->CopyResource(mirror.GetBackBuffer(), mirrorImage);
        mirrorImage->Release();
    }
    // Interval 0 does not wait for the monitor's refresh, which would otherwise hold back the
    // headset's frame rate.
    mirror.GetSwapChain()->Present(0, 0);
    return true;
}

}  // namespace Tool
}  // namespace Tovra
