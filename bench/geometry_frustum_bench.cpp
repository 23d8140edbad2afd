// The frustum test of 100,000 boxes scattered around a camera.
#include <benchmark/benchmark.h>

#include <vector>

#include "Geometry/BoundingBox.h"
#include "Geometry/Frustum.h"

using namespace Tovra::Geometry;
using Tovra::Math3D::Matrix;

namespace {

void BM_FrustumTestBoxes(benchmark::State& state) {
    Matrix view, projection, vp;
    view.LookAtLH(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    projection.PerspectiveLH(2.0f, 1.2f, 0.5f, 500.0f);
    // View first, then projection, the order for row vectors.
    view.Multiply(vp, projection);
    Frustum frustum;
    frustum.Update(vp, vp.Inverse());

    std::vector<BoundingBox> boxes;
    boxes.reserve(100000);
    unsigned seed = 12345;
    // A small generator with a fixed seed, so every run tests the same boxes. It takes bits 8 to
    // 23, as the lowest bits of such a generator repeat quickly, and scales them to 0 through 1,
    // both ends included.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 100000; ++i) {
        // Declarators are evaluated left to right, which fixes the order of the draws. Boxes are
        // cubes with sides of 0.1 to 10.1.
        float x = next() * 1000 - 500, y = next() * 200 - 100, z = next() * 1000 - 500,
              s = next() * 10 + 0.1f;
        boxes.emplace_back(x, y, z, x + s, y + s, z + s);
    }
    for (auto _ : state) {
        int visible = 0;
        for (const BoundingBox& box : boxes) {
            visible += frustum.TestBoundingBox(box) ? 1 : 0;
        }
        // Using the sum keeps the compiler from removing the tests.
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FrustumTestBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
