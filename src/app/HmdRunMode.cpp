#include "app/HmdRunMode.h"
#include "app/PythonHooks.h"

#include <chrono>
#include <thread>

#include "app/AppFlags.h"
#include "app/HmdDepthTarget.h"
#include "app/HmdEyeTextureChain.h"
#include "app/HmdFailure.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/DefaultFolders.h"
#include "foundation/WideString.h"
#include "foundation/String.h"
#include "platform/hmd/HmdRuntime.h"
#include "render/Context.h"
#include "render/RenderDeviceHMD.h"

namespace Tovra {
namespace Tool {

namespace {
constexpr auto kRetryPause = std::chrono::milliseconds(10);

std::string HmdArgumentUtf8(const std::u16string& text) {
    const BasicType::String utf8 = BasicType::MakeUtf8StringFromWide(text.c_str());
    return utf8.GetText() ? utf8.GetText() : "";
}

Renderer::RenderDeviceHMD* HeadsetDevice() {
    return dynamic_cast<Renderer::RenderDeviceHMD*>(ToolCenter::Instance().GetRenderDevice());
}
}  // namespace

OculusData::~OculusData() {}

HmdRunMode::HmdRunMode(int argc, const char16_t* const* argv) {
    for (int i = 0; i < argc; ++i) {
        arguments.emplace_back(argv[i] ? argv[i] : u"");
    }
}

HmdRunMode::~HmdRunMode() {
    for (int eye = 0; eye < 2; ++eye) {
        data.eyeChains[eye].reset();
        data.eyeDepthTargets[eye].reset();
    }
    if (data.mirrorTexture) {
        Hmd::DestroyMirrorTexture(data.session, data.mirrorTexture);
        data.mirrorTexture = nullptr;
    }
    if (Renderer::RenderDeviceHMD* device = HeadsetDevice()) {
        device->DetachDevice();
    }
    EndSession();
}

void HmdRunMode::Start() {
    data.lastResult = Hmd::Initialize();
    if (data.lastResult < 0) {
        HmdFail("Failed to initialize libOVR.");
    }
    if (!mirror.Open(nullptr, "Vistaleaf")) {
        HmdFail("Failed to open window.");
    }
    HmdRun();
}

void HmdRunMode::HmdRun() {
    if (!HmdSessionPass(false) && !mirror.WasReleasedOnce()) {
        HmdFail("Oculus Rift not detected.");
    }
    // A quit asked for during the first pass ends the mode there, not in a new session.
    if (quitRequested) {
        return;
    }
    while (mirror.PumpMessages()) {
        if (!HmdSessionPass(true) || quitRequested) {
            break;
        }
        // A headset that is away must not spin the processor.
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool HmdRunMode::HmdSessionPass(bool retry) {
    const SetUpResult setUp = HmdSetUp(retry);
    if (setUp == SetUpResult::NoSession) {
        return retry;
    }
    if (setUp == SetUpResult::Ready) {
        while (mirror.PumpMessages()) {
            const FrameOutcome outcome = HmdFrame();
            if (outcome == FrameOutcome::Failed) {
                break;
            }
            if (outcome == FrameOutcome::Quit || (frameHook && !frameHook(framesShown))) {
                retry = false;
                quitRequested = true;
                break;
            }
        }
    }
    return HmdRelease(retry);
}

HmdRunMode::FrameOutcome HmdRunMode::HmdFrame() {
    Hmd::SessionStatus status;
    Hmd::GetSessionStatus(data.session, &status);
    if (status.shouldQuit) {
        return FrameOutcome::Quit;
    }
    if (status.shouldRecenter) {
        Hmd::RecenterTrackingOrigin(data.session);
    }
    if (status.isVisible) {
        HmdReadTracking();
        for (int eye = 0; eye < 2; ++eye) {
            data.eyeRenderDesc[eye] =
                Hmd::GetRenderDesc(data.session, static_cast<Hmd::Eye>(eye), data.hmdDesc.defaultEyeFov[eye]);
            data.eyeOffsets[eye] = data.eyeRenderDesc[eye].hmdToEyeOffset;
        }
        Hmd::GetEyePoses(data.session, static_cast<int64_t>(data.frameIndex), true, data.eyeOffsets,
                         data.eyePoses, &data.sensorSampleTime);
        ToolCenter& center = ToolCenter::Instance();
        // The camera the head moves before the step, so that the scripts read this frame's pose
        // from it; a camera the step switches to gets the pose before eye 0 is drawn (Update).
        center.ChooseHeadCamera();
        for (int eye = 0; eye < 2; ++eye) {
            HmdRenderEye(eye);
            // The world steps once a headset frame, before the first eye: both eyes show that one
            // moment of the scene, and scripts run as often as in the window. The second eye's
            // update only draws.
            ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
            if (renderer && eye == 0) {
                renderer->RequestUpdate();
            }
            center.MarkAllRenderable();
            center.Update();
        }
    }
    if (!HmdSubmit()) {
        return FrameOutcome::Failed;
    }
    ++framesShown;
    return FrameOutcome::Shown;
}

void HmdRunMode::SetUpEngine() {
    ToolCenter& center = ToolCenter::Instance();
    const Win::WindowHandle window = mirror.GetHandle();
    // The mirror window is this mode's main window: the tool windows go below it.
    center.SetMainWindow(window);
    center.StartEngine(window);
    center.CreateViews(window);
    // A scene without Python scripts runs without the interpreter.
    if (PythonEnabled) {
        PythonHooks::StartOnFirstScript();
    }
    center.AttachWindows();
    if (arguments.size() >= 3) {
        FileIO::DefaultFolders::Instance().SetProjectFolder(HmdArgumentUtf8(arguments[1]).c_str());
        center.LoadScene(HmdArgumentUtf8(arguments[2]).c_str());
        center.SetCamerasDrawGrid(false);
        center.Update();
    }
    engineSetUp = true;
}

bool HmdRunMode::MakeEyeTargets(bool retry) {
    for (int eye = 0; eye < 2; ++eye) {
        const Hmd::Sizei ideal = Hmd::GetFovTextureSize(data.session, static_cast<Hmd::Eye>(eye),
                                                        data.hmdDesc.defaultEyeFov[eye], 1.0f);
        data.eyeChains[eye].reset(new HmdEyeTextureChain());
        if (!data.eyeChains[eye]->Init(data.session, mirror.GetDevice(), ideal.w, ideal.h)) {
            data.eyeChains[eye].reset();
            // Settled: nothing is ever drawn without a chain. A retry gives up; a
            // first pass ends like a device failure and the loop tries again.
            if (retry) {
                HmdFail("Failed to create texture.");
            }
            return false;
        }
        data.eyeDepthTargets[eye].reset(new HmdDepthTarget(mirror.GetDevice(), ideal.w, ideal.h, 1));
        data.eyeViewports[eye] = Hmd::Recti{0, 0, ideal.w, ideal.h};
    }
    data.mirrorDesc = Hmd::MirrorTextureDesc();
    data.mirrorDesc.format = Hmd::kFormatR8G8B8A8Srgb;
    data.mirrorDesc.width = mirror.GetDeviceWidth();
    data.mirrorDesc.height = mirror.GetDeviceHeight();
    if (Hmd::CreateMirrorTextureDX(data.session, mirror.GetDevice(), &data.mirrorDesc, &data.mirrorTexture) <
        0) {
        data.mirrorTexture = nullptr;
        if (retry) {
            HmdFail("Failed to create mirror texture.");
        }
        return false;
    }
    return true;
}

HmdRunMode::SetUpResult HmdRunMode::HmdSetUp(bool retry) {
    // A retried pass asks for a new session; the old one goes first.
    if (data.session) {
        Hmd::Destroy(data.session);
        data.session = nullptr;
    }
    data.lastResult = Hmd::Create(&data.session, &data.adapterLuid);
    if (data.lastResult < 0) {
        data.session = nullptr;
        return SetUpResult::NoSession;
    }
    data.hmdDesc = Hmd::GetHmdDesc(data.session);
    if (!mirror.CreateDevice(data.hmdDesc.resolution.w / 2, data.hmdDesc.resolution.h / 2, data.adapterLuid,
                             true, 1)) {
        return SetUpResult::DeviceFailed;
    }
    if (Renderer::RenderDeviceHMD* device = HeadsetDevice()) {
        device->AttachDevice(mirror.GetHandle(), true, mirror.GetDevice(), mirror.GetImmediateContext(),
                             mirror.GetSwapChain(), mirror.GetMainDepthTarget()->GetView(),
                             mirror.GetBackBufferView());
        deviceAttached = true;
    }
    if (!engineSetUp) {
        SetUpEngine();
    } else {
        // The engine keeps its objects across passes; their GPU side comes back on the new device.
        Context::Context::RestoreDeviceObjects(ToolCenter::Instance().GetContextIndex());
    }
    if (!MakeEyeTargets(retry)) {
        return SetUpResult::DeviceFailed;
    }
    if (!data.viewCamera) {
        data.viewCamera.reset(new HmdViewCamera());
    }
    Hmd::SetTrackingOriginType(data.session, Hmd::kTrackingOriginEyeLevel);
    const LaunchOptions& options = ToolCenter::Instance().GetLaunchOptions();
    mirror.SetPlacement(Win::ZOrder::Keep, 0, 0, options.width, options.height,
                        Win::Place::NoMove | Win::Place::NoZOrder | Win::Place::ShowWindow);
    return SetUpResult::Ready;
}

bool HmdRunMode::HmdRelease(bool retry) {
    if (data.mirrorTexture) {
        Hmd::DestroyMirrorTexture(data.session, data.mirrorTexture);
        data.mirrorTexture = nullptr;
    }
    for (int eye = 0; eye < 2; ++eye) {
        data.eyeChains[eye].reset();
        data.eyeDepthTargets[eye].reset();
    }
    mirror.SetReleasedOnce();
    // Nothing of the engine may keep using the device that goes now.
    if (engineSetUp && mirror.GetDevice()) {
        Context::Context::ReleaseDeviceObjects(ToolCenter::Instance().GetContextIndex());
    }
    if (Renderer::RenderDeviceHMD* device = HeadsetDevice()) {
        device->DetachDevice();
    }
    deviceAttached = false;
    mirror.ReleaseDevice();
    return retry || data.lastResult == Hmd::Results::DisplayLost;
}

void HmdRunMode::EndSession() {
    if (data.session) {
        Hmd::Destroy(data.session);
        data.session = nullptr;
    }
    Hmd::Shutdown();
}

}  // namespace Tool
}  // namespace Tovra
