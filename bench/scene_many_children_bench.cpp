// Loading a root with 100,000 and 200,000 empty children: the time per child must stay flat
// (within 1.5x) as the count doubles. The file is the engine's own record of one empty child,
// repeated; the floor is a raw read of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Component/ComponentModule.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"

namespace {

using Tovra::Component::Container;

std::vector<unsigned char> Record(Container& root) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive writer(&memory);
    root.Save(writer);
    std::vector<unsigned char> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::string ScenePath(int64_t children) {
    return "/tmp/vl-bench-children-" + std::to_string(getpid()) + "-" + std::to_string(children) + ".fsf";
}

// A root record whose child count is children, followed by as many copies of one empty child.
void WriteScene(int64_t children) {
    Tovra::Component::RegisterComponentModule();
    Container root;
    const std::vector<unsigned char> bare = Record(root);  // ends with a child count of 0
    root.CreateChild(Tovra::Component::Names::Container);
    const std::vector<unsigned char> one = Record(root);
    const std::vector<unsigned char> child(one.begin() + static_cast<long>(bare.size()), one.end());
    FILE* file = std::fopen(ScenePath(children).c_str(), "wb");
    std::fwrite(bare.data(), 1, bare.size() - 4, file);
    const uint32_t count = static_cast<uint32_t>(children);
    const unsigned char countBytes[4] = {
        static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    std::fwrite(countBytes, 1, 4, file);
    for (int64_t i = 0; i < children; ++i) {
        std::fwrite(child.data(), 1, child.size(), file);
    }
    std::fclose(file);
}

void BM_LoadEmptyChildren(benchmark::State& state) {
    const int64_t children = state.range(0);
    WriteScene(children);
    const Tovra::FileIO::Path path(ScenePath(children).c_str());
    int loaded = 0;
    for (auto _ : state) {
        Container root;
        root.SetRootContainer(&root);
        benchmark::DoNotOptimize(root.LoadFromPath(path));
        loaded = root.GetChildCount();
    }
    std::remove(ScenePath(children).c_str());
    state.counters["children"] = loaded;
    // Time per child (load and teardown): flat when loading is linear.
    state.counters["time_per_child"] =
        benchmark::Counter(static_cast<double>(children),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEmptyChildren)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: the same bytes read into memory with no parsing.
void BM_RawReadEmptyChildren(benchmark::State& state) {
    const int64_t children = state.range(0);
    WriteScene(children);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        FILE* file = std::fopen(ScenePath(children).c_str(), "rb");
        std::vector<char> all;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            all.insert(all.end(), buffer.data(), buffer.data() + n);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(all.data());
    }
    std::remove(ScenePath(children).c_str());
}
BENCHMARK(BM_RawReadEmptyChildren)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
