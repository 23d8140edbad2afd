// Matrix, quaternion and point-transform throughput beside the same work done by glm, so the ratio to a
// well-kept library is visible. glm is used here only.
#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <random>
#include <vector>

using Tovra::Math3D::Matrix;
using Tovra::Math3D::Quaternion;
using Tovra::Math3D::Vector3;

namespace {

const int kCount = 1024;

// Parallel inputs for both libraries: the same index holds the same matrix, rotation or point in
// each pair of vectors. The glm copies are made from the finished engine values, not from new
// random draws, so the two sides cannot drift apart.
struct Data {
    std::vector<Matrix> matrices;
    std::vector<glm::mat4> glmMatrices;
    std::vector<Quaternion> quaternions;
    std::vector<glm::quat> glmQuaternions;
    std::vector<Vector3> points;
    std::vector<glm::vec3> glmPoints;

    Data() {
        // The fixed seed repeats the same inputs on every run of a given build.
        std::mt19937 random(42);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        for (int i = 0; i < kCount; ++i) {
            Matrix m;
            // The x scale stays between 0.8 and 1.2 and the others are 1 and 1.5, so no scale is
            // near zero and every matrix can be inverted.
            m.FromScaleRotationTranslation(
                Vector3(1.0f + 0.1f * value(random), 1.0f, 1.5f),
                Quaternion().FromEulerRadians(value(random), value(random), value(random)),
                Vector3(value(random), value(random), value(random)));
            matrices.push_back(m);
            // Same elements; glm stores columns, so its M * v is our v * M.
            glm::mat4 g;
            // g[r] is a glm column, so each engine row becomes a column: m.m[13], row 3 and
            // element 1, lands in g[3][1].
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    g[r][c] = m.m[4 * r + c];
                }
            }
            glmMatrices.push_back(g);
            Quaternion q = Quaternion().FromEulerRadians(value(random), value(random), value(random));
            quaternions.push_back(q);
            // glm's constructor takes w first.
            glmQuaternions.push_back(glm::quat(q.w, q.x, q.y, q.z));
            points.emplace_back(value(random), value(random), value(random));
            glmPoints.emplace_back(points.back().x, points.back().y, points.back().z);
        }
    }
};

// Built on the first call and shared afterwards. Each benchmark calls it ahead of its timed loop,
// so the setup is not measured.
const Data& Inputs() {
    static Data data;
    return data;
}

void MatrixMultiply(benchmark::State& state) {
    const Data& d = Inputs();
    Matrix result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // Each matrix is multiplied by its neighbour; the modulo pairs the last one, 1023,
            // with 0.
            d.matrices[i].Multiply(result, d.matrices[(i + 1) % kCount]);
            // Every product overwrites the same variable, so without this the compiler could drop
            // all but the last.
            benchmark::DoNotOptimize(result);
        }
    }
    // Counts single operations, not passes over the 1024 inputs, so the rates of a pair compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void GlmMatrixMultiply(benchmark::State& state) {
    const Data& d = Inputs();
    glm::mat4 result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // The operands are swapped because glm multiplies column vectors: the right-hand
            // matrix applies first, as the left-hand one does in the engine's row-vector order.
            result = d.glmMatrices[(i + 1) % kCount] * d.glmMatrices[i];
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void MatrixInverse(benchmark::State& state) {
    const Data& d = Inputs();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            Matrix inverse = d.matrices[i].Inverse();
            benchmark::DoNotOptimize(inverse);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void GlmMatrixInverse(benchmark::State& state) {
    const Data& d = Inputs();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            glm::mat4 inverse = glm::inverse(d.glmMatrices[i]);
            benchmark::DoNotOptimize(inverse);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void QuaternionSlerp(benchmark::State& state) {
    const Data& d = Inputs();
    Quaternion result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            Quaternion::Slerp(result, d.quaternions[i], d.quaternions[(i + 1) % kCount], 0.37f);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void GlmQuaternionSlerp(benchmark::State& state) {
    const Data& d = Inputs();
    glm::quat result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // The normalisation is part of the time measured for glm.
            result =
                glm::normalize(glm::slerp(d.glmQuaternions[i], d.glmQuaternions[(i + 1) % kCount], 0.37f));
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void PointTransform(benchmark::State& state) {
    const Data& d = Inputs();
    // One matrix serves all the points, and the glm version uses the same index, so both do the
    // same work.
    const Matrix& m = d.matrices[7];
    Vector3 result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            TransformCoord(result, d.points[i], m);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void GlmPointTransform(benchmark::State& state) {
    const Data& d = Inputs();
    const glm::mat4& m = d.glmMatrices[7];
    glm::vec3 result;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // The w of 1 makes the translation apply. These matrices have no perspective, so p.w
            // comes out as 1, but the division is still carried out and timed.
            const glm::vec4 p = m * glm::vec4(d.glmPoints[i], 1.0f);
            result = glm::vec3(p) / p.w;
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

// Registered in pairs, so each engine result is printed next to its glm counterpart.
BENCHMARK(MatrixMultiply);
BENCHMARK(GlmMatrixMultiply);
BENCHMARK(MatrixInverse);
BENCHMARK(GlmMatrixInverse);
BENCHMARK(QuaternionSlerp);
BENCHMARK(GlmQuaternionSlerp);
BENCHMARK(PointTransform);
BENCHMARK(GlmPointTransform);
