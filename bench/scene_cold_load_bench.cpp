// Cold loads of large scenes, each in a fresh process as the program loads a scene: 10,000 transform
// groups with a position, and 10,000 cubes. Load, the first World step and teardown are timed apart;
// the child's peak memory and its memory before the load are reported, and peak_over_before_MiB, the
// most any run's peak rose above what its process held before the load. Resident pages move with
// the kernel's huge pages (the heap and the node arena on 2 MiB pages or not), so
// held_over_before_MiB counts bytes instead: the most any run's heap (in use, mallinfo2) and node
// arena (live nodes) held after the first step above what they held before the load (CTest's
// bench_cold_load_memory holds the cubes', see bench/CMakeLists.txt). Run from the repository
// root (the cubes need the shaders of enginedata/). For profiling, "--write-scene PATH
// cubes|groups" writes a scene file and "--cold-child PATH cubes|groups FD" loads it as one fresh
// process does.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "foundation/NodeArena.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderSource.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Clock = std::chrono::steady_clock;

const int kNodes = 10000;

struct ColdFigures {
    double loadMs = 0;
    double stepMs = 0;
    double teardownMs = 0;
    double peakMiB = 0;
    double baseMiB = 0;
    double heldMiB = 0;
    double baseHeldMiB = 0;
    int children = 0;
};

std::string ScenePath(const char* kind) {
    return "/tmp/vl-bench-cold-" + std::string(kind) + "-" + std::to_string(getpid()) + ".fsf";
}

// A figure in kB from /proc/self/status ("VmHWM", "VmRSS") in MiB. The exec'd child's
// own high-water mark: getrusage's ru_maxrss survives exec and so counts the forked parent.
double StatusMiB(const char* key) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return 0;
    }
    char line[256];
    double kb = 0;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kb = std::atof(line + keyLength + 1);
            break;
        }
    }
    std::fclose(status);
    return kb / 1024.0;
}

// What the heap hands out and the node arena's live nodes take, in MiB, whichever pages hold them.
double HeldMiB() {
    const struct mallinfo2 heap = mallinfo2();
    const double bytes = static_cast<double>(heap.uordblks + heap.hblkhd) +
                         static_cast<double>(Tovra::Memory::LiveArenaNodeBytes());
    return bytes / (1024.0 * 1024.0);
}

// A headless device as the program's renderer makes one: the cubes build their geometry.
struct HeadlessDevice {
    HeadlessDevice() {
        using namespace Tovra;
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        Renderer::GpuAccess::Install(device, context);
        Context::Context::DestroyAll();
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    }
    Tovra::Gpu::Device* device = nullptr;
    Tovra::Gpu::DeviceContext* context = nullptr;
};

std::unique_ptr<Container> NewRoot() {
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    return root;
}

Tovra::Scene::World* WorldOf(Container& root) {
    auto* world = root.FindComponentOfKind(InternString("World"));
    return static_cast<Tovra::Scene::World*>(world);
}

bool WriteScene(const std::string& path, bool cubes) {
    Tovra::Tool::RegisterEngine();
    std::unique_ptr<Container> root = NewRoot();
    root->CreateComponent(InternString("World"));
    for (int i = 0; i < kNodes; ++i) {
        Container* node = root->CreateChild(InternString("Container"));
        auto* group =
            static_cast<Tovra::Scene::TransformGroup*>(node->CreateComponent(InternString("TransformGroup")));
        group->transform.position.value =
            Tovra::Math3D::Vector3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f);
        if (cubes) {
            node->CreateComponent(InternString("Cube"));
        }
    }
    return root->SaveToPath(Tovra::FileIO::Path(path.c_str()));
}

