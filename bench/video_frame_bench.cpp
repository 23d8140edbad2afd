// The video texture's per-update work: converting a 1920 x 1080 NV12 frame through the colour
// table (what WriteFrame does under its lock), and building the table once.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Resource/TexImage/VideoColorTable.h"

using namespace Tovra;

namespace {

void BM_WriteFrame1080p(benchmark::State& state) {
    const int w = 1920, h = 1080;
    std::vector<uint8_t> frame(size_t(w) * h * 3 / 2);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);
    std::vector<uint32_t> texels(size_t(w) * h);
    TexImage::VideoColorTable();
    for (auto _ : state) {
        TexImage::ConvertNV12(frame.data(), frame.size(), w, h, texels.data());
        benchmark::DoNotOptimize(texels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}

void BM_BuildColorTable(benchmark::State& state) {
    std::unique_ptr<uint32_t[]> table(new uint32_t[size_t(1) << 24]);
    for (auto _ : state) {
        TexImage::FillVideoColorTable(table.get());
        benchmark::DoNotOptimize(table.get());
    }
}

}  // namespace

BENCHMARK(BM_WriteFrame1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildColorTable)->Unit(benchmark::kMillisecond);
