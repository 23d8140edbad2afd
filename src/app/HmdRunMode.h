#pragma once
// The head-mounted-display run mode: instead of the main frame and its timer,
// the mirror window and a loop of its own that renders one headset frame
// after another. Each frame reads the tracking into the engine's input store,
// renders the world once per eye into the eye's texture chain through the
// tool centre's update (so the world and the scripts step twice a frame),
// submits both eyes and shows the mirror image. A lost headset ends the pass;
// the loop then sets up again on the same window, reusing the engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HmdMirrorWindow.h"
#include "platform/hmd/HmdTypes.h"

namespace Tovra {
namespace Tool {

class HmdDepthTarget;
class HmdEyeTextureChain;

// The set-up's own camera record; nothing reads it.
struct HmdViewCamera {
    float position[3] = {0, 0, 5};
    float rotation[4] = {0, 0, 0, 1};
};

// The session state of the mode.
struct OculusData {
    virtual ~OculusData();

    std::unique_ptr<HmdEyeTextureChain> eyeChains[2];
    std::unique_ptr<HmdDepthTarget> eyeDepthTargets[2];
    std::unique_ptr<HmdViewCamera> viewCamera;
    Hmd::Session session = nullptr;
    Hmd::MirrorTexture mirrorTexture = nullptr;
    Hmd::MirrorTextureDesc mirrorDesc;
    uint64_t frameIndex = 0;
    Hmd::Vector3f eyeOffsets[2];
    uint64_t adapterLuid = 0;
    Hmd::Result lastResult = 0;
    Hmd::HmdDesc hmdDesc;
    Hmd::EyeRenderDesc eyeRenderDesc[2];
    Hmd::Recti eyeViewports[2];
    Hmd::Posef eyePoses[2];
    double sensorSampleTime = 0;
};

class HmdRunMode {
public:
    enum class SetUpResult { Ready, NoSession, DeviceFailed };
    enum class FrameOutcome { Shown, Quit, Failed };

    // argv as the program got it: argv[1] the project, argv[2] the scene.
    HmdRunMode(int argc, const char16_t* const* argv);
    ~HmdRunMode();
    HmdRunMode(const HmdRunMode&) = delete;
    HmdRunMode& operator=(const HmdRunMode&) = delete;

    // Runtime start, the mirror window, then HmdRun until the loop ends. A
    // failure shows its box and ends the process with status -1.
    void Start();
    void HmdRun();
    // One session: set-up, frames while the window lives, clean-up. Answers
    // whether the loop should try again.
    bool HmdSessionPass(bool retry);
    SetUpResult HmdSetUp(bool retry);
    // One headset frame: the session's requests, tracking, both eyes, submission.
    FrameOutcome HmdFrame();
    void HmdReadTracking();
    void HmdRenderEye(int eye);
    bool HmdSubmit();
    bool HmdRelease(bool retry);
    // Application exit: the session goes and the runtime shuts down.
    void EndSession();

    // Called after each submitted frame with its number (from 1); false ends
    // the loop as a quit request does.
    void SetFrameHook(std::function<bool(int frame)> hook) { frameHook = std::move(hook); }

    OculusData& Data() { return data; }
    HmdMirrorWindow& MirrorWindow() { return mirror; }
    bool IsEngineSetUp() const { return engineSetUp; }
    int GetFramesShown() const { return framesShown; }

private:
    // Everything the first set-up builds once: engine, views, interpreter, scene.
    void SetUpEngine();
    bool MakeEyeTargets(bool retry);

    OculusData data;
    HmdMirrorWindow mirror;
    std::vector<std::u16string> arguments;
    std::function<bool(int)> frameHook;
    bool engineSetUp = false;
    bool deviceAttached = false;
    bool quitRequested = false;
    int framesShown = 0;
};

}  // namespace Tool
}  // namespace Tovra