// The child: loads the file as the program does and writes its figures to the pipe.
int RunColdChild(const char* path, bool cubes, int out) {
    Tovra::Tool::RegisterEngine();
    std::unique_ptr<HeadlessDevice> device;
    if (cubes) {
        device.reset(new HeadlessDevice);
    }
    ColdFigures figures;
    figures.baseMiB = StatusMiB("VmRSS");
    figures.baseHeldMiB = HeldMiB();
    const Clock::time_point start = Clock::now();
    std::unique_ptr<Container> root = NewRoot();
    root->LoadFromPath(Tovra::FileIO::Path(path));
    const Clock::time_point loaded = Clock::now();
    if (Tovra::Scene::World* world = WorldOf(*root)) {
        world->Update();
    }
    const Clock::time_point stepped = Clock::now();
    figures.heldMiB = HeldMiB();
    figures.children = root->GetChildCount();
    root.reset();
    const Clock::time_point gone = Clock::now();
    figures.loadMs = std::chrono::duration<double, std::milli>(loaded - start).count();
    figures.stepMs = std::chrono::duration<double, std::milli>(stepped - loaded).count();
    figures.teardownMs = std::chrono::duration<double, std::milli>(gone - stepped).count();
    figures.peakMiB = StatusMiB("VmHWM");
    const bool written = write(out, &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    std::_Exit(written ? 0 : 1);
}

bool RunInFreshProcess(const std::string& path, bool cubes, ColdFigures& figures) {
    int pipes[2];
    if (pipe(pipes) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        const std::string fd = std::to_string(pipes[1]);
        execl("/proc/self/exe", "scene_cold_load_bench", "--cold-child", path.c_str(),
              cubes ? "cubes" : "groups", fd.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(pipes[1]);
    const bool read =
        child > 0 && ::read(pipes[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(pipes[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ColdLoad(benchmark::State& state, bool cubes) {
    const std::string path = ScenePath(cubes ? "cubes" : "groups");
    if (!WriteScene(path, cubes)) {
        state.SkipWithError("the scene could not be written");
        return;
    }
    ColdFigures total;
    double rise = 0;
    double heldRise = 0;
    int runs = 0;
    for (auto _ : state) {
        ColdFigures figures;
        if (!RunInFreshProcess(path, cubes, figures) || figures.children != kNodes) {
            state.SkipWithError("the fresh process did not load the scene");
            break;
        }
        state.SetIterationTime(figures.loadMs / 1000.0);
        total.loadMs += figures.loadMs;
        total.stepMs += figures.stepMs;
        total.teardownMs += figures.teardownMs;
        total.peakMiB = figures.peakMiB > total.peakMiB ? figures.peakMiB : total.peakMiB;
        total.baseMiB = figures.baseMiB > total.baseMiB ? figures.baseMiB : total.baseMiB;
        rise = figures.peakMiB - figures.baseMiB > rise ? figures.peakMiB - figures.baseMiB : rise;
        heldRise = std::max(heldRise, figures.heldMiB - figures.baseHeldMiB);
        ++runs;
    }
    std::remove(path.c_str());
    if (runs > 0) {
        state.counters["load_ms"] = total.loadMs / runs;
        state.counters["first_step_ms"] = total.stepMs / runs;
        state.counters["teardown_ms"] = total.teardownMs / runs;
        state.counters["peak_rss_MiB"] = total.peakMiB;
        state.counters["before_load_MiB"] = total.baseMiB;
        state.counters["peak_over_before_MiB"] = rise;
        state.counters["held_over_before_MiB"] = heldRise;
    }
}

void BM_ColdLoadTenThousandTransformGroups(benchmark::State& state) {
    ColdLoad(state, false);
}
BENCHMARK(BM_ColdLoadTenThousandTransformGroups)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_ColdLoadTenThousandCubes(benchmark::State& state) {
    ColdLoad(state, true);
}
BENCHMARK(BM_ColdLoadTenThousandCubes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-scene") == 0) {
        return WriteScene(argv[2], std::strcmp(argv[3], "cubes") == 0) ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "--cold-child") == 0) {
        return RunColdChild(argv[2], std::strcmp(argv[3], "cubes") == 0, std::atoi(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
