// The sample's frame under RenderPBR 1 against its forward frame, in one run of the program: each
// round draws a frame with each renderer, the setting switched between them as at run time (one
// frame drawn after each switch before the timed one), each read back so that the rasteriser's
// work lands in its own frame. pbr_over_forward is the PBR frame's wall-clock time over the
// forward frame's; cpu_pbr_over_forward the same in the process's processor time (the
// rasteriser's threads included). CTest's bench_ratios_run holds cpu_pbr_over_forward's median under
// its bound (see bench/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSampleProgram.h"
#include "BenchScratch.h"

namespace {

using namespace Tovra;

void BM_SamplePbrOverForwardFrame(benchmark::State& state) {
    const std::string project = Bench::Scratch("project");
    const std::string docs = Bench::Scratch("docs");
    if (!Bench::RunTool(Bench::ToolPath("vistaleaf-make-sample") + " " + project)) {
        state.SkipWithError("the sample could not be made (run from build/plain/bench)");
        return;
    }
    Tool::CVistaleafApp app;
    if (!Bench::StartSample(app, project, docs, false)) {
        state.SkipWithError("the program did not start");
        return;
    }
    Tool::ToolCenter& center = Tool::ToolCenter::Instance();
    Tool::CapturedFrame frame;
    double seconds[2] = {0, 0}, cpu[2] = {0, 0};
    for (auto _ : state) {
        for (const bool pbr : {false, true}) {
            Bench::SetRenderPbr(pbr);
            if (!Bench::DrawFrame(center, frame)) {
                state.SkipWithError("no frame to read back");
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = Bench::ProcessCpuSeconds();
            Bench::DrawFrame(center, frame);
            seconds[pbr] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu[pbr] += Bench::ProcessCpuSeconds() - cpuStart;
        }
    }
    const double n = double(state.iterations());
    state.counters["forward_ms"] = seconds[0] / n * 1e3;
    state.counters["pbr_ms"] = seconds[1] / n * 1e3;
    state.counters["pbr_over_forward"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
    state.counters["cpu_pbr_over_forward"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
    Bench::EndProgram(app);
}
BENCHMARK(BM_SamplePbrOverForwardFrame)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
