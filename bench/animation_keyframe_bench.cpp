// Keyframe animation: ApplyAtTime of 10,000 layers a frame (Vector3 Bezier positions and quaternion
// Slerp rotations onto a transform group) against evaluating the same curves without applying them,
// and loading a ".cani" of 1,000 layers against a raw read of its bytes (the floor).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Scene/WorldModule.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"
#include "render/Context.h"

namespace {

using namespace Tovra;
using Animation::AnimationLayer;
using Animation::AnimationLayerKind;
using Animation::AnimationRoot;
using Animation::CurveInterpolation;
using Animation::CurveKey;
using Math3D::Quaternion;
using Math3D::Vector3;

// AnimationFile also tells its two cached files apart by this count, so it must stay different
// from kFileLayers.
const int kFrameLayers = 10000;
const int kFileLayers = 1000;
// Keys sit at times 0 to 7, so the last key is at kKeys - 1, where the frame loops wrap their
// time.
const int kKeys = 8;

// The process id keeps two runs at the same time from writing the same file.
std::string TempName(const char* name) {
    return "/tmp/vl-bench-" + std::to_string(getpid()) + "-" + name;
}

// Half Vector3 Bezier positions, half quaternion rotations, each over kKeys keys a second apart.
void FillLayers(AnimationRoot& root, int count) {
    // Even indices are positions and odd ones rotations. BM_EvaluateWithoutApplying casts each
    // layer by this same parity, so the two must change together.
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            auto* layer = new AnimationLayer<Vector3>(AnimationLayerKind::Position);
            layer->curve.interpolation = CurveInterpolation::Bezier;
            for (int k = 0; k < kKeys; ++k) {
                CurveKey<Vector3> key;
                key.time = float(k);
                // The index shifts the values so that neighbouring layers differ: layer 2 at key 4
                // gets (6, 1, 2).
                key.value = Vector3(float(k + i % 7), float(k % 3), 0.5f * k);
                key.inTangent = Vector3(0.2f, 0.1f, 0.0f);
                key.outTangent = Vector3(0.2f, -0.1f, 0.0f);
                layer->curve.keys.Add(key);
            }
            root.layers.Add(layer);
        } else {
            auto* layer = new AnimationLayer<Quaternion>(AnimationLayerKind::Rotation);
            for (int k = 0; k < kKeys; ++k) {
                CurveKey<Quaternion> key;
                key.time = float(k);
                key.value.FromAxisAngle(Vector3(0, 1, 0), 0.4f * float(k + i % 5));
                layer->curve.keys.Add(key);
            }
            root.layers.Add(layer);
        }
    }
    root.RecomputeLength();
}

// Writes the file on the first request and then answers the kept path, so the library's repeated
// calls of a benchmark function do not build it again. Every count other than kFrameLayers shares
// the second slot, whose file has the layers of the first such request.
const std::string& AnimationFile(int layers) {
    static std::string frameFile, loadFile;
    std::string& path = layers == kFrameLayers ? frameFile : loadFile;
    if (path.empty()) {
        AnimationRoot root;
        FillLayers(root, layers);
        path = TempName(layers == kFrameLayers ? "frame.cani" : "load.cani");
        root.SaveToPath(FileIO::Path(path.c_str()));
    }
    return path;
}

// A container with a transform group and an Animation playing the 10,000-layer file.
struct AnimatedObject {
    AnimatedObject() {
        // Drops whatever context an earlier run left, so that each object starts from a new one.
        Context::Context::DestroyAll();
        Context::Context::Create();
        Animation::AnimationResourceLoader::Install();
        Scene::RegisterWorldModule();
        container->SetRootContainer(container.get());
        container->CreateComponent(EngineNames::TransformGroup);
        animation = new Animation::Animation;
        container->AddComponent(animation);
        FileIO::Path file;
        file.SetAbsolute(AnimationFile(kFrameLayers).c_str());
        animation->SetActiveAnimation(file);
    }
    // The container must go before the contexts. Left to the member's own destruction, it would be
    // released after this body, with the contexts already destroyed.
    ~AnimatedObject() {
        container.reset();
        Context::Context::DestroyAll();
    }
    std::unique_ptr<Component::Container> container{new Component::Container};
    Animation::Animation* animation = nullptr;
};

void BM_ApplyAtTime(benchmark::State& state) {
    AnimatedObject object;
    // Without a loaded root the loop would time calls that have no layers to apply.
    if (!object.animation->GetActiveRoot()) {
        state.SkipWithError("the animation file was not loaded");
        return;
    }
    float time = 0.0f;
    for (auto _ : state) {
        // From 0 to 7 in steps of 0.013 is about 538 frames, after which the time starts again at
        // 0, so the samples fall between keys as well as on them.
        time += 0.013f;
        if (time > kKeys - 1)
            time = 0.0f;
        object.animation->ApplyAtTime(time);
    }
    state.SetItemsProcessed(state.iterations() * kFrameLayers);
}
BENCHMARK(BM_ApplyAtTime)->Unit(benchmark::kMillisecond);

// Takes the same layers and time steps as BM_ApplyAtTime but has no container, so the difference
// between the two is the cost of applying.
void BM_EvaluateWithoutApplying(benchmark::State& state) {
    AnimationRoot root;
    FillLayers(root, kFrameLayers);
    float time = 0.0f;
    Vector3 position;
    Quaternion rotation;
    for (auto _ : state) {
        time += 0.013f;
        if (time > kKeys - 1)
            time = 0.0f;
        for (int i = 0; i < root.layers.GetCount(); ++i) {
            if (i % 2 == 0)
                static_cast<AnimationLayer<Vector3>*>(root.layers[i])->curve.Evaluate(time, position);
            else
                static_cast<AnimationLayer<Quaternion>*>(root.layers[i])->curve.Evaluate(time, rotation);
        }
        // Each layer overwrites the same two results; using them here keeps the compiler from
        // dropping the evaluation.
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(rotation);
    }
    state.SetItemsProcessed(state.iterations() * kFrameLayers);
}
BENCHMARK(BM_EvaluateWithoutApplying)->Unit(benchmark::kMillisecond);

void BM_LoadCani(benchmark::State& state) {
    const FileIO::Path file(AnimationFile(kFileLayers).c_str());
    for (auto _ : state) {
        // The root is made and destroyed inside the loop, so its release is timed along with the
        // load.
        AnimationRoot root;
        benchmark::DoNotOptimize(root.LoadFromPath(file));
    }
}
BENCHMARK(BM_LoadCani)->Unit(benchmark::kMicrosecond);

void BM_RawReadCani(benchmark::State& state) {
    const std::string& file = AnimationFile(kFileLayers);
    // One buffer of 1 MiB allocated outside the loop, so only opening, reading and closing are
    // timed.
    std::vector<char> bytes(1 << 20);
    for (auto _ : state) {
        FILE* f = std::fopen(file.c_str(), "rb");
        size_t total = 0;
        // A read of 0 bytes ends the loop: a file of 1.5 MiB would take a full read, a half read
        // and then the empty one.
        while (size_t n = std::fread(bytes.data(), 1, bytes.size(), f))
            total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawReadCani)->Unit(benchmark::kMicrosecond);

}  // namespace
