// The program's frame: ToolCenter::Update on the sample scene, rendered
// offscreen, as frames per second; and the time from start-up to the first
// presented frame. Run from the repository root (enginedata/ and samples/).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "app/VistaleafApp.h"

namespace {

using Tovra::Tool::CVistaleafApp;
using Tovra::Tool::ToolCenter;

const char16_t* const kArgs[] = {u"vistaleaf", u"samples/Demo", u"Scenes/demo.fsf"};

void HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
}

void EndRun(CVistaleafApp& app) {
    app.ExitInstance();
    ToolCenter::Instance().DestroyViews();
}

void BM_ToolCenterUpdate(benchmark::State& state) {
    HeadlessEnvironment();
    CVistaleafApp app;
    if (!app.InitInstance(3, kArgs)) {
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
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    EndRun(app);
}
BENCHMARK(BM_ToolCenterUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartToFirstFrame(benchmark::State& state) {
    HeadlessEnvironment();
    for (auto _ : state) {
        CVistaleafApp app;
        // Start-up renders the first frame before it returns.
        const bool started = app.InitInstance(3, kArgs);
        state.PauseTiming();
        if (!started) {
            state.SkipWithError("the program did not start");
        }
        EndRun(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
