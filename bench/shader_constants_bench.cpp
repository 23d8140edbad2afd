// Per-draw cost of a link set: clearing, six providers writing a 1 KB image
// through the setters, and committing both stages; the setters themselves with
// cache hits and misses.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

namespace {

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

// 4 matrices (256 bytes) + 17 + 16 + 16 float4 (784 bytes) = 1040 bytes.
const char* kExtern = R"(cbuffer SHADER_EXTERN
{
    float4x4 World;
    float4x4 WorldInverse;
    float4x4 View;
    float4x4 ViewProj;
    float4 LightFactor[17];
    float4 LightColor[16];
    float4 LightFactorSpotFactor[16];
};
)";

// Holds the device, the render context and one loaded program for the benchmarks below. Each step
// of the constructor relies on the one before it, and the destructor undoes them from the program
// back to the device.
struct Bench {
    Bench() {
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context);
        // The render layer gets its device through GpuAccess, so this comes before the context is
        // created.
        GpuAccess::Install(device, context);
        Context::Context::Create();
        const std::string folder = Tovra::Bench::Scratch();
        // The temporary stream is destroyed at the semicolon, so the file is complete and closed
        // before Load reads it. The shader reads all four matrices and all three arrays, so the
        // compiler sees each constant in use.
        std::ofstream(folder + "/Bench.Vertex.hls")
            << kExtern
            << "struct VS_INPUT\n{\n    float3 Position : POSITION;\n};\n"
               "float4 VS(VS_INPUT i) : SV_POSITION { return mul(float4(i.Position, 1), ViewProj) + "
               "LightFactor[3] + LightColor[2] + LightFactorSpotFactor[1] + mul(float4(1,1,1,1), World) + "
               "mul(float4(1,1,1,1), WorldInverse) + mul(float4(1,1,1,1), View); }\n";
        // Declares the same buffer but reads only LightColor and LightFactor, so the two stages
        // use different parts of it.
        std::ofstream(folder + "/Bench.Pixel.hls")
            << kExtern
            << "float4 PS(float4 p : SV_POSITION) : SV_Target { return LightColor[0] + LightFactor[1]; }\n";
        ShaderSource::SetShaderFolder(folder.c_str());
        // After the context exists: a handle binds to the context current at construction.
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        // Both names are "Bench", which go with Bench.Vertex.hls and Bench.Pixel.hls in the shader
        // folder set above.
        handle->Load(InternString("Bench"), InternString("Bench"));
    }
    // The handle is reset by hand because members are destroyed only after this body, when the
    // context and device would already be gone. ClearState unbinds what the device context still
    // holds before both are released.
    ~Bench() {
        handle.reset();
        Context::Context::DestroyAll();
        GpuAccess::Install(nullptr, nullptr);
        context->ClearState();
        context->Release();
        device->Release();
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    std::unique_ptr<Resource::ResourceShaderProgram> handle;
};

// Built on the first call and kept until the process ends, so the shaders are compiled once and
// not inside a timed loop.
Bench& Shared() {
    static Bench bench;
    return bench;
}

// Provides one matrix constant. The setter is called only if Resolve finds the name in the
// program, and the cache stays with the link, so repeated calls on one program can reuse the
// result.
struct MatrixLink : ShaderComponentLink {
    explicit MatrixLink(const char* n) : name(n) {}
    void ApplyShaderConstants(ShaderProgram& p) override {
        if (cache.Resolve(&p, name))
            p.SetMatrix(name, value);
    }
    InternString name;
    Math3D::Matrix value;
    ShaderConstantCache cache;
};

// The counterpart of MatrixLink for an array of vectors, with its own cache.
struct ArrayLink : ShaderComponentLink {
    explicit ArrayLink(const char* n) : name(n) {}
    void ApplyShaderConstants(ShaderProgram& p) override {
        if (cache.Resolve(&p, name))
            p.SetVector4Array(name, values, 30);
    }
    InternString name;
    Math3D::Vector4 values[30];
    ShaderConstantCache cache;
};

void ApplyAndCommit(benchmark::State& state) {
    ShaderProgram* program = Shared().handle->GetProgram();
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    // The links are declared before the sets that keep their addresses, so they are destroyed
    // after them. view writes ViewProj; the buffer's View matrix has no provider here.
    MatrixLink world("World"), inverse("WorldInverse"), view("ViewProj");
    ArrayLink lights("LightFactor"), colours("LightColor"), spots("LightFactorSpotFactor");
    ShaderComponentLinkSet outer;
    outer.Add(&view);
    outer.Add(&lights);
    outer.Add(&colours);
    // Chained to outer, so that applying draw covers all six links: three that stand for values
    // shared by many draws and three that belong to a single draw.
    ShaderComponentLinkSet draw(&outer);
    draw.Add(&world);
    draw.Add(&inverse);
    draw.Add(&spots);
    for (auto _ : state)
        draw.Apply(*program, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ApplyAndCommit);

// The link lives through the whole loop, so only the first call has to look up the name. The
// constant is written but not committed, which leaves the setter's own cost.
void SetterWithCacheHit(benchmark::State& state) {
    ShaderProgram* program = Shared().handle->GetProgram();
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    MatrixLink world("World");
    for (auto _ : state)
        world.ApplyShaderConstants(*program);
}
BENCHMARK(SetterWithCacheHit);

void SetterOfUndeclaredConstant(benchmark::State& state) {
    ShaderProgram* program = Shared().handle->GetProgram();
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    // No constant of this name is declared in the buffer, so Resolve fails and SetMatrix is never
    // reached. What is timed is the cost of a provider that the shader has no use for.
    MatrixLink absent("Nothing");
    for (auto _ : state)
        absent.ApplyShaderConstants(*program);
}
BENCHMARK(SetterOfUndeclaredConstant);

// Differs from SetterWithCacheHit by the reset in the loop, so the gap between the two is the
// price of a name search. The state being reset is the link's cache field, not the benchmark's
// state.
void SetterWithCacheMiss(benchmark::State& state) {
    ShaderProgram* program = Shared().handle->GetProgram();
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    MatrixLink world("World");
    for (auto _ : state) {
        world.cache.state = 0;  // forces the name search of a cold cache
        world.ApplyShaderConstants(*program);
    }
}
BENCHMARK(SetterWithCacheMiss);

}  // namespace
