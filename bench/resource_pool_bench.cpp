// Acquire and release through pooled texture handles: 100,000 handles over
// 1,000 distinct keys, so most acquires are hits found by bisection.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Resource/ResourceTexture.h"
#include "Resource/ResourceTexturePool.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "render/Context.h"

using namespace Tovra::Resource;
using Tovra::FileIO::Path;

namespace {

// Times bulk loads and releases of pooled texture handles, with a small heap struct passed off as
// the texture so that loading opens no image. The load function installed in the pool makes the
// struct and the delete function frees it, so both are installed before the first Load and removed
// after the handles and the context are gone.
struct BenchTexture {
    int id;
};

Texture* LoadBenchTexture(const Path& path) {
    return reinterpret_cast<Texture*>(new BenchTexture{path.GetRelative().GetLength()});
}
// Casts back to the type that was allocated, since delete must see a BenchTexture.
void DeleteBenchTexture(Texture* texture) {
    delete reinterpret_cast<BenchTexture*>(texture);
}

constexpr int kHandles = 100000;
constexpr int kKeys = 1000;

void BM_AcquireReleasePooledHandles(benchmark::State& state) {
    ResourceTexturePool::kind.Install(&LoadBenchTexture, &DeleteBenchTexture);
    Tovra::Context::Context::DestroyAll();
    Tovra::Context::Context::Create();
    std::vector<Path> keys(kKeys);
    for (int i = 0; i < kKeys; ++i)
        keys[i].SetAliased(Tovra::BasicType::InternString("project"),
                           ("textures/t" + std::to_string(i) + ".png").c_str());
    std::vector<std::unique_ptr<ResourceTexture>> handles(kHandles);
    for (auto& handle : handles)
        handle = std::make_unique<ResourceTexture>();

    for (auto _ : state) {
        // 7919 shares no factor with 1000, so a pass asks for each key 100 times in scattered
        // order: 0, 919, 838 and so on.
        for (int i = 0; i < kHandles; ++i)
            handles[i]->Load(keys[(i * 7919) % kKeys]);
        for (int i = 0; i < kHandles; ++i)
            handles[i]->Release();
    }
    state.SetItemsProcessed(state.iterations() * kHandles);
    handles.clear();
    Tovra::Context::Context::DestroyAll();
    ResourceTexturePool::kind.Install(nullptr, nullptr);
}
BENCHMARK(BM_AcquireReleasePooledHandles)->Unit(benchmark::kMillisecond);

}  // namespace
