// Loading a 2048 x 2048 PNG texture into the device (decode + upload), and building the
// mip-map atlas of the same image.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchScratch.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Resource/Texture/Base/MipAtlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/Context.h"
#include "render/GpuAccess.h"

namespace {

using namespace Tovra;

constexpr int kSide = 2048;

// Packs red into the low byte, then green, blue and an opaque alpha, with each colour wrapping at
// 256. Texel(1, 2) has red 9, green 3 and blue 7, giving 0xFF070309.
uint32_t Texel(int x, int y) {
    return (uint32_t(x * 7 + y) & 0xFF) | ((uint32_t(x ^ y) & 0xFF) << 8) |
           ((uint32_t(x + 3 * y) & 0xFF) << 16) | 0xFF000000u;
}

// Fixture for both benchmarks: it owns the device and context and keeps one pattern twice, as a
// PNG file and as texels in memory.
struct Bench {
    Bench() {
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        const std::string folder = Tovra::Bench::Scratch();
        file = folder + "/large.png";
        TexImage::TextureImagePNG png;
        png.Create(kSide, kSide, 32, 6);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const uint32_t t = Texel(x, y);
                png.SetPixelRGBA(x, y, t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, 255);
            }
        }
        path.SetAbsolute(file.c_str());
        png.Save(path, BasicType::String("png"));
        image.resize(size_t(kSide) * kSide);
        // Rows follow each other without padding, so texel (1, 2) sits at index 2 * 2048 + 1 =
        // 4097.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image[size_t(y) * kSide + x] = Texel(x, y);
    }
    // The contexts go while the device is still installed. GpuAccess is cleared before the two
    // releases, so it is not left pointing at released objects.
    ~Bench() {
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        context->ClearState();
        context->Release();
        device->Release();
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::string file;
    FileIO::Path path;
    std::vector<uint32_t> image;
};

// The fixture is built on the first call and kept until exit. Calling this ahead of the timed loop
// keeps the PNG writing out of the measurement.
Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_LoadPngTexture2048(benchmark::State& state) {
    Bench& bench = Shared();
    for (auto _ : state) {
        // Declared inside the loop, so each pass loads into a new object and its destruction is
        // timed too.
        Resource::Texture texture;
        if (!texture.Load(bench.path)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(texture.GetImpl());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_LoadPngTexture2048)->Unit(benchmark::kMillisecond);

void BM_BuildMipAtlas2048(benchmark::State& state) {
    Bench& bench = Shared();
    // Kept across passes, so later builds reuse the same object. Its size after the last build
    // gives the item count below, in atlas texels rather than source texels.
    Resource::MipAtlas atlas;
    for (auto _ : state) {
        Resource::BuildMipAtlas(bench.image.data(), kSide, kSide, 0.25f, false, atlas);
        benchmark::DoNotOptimize(atlas.texels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(atlas.width) * atlas.height);
}
BENCHMARK(BM_BuildMipAtlas2048)->Unit(benchmark::kMillisecond);

}  // namespace
