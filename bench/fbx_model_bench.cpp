// Loading a 200,000-vertex ".fmesh" and a 2,000-node ".ffbx", each against a raw read of
// the same file (the floor), and evaluating the translation, rotation and scale of
// 1,000 node stacks at one time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Object/Fbx/Base/FbxSceneRootRecord.h"
#include "foundation/Path.h"

namespace {

using namespace Tovra;

const int kVertices = 200000;
// Counts the nodes added by hand; the loaded list has one entry more. SceneFile spells the split
// out as 40 and 49, so the numbers must change together.
const int kNodes = 2000;
const int kStacks = 1000;

// The name depends only on the process id and the suffix, so the clean-up at exit can form the
// same path again without storing it.
std::string TempName(const char* name) {
    return "/tmp/vl-bench-" + std::to_string(getpid()) + "-" + name;
}

// One buffer: positions, triangle indices, one UV, normal and tangent set, blend weights.
const std::string& MeshFile() {
    // The lambda runs once, on the first call, and writes the file; later calls just return the
    // path. The mesh is gone again before any load is timed.
    static const std::string path = [] {
        Fbx::Mesh mesh;
        Fbx::MeshVertexBuffer* buffer = new Fbx::MeshVertexBuffer();
        buffer->positions.SetCount(kVertices);
        buffer->blendWeights.SetCount(kVertices);
        // 200,000 x 3 / 2 = 300,000 indices, which makes 100,000 triangles. The loop below wraps
        // with the modulo, so index 200,000 refers to vertex 0 again and none points past the
        // vertex data.
        buffer->indices.SetCount(kVertices * 3 / 2);
        for (int i = 0; i < buffer->indices.GetCount(); ++i)
            buffer->indices[i] = i % kVertices;
        // The UV, normal and tangent sets are sized to one value per vertex, the same count as the
        // positions, and then attached to the buffer.
        auto* uv = new Fbx::UVElement();
        uv->values.SetCount(kVertices);
        auto* normal = new Fbx::NormalElement();
        normal->values.SetCount(kVertices);
        auto* tangent = new Fbx::TangentElement();
        tangent->values.SetCount(kVertices);
        buffer->uvSets.Add(uv);
        buffer->normalSets.Add(normal);
        buffer->tangentSets.Add(tangent);
        mesh.vertexBuffers.Add(buffer);
        const std::string file = TempName("mesh.fmesh");
        mesh.SaveToPath(FileIO::Path(file.c_str()));
        return file;
    }();
    return path;
}

// 2,000 nodes: 40 branches of 49 leaves under the root.
const std::string& SceneFile() {
    static const std::string path = [] {
        Fbx::ModelBuilder model;
        char name[32];
        for (int b = 0; b < 40; ++b) {
            std::snprintf(name, sizeof name, "branch%02d", b);
            // A null parent puts the branch at the top level, and the leaves then hang from the
            // branch. Each branch adds 1 + 49 nodes, and 40 x 50 = 2,000.
            Fbx::Node* branch = model.AddNode(nullptr, name);
            for (int l = 0; l < 49; ++l) {
                std::snprintf(name, sizeof name, "leaf%02d_%02d", b, l);
                model.AddNode(branch, name);
            }
        }
        // Finish comes after the last node and before the scene is saved.
        model.Finish();
        const std::string file = TempName("scene.ffbx");
        model.GetScene().SaveToPath(FileIO::Path(file.c_str()));
        return file;
    }();
    return path;
}

// Opens, sizes, reads and closes the file in every iteration, as a loader would have to. The size
// comes from seeking to the end, so the position must be set back before reading. total is
// overwritten and not summed, since it is multiplied by the iteration count at the end.
void RawRead(benchmark::State& state, const std::string& file) {
    int64_t total = 0;
    for (auto _ : state) {
        FILE* in = std::fopen(file.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        std::vector<char> all(static_cast<size_t>(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        total = static_cast<int64_t>(std::fread(all.data(), 1, all.size(), in));
        std::fclose(in);
        benchmark::DoNotOptimize(all.data());
    }
    state.SetBytesProcessed(state.iterations() * total);
}

void BM_MeshRawRead(benchmark::State& state) {
    // The argument is evaluated before RawRead starts, so writing the file on first use is not
    // timed.
    RawRead(state, MeshFile());
}
BENCHMARK(BM_MeshRawRead)->Unit(benchmark::kMillisecond);

void BM_MeshLoad(benchmark::State& state) {
    const FileIO::Path path(MeshFile().c_str());
    for (auto _ : state) {
        // A new mesh per iteration means that nothing loaded earlier is reused; freeing it is part
        // of the measured time.
        Fbx::Mesh mesh;
        if (!mesh.LoadFromPath(path))
            state.SkipWithError("mesh did not load");
        benchmark::DoNotOptimize(mesh.vertexBuffers.GetCount());
    }
}
BENCHMARK(BM_MeshLoad)->Unit(benchmark::kMillisecond);

void BM_SceneRawRead(benchmark::State& state) {
    RawRead(state, SceneFile());
}
BENCHMARK(BM_SceneRawRead)->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& state) {
    const FileIO::Path path(SceneFile().c_str());
    for (auto _ : state) {
        Fbx::SceneRootRecord scene;
        // The extra one is the root, which is listed along with the added nodes. Checking the
        // count catches a load that reports success but brings back too few nodes.
        if (!scene.LoadFromPath(path) || scene.nodeList.GetCount() != kNodes + 1)
            state.SkipWithError("scene did not load");
        benchmark::DoNotOptimize(scene.nodeList.GetCount());
    }
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// 1,000 stacks found by name, each with 60 keys on each of its three curves.
void BM_EvaluateStacks(benchmark::State& state) {
    Fbx::ModelBuilder model;
    Fbx::FbxAnimation* animation = model.AddAnimation("bench.fani");
    std::vector<std::string> names;
    char name[32];
    for (int s = 0; s < kStacks; ++s) {
        std::snprintf(name, sizeof name, "node%04d", s);
        names.push_back(name);
        Fbx::Node* node = model.AddNode(nullptr, name);
        Fbx::NodeAnimationStack* stack = model.AddStack(animation, node);
        for (int k = 0; k < 60; ++k) {
            // 60 keys half a unit apart cover times 0 to 29.5.
            const float t = k * 0.5f;
            Fbx::ModelBuilder::AddTranslationKey(stack, t, Math3D::Vector3(t, 0, 0));
            Fbx::ModelBuilder::AddRotationKey(stack, t, Math3D::Quaternion(0, 0, 0.1f * (k % 7), 1));
            Fbx::ModelBuilder::AddScaleKey(stack, t, Math3D::Vector3(1, 1, 1));
        }
    }
    // Called once all stacks and keys are added, before the first look-up by name.
    model.Finish();
    float time = 0.0f;
    for (auto _ : state) {
        // Advances by 0.37 so that most samples fall between two keys. After 28.86 comes 29.23,
        // which is above 29 and so returns to 0. The time therefore never passes the last key at
        // 29.5.
        time = time > 29.0f ? 0.0f : time + 0.37f;
        for (const std::string& n : names) {
            // The look-up by name is timed with the evaluation. Every name was given to a node
            // with a stack during setup, so the result is used without a null check.
            const Fbx::NodeAnimationStack* stack = animation->stacksByName->Find(n.c_str());
            Math3D::Vector3 translation, scale;
            Math3D::Quaternion rotation;
            stack->EvaluateTranslation(time, translation);
            stack->EvaluateRotation(time, rotation);
            stack->EvaluateScale(time, scale);
            benchmark::DoNotOptimize(rotation);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStacks);
}
BENCHMARK(BM_EvaluateStacks)->Unit(benchmark::kMicrosecond);

// The destructor of this one global object runs at normal program exit. If a filtered run never
// wrote one of the files, std::remove merely returns an error that is ignored.
struct RemoveFiles {
    ~RemoveFiles() {
        std::remove(TempName("mesh.fmesh").c_str());
        std::remove(TempName("scene.ffbx").c_str());
    }
} removeFiles;

}  // namespace
