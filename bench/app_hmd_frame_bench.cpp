// One headset frame of the sample scene offscreen (two eye renders, the submission and the mirror
// copy) against one desktop frame of the same scene. Run from the repository root.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/HmdRunMode.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "app/VistaleafApp.h"
#include "platform/hmd/HmdSimulation.h"
#include "render/HMDEyeProjection.h"
#include "render/HMDModeFlag.h"

namespace {

using Tovra::Tool::CVistaleafApp;
using Tovra::Tool::HmdRunMode;
using Tovra::Tool::ToolCenter;

// The mirror window gets half the headset's resolution; the desktop frame renders at that size too.
constexpr int kMirrorWidth = 640;
constexpr int kMirrorHeight = 360;

void HeadsetBenchEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    Tovra::Hmd::ResetSimulation();
    Tovra::Hmd::GetSimulation().resolution = {kMirrorWidth * 2, kMirrorHeight * 2};
    // Eyes of about the mirror's size each.
    Tovra::Hmd::GetSimulation().pixelsPerTangent = 240.0f;
}

void EndHeadsetBenchRun(CVistaleafApp& app) {
    app.ExitInstance();
    ToolCenter::Instance().DestroyViews();
    Tovra::Renderer::HMDEyeProjection::Reset();
    Tovra::HMDModeFlag = false;
}

void BM_DesktopFrame(benchmark::State& state) {
    HeadsetBenchEnvironment();
    const char16_t* const args[] = {u"vistaleaf", u"samples/Demo", u"Scenes/demo.fsf", u"X:640", u"Y:360"};
    CVistaleafApp app;
    if (!app.InitInstance(5, args)) {
        state.SkipWithError("the program did not start");
        return;
    }
    ToolCenter& center = ToolCenter::Instance();
    for (auto _ : state) {
        Tovra::Tool::ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
        renderer->RequestUpdate();
        renderer->EnableRendering();
        center.Update();
    }
    EndHeadsetBenchRun(app);
}
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HeadsetFrame(benchmark::State& state) {
    HeadsetBenchEnvironment();
    const char16_t* const args[] = {u"vistaleaf", u"samples/Demo", u"Scenes/demo.fsf", u"HMD:1"};
    CVistaleafApp app;
    // Start-up shows one frame and ends its pass; the frames measured run in a pass of their own.
    app.SetFrameLimit(1);
    HmdRunMode* mode = app.InitInstance(4, args) ? app.GetHmdMode() : nullptr;
    if (!mode || mode->HmdSetUp(true) != HmdRunMode::SetUpResult::Ready) {
        state.SkipWithError("the headset mode did not start");
        EndHeadsetBenchRun(app);
        return;
    }
    for (auto _ : state) {
        if (mode->HmdFrame() != HmdRunMode::FrameOutcome::Shown) {
            state.SkipWithError("a headset frame failed");
            break;
        }
    }
    mode->HmdRelease(false);
    EndHeadsetBenchRun(app);
}
BENCHMARK(BM_HeadsetFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
