// Saving and loading a 10,000-container scene, against a raw read of the same file as the floor,
// and looking containers up by path in it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentModule.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "foundation/NamePath.h"
#include "foundation/Path.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// Builds a two-level container tree and times saving it, loading it back, reading its file raw and
// finding one leaf by path. The file benchmarks share one temporary file; the two that read it
// first make sure it has been written, so each can run alone. A static object deletes the file
// when the process ends.
const int kBranches = 100;  // 100 x 100 children plus the 100 branches: 10,100 containers

// The process id keeps concurrent runs off each other's file, while every call within one run
// gives the same name.
std::string ScenePath() {
    return "/tmp/vl-bench-scene-" + std::to_string(getpid()) + ".fsf";
}

std::unique_ptr<Container> BuildScene() {
    Tovra::Component::RegisterComponentModule();
    std::unique_ptr<Container> root(new Container);
    root->SetRootContainer(root.get());
    char name[32];
    for (int b = 0; b < kBranches; ++b) {
        Container* branch = root->CreateChild(Tovra::Component::Names::Container);
        std::snprintf(name, sizeof name, "branch%03d", b);
        branch->Rename(name);
        for (int l = 0; l < kBranches; ++l) {
            Container* leaf = branch->CreateChild(Tovra::Component::Names::Container);
            std::snprintf(name, sizeof name, "leaf%03d", l);
            leaf->Rename(name);
            leaf->CreateComponent(Tovra::Component::Names::ContainerComponent);
        }
    }
    return root;
}

// ru_maxrss is in KiB on Linux, so 51200 is reported as 50 MiB. It is the high mark of the whole
// process, so building the scene and any benchmarks run earlier count too.
void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void EnsureSceneFile() {
    static bool written = false;
    if (!written) {
        // A save that returns false leaves the flag clear, so the next caller tries again.
        written = BuildScene()->SaveToPath(Tovra::FileIO::Path(ScenePath().c_str()));
    }
}

void BM_SaveScene(benchmark::State& state) {
    std::unique_ptr<Container> scene = BuildScene();
    const Tovra::FileIO::Path path(ScenePath().c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->SaveToPath(path));
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    EnsureSceneFile();
    Tovra::Component::RegisterComponentModule();
    const Tovra::FileIO::Path path(ScenePath().c_str());
    for (auto _ : state) {
        // A fresh root for each iteration keeps loads from piling up; its destruction falls inside
        // the timed loop.
        Container root;
        root.SetRootContainer(&root);
        benchmark::DoNotOptimize(root.LoadFromPath(path));
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// The floor: the same bytes read into memory with no parsing.
void BM_RawReadSceneFile(benchmark::State& state) {
    EnsureSceneFile();
    std::vector<char> buffer(1 << 16);
    int64_t total = 0;
    for (auto _ : state) {
        FILE* file = std::fopen(ScenePath().c_str(), "rb");
        // Starts empty each time, so the floor includes growing the vector as well as reading.
        std::vector<char> all;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            all.insert(all.end(), buffer.data(), buffer.data() + n);
        }
        std::fclose(file);
        total = static_cast<int64_t>(all.size());
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["file_KiB"] = static_cast<double>(total) / 1024.0;
}
BENCHMARK(BM_RawReadSceneFile)->Unit(benchmark::kMillisecond);

void BM_FindByPath(benchmark::State& state) {
    std::unique_ptr<Container> scene = BuildScene();
    // Matches the zero-padded names from BuildScene, here b = 73 and l = 42.
    const Tovra::BasicType::NamePath path("branch073/leaf042");
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->FindByPath(path));
    }
}
BENCHMARK(BM_FindByPath);

// The destructor runs at static destruction, after the benchmarks; if none wrote the file, remove
// just fails and its result is ignored.
struct RemoveSceneFile {
    ~RemoveSceneFile() { std::remove(ScenePath().c_str()); }
} removeSceneFile;

}  // namespace
