// Mesh building: the tangent rebuild with its smoothing, the icosphere
// subdivision and the interleaving of a formatted vertex set.
#include <benchmark/benchmark.h>

#include "Resource/Mesh/Icosphere.h"
#include "Resource/Mesh/MeshGenerators.h"
#include "Resource/RawMesh.h"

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

}  // namespace
