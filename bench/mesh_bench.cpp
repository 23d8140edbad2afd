// Mesh building: the tangent rebuild with its smoothing, the icosphere
// subdivision and the interleaving of a formatted vertex set.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Resource/Material/MaterialFile.h"
#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/RawMesh.h"
#include "Resource/VerticesFormatted.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/GpuAccess.h"
#include "render/ShaderSource.h"

using namespace Tovra;

namespace {

// A sphere of 200 x 100 = 20,000 vertices, its tangents rebuilt from scratch.
void BM_RebuildTangentSpace20k(benchmark::State& state) {
    Resource::RawMesh mesh;
    Mesh::BuildSphereMesh(1.0f, 199, 99, false, Mesh::MeshTargets::Of(mesh));
    for (auto _ : state) {
        mesh.tangents.Clear();
        benchmark::DoNotOptimize(mesh.RebuildTangentSpace());
    }
    state.counters["vertices"] = mesh.positions.GetCount();
}
BENCHMARK(BM_RebuildTangentSpace20k)->Unit(benchmark::kMillisecond);

void BM_IcosphereLevel6(benchmark::State& state) {
    for (auto _ : state) {
        Resource::RawMesh mesh;
        Mesh::BuildIcosphereMesh(1.0f, 6, Mesh::MeshTargets::Of(mesh));
        benchmark::DoNotOptimize(mesh.positions.GetData());
    }
}
BENCHMARK(BM_IcosphereLevel6)->Unit(benchmark::kMillisecond);

// A headless device, a render context and the engine's "Default" program, for
// as long as the benchmark runs (started from the repository root).
struct DrawSetup {
    DrawSetup() {
        Gpu::ResetSystemDescription();
        const uint32_t level = Gpu::FeatureLevel::Level11_0;
        if (Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context) !=
            Gpu::Results::Ok)
            return;
        Renderer::GpuAccess::Install(device, context);
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    }
    ~DrawSetup() {
        Context::Context::DestroyAll();
        Renderer::GpuAccess::Install(nullptr, nullptr);
        Gpu::SafeRelease(context);
        Gpu::SafeRelease(device);
    }
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
};

// 100,000 vertices with normals and texture coordinates, unindexed.
void FillMesh(Resource::RawMesh& mesh, float shift) {
    const int n = 100000;
    mesh.positions.SetCount(n);
    mesh.normals.SetCount(n);
    mesh.uvs.SetCount(n);
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 0.001f;
        mesh.positions[i] = Math3D::Vector3(std::cos(a) + shift, std::sin(a), a * 0.01f);
        mesh.normals[i] = Math3D::Vector3(std::cos(a), std::sin(a), 0);
        mesh.uvs[i] = Math3D::Vector2(a, 1.0f - a);
    }
}

// Rebuilding a set over an unchanged mesh (comparisons only) and over a mesh
// whose every position moved (every value written).
void BM_VertexSetRebuild100k(benchmark::State& state) {
    DrawSetup setup;
    if (!setup.device) {
        state.SkipWithError("no GPU device");
        return;
    }
    const bool moving = state.range(0) != 0;
    Resource::RawMesh mesh;
    FillMesh(mesh, 0);
    {
        Resource::MaterialFile material;
        Resource::VerticesFormatted set;
        set.mesh.SetUnpooled(&mesh);
        set.material.Attach(&material);
        if (!set.Rebuild()) {
            state.SkipWithError("the Default program did not load");
            return;
        }
        for (auto _ : state) {
            if (moving) {
                for (Math3D::Vector3& p : mesh.positions)
                    p.x += 1.0f;
            }
            benchmark::DoNotOptimize(set.Rebuild());
        }
        set.material.Release();
    }
}
BENCHMARK(BM_VertexSetRebuild100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
