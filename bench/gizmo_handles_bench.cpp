// The rotate gizmo's per-frame work: UpdateHandles projects the three rings
// (1,080 segments), the view ring and the sphere outline; the hover then tests
// the pointer against them. The floor is the same number of segment ends put
// through one view-projection by a bare loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRenderDevice.h"
#include "Component/Container.h"
#include "Object/Gizmo/Gizmo.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "app/RegisterEngine.h"
#include "foundation/EngineNames.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"

namespace {

using namespace Tovra;
using Math3D::Vector3;

constexpr int kWidth = 1280;
constexpr int kHeight = 716;

struct Bench : Tovra::Bench::RenderDevice {
    Bench() {
        Tool::RegisterEngine();
        container = std::make_unique<Component::Container>();
        auto* group =
            static_cast<Scene::TransformGroup*>(container->CreateComponent(EngineNames::TransformGroup));
        camera = static_cast<Scene::Camera*>(container->CreateComponent(EngineNames::Camera));
        group->LookAt(Vector3(2, 3, -10), Vector3(), Vector3(0, 1, 0));
        camera->SetupView(kWidth, kHeight);
        gizmo = std::make_unique<Scene::Gizmo>();
        gizmo->SetMode(Scene::Gizmo::kRotate);
        gizmo->enabled = true;
    }
    ~Bench() {
        gizmo.reset();
        container.reset();
    }
    std::unique_ptr<Component::Container> container;
    Scene::Camera* camera = nullptr;
    std::unique_ptr<Scene::Gizmo> gizmo;
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void RotateModeUpdateHandles(benchmark::State& state) {
    Bench& bench = Shared();
    for (auto _ : state) {
        bench.gizmo->UpdateHandles(bench.camera, kWidth, kHeight);
        benchmark::DoNotOptimize(bench.gizmo->screenCentre);
    }
    state.SetItemsProcessed(state.iterations() * (3 * 360 + 2 * 360));
}
BENCHMARK(RotateModeUpdateHandles);

// A pointer that misses every ring: the whole set is tested.
void RotateModeHoverMissingEverything(benchmark::State& state) {
    Bench& bench = Shared();
    bench.gizmo->UpdateHandles(bench.camera, kWidth, kHeight);
    for (auto _ : state) {
        bench.gizmo->OnMouseMove(5, 5, bench.camera, kWidth, kHeight);
        benchmark::DoNotOptimize(bench.gizmo->hoverHandle);
    }
    state.SetItemsProcessed(state.iterations() * (3 * 360 + 360));
}
BENCHMARK(RotateModeHoverMissingEverything);

// The floor: both ends of as many segments through one matrix, nothing else.
void FloorProjectSegmentEnds(benchmark::State& state) {
    Bench& bench = Shared();
    const Math3D::Matrix viewProjection = bench.camera->GetViewProjectionMatrix();
    std::vector<Vector3> points(2 * (3 * 360 + 2 * 360), Vector3(0.3f, 0.7f, 1.1f));
    std::vector<Vector3> out(points.size());
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            Math3D::TransformCoord(out[i], points[i], viewProjection);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (3 * 360 + 2 * 360));
}
BENCHMARK(FloorProjectSegmentEnds);

}  // namespace
