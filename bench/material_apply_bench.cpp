// Per-draw cost of a material: Apply of its constants and samplers for 10,000
// draws against one program that stays the same (every constant lookup hits
// the material's cache), and the binding of its device states.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

namespace {

using namespace Tovra;
using BasicType::InternString;

// Sets up a GPU device, a render context, one shader program and one material, then times two
// parts of a draw's material work separately. One benchmark applies the material to the program,
// the other applies only the material's implementation object, without a program. Both use the
// same lazily built instance, so the device is created once. Set-up runs from device to material,
// and teardown runs the other way.
struct Bench {
    Bench() {
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        // The engine's own lit shader: the constants and samplers a scene draw uses.
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(InternString("Default"), InternString("Default"));
        material = std::make_unique<Resource::PropertyMaterial>();
        material->OnLoaded();
    }
    ~Bench() {
        // Reset by hand because members are destroyed only after this body, when the context and
        // device would already be released.
        material.reset();
        handle.reset();
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        context->ClearState();
        context->Release();
        device->Release();
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    std::unique_ptr<Resource::PropertyMaterial> material;
};

// Built on the first call and kept until the program exits, so its set-up falls outside both timed
// loops.
Bench& Shared() {
    static Bench bench;
    return bench;
}

void ApplyTenThousandDraws(benchmark::State& state) {
    // Fetched once, so all 10,000 calls per iteration see the same program. A null result skips
    // the benchmark instead of being dereferenced.
    Renderer::ShaderProgram* program = Shared().handle->GetProgram();
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    Resource::PropertyMaterial& material = *Shared().material;
    for (auto _ : state) {
        for (int draw = 0; draw < 10000; ++draw)
            material.Apply(*program);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ApplyTenThousandDraws)->Unit(benchmark::kMillisecond);

void BindStatesTenThousandDraws(benchmark::State& state) {
    Resource::PropertyMaterial& material = *Shared().material;
    for (auto _ : state) {
        for (int draw = 0; draw < 10000; ++draw)
            material.GetImpl()->Apply();
    }
    // Counting draws rather than iterations makes the reported rate one per single Apply, in line
    // with the benchmark above.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BindStatesTenThousandDraws)->Unit(benchmark::kMillisecond);

}  // namespace
