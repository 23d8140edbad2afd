// The in-scene curve editor on a 200-key path with tangent and transform handles: a whole
// Rebuild (every key insertion or removal ends in one), and one frame of the World's update
// plus the root's path drawing, against evaluating the path's 200 segments (the floor).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Component/MessageDelivery.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "render/Context.h"

namespace {

using namespace Tovra;
using Animation::AnimationLayer;
using Animation::AnimationLayerKind;
using Animation::AnimationRoot;
using Animation::CurveEditorRoot;
using Animation::CurveInterpolation;
using Animation::CurveKey;
using Math3D::Vector3;

// Keys k and k + 1 bound one Bezier segment, so 200 keys give 199 neighbouring pairs to evaluate.
const int kKeys = 200;

std::string PathFile() {
    // The process id in the name keeps two runs on one machine from overwriting each other's file.
    // The caller gets the path back and has to delete the file.
    const std::string path = "/tmp/vl-bench-" + std::to_string(getpid()) + "-curve.cani";
    AnimationRoot root;
    auto* layer = new AnimationLayer<Vector3>(AnimationLayerKind::Position);
    layer->curve.interpolation = CurveInterpolation::Bezier;
    for (int k = 0; k < kKeys; ++k) {
        CurveKey<Vector3> key;
        // Keys sit one time unit apart in rising order, and the values wave so that no stretch is
        // a plain line. Key 7 lands at (7, 2, 0.5), from 7 % 5 = 2 and 7 % 3 = 1.
        key.time = float(k);
        key.value = Vector3(float(k), float(k % 5), 0.5f * float(k % 3));
        key.inTangent = Vector3(0.3f, 0.1f, 0.0f);
        key.outTangent = Vector3(0.3f, -0.1f, 0.0f);
        layer->curve.keys.Add(key);
    }
    root.layers.Add(layer);
    // The keys went straight into the layer's array, so the length is recomputed once they are all
    // in and before the file is written.
    root.RecomputeLength();
    root.SaveToPath(FileIO::Path(path.c_str()));
    return path;
}

// A World scene with one root editing the path, its editors built.
struct CurveScene {
    CurveScene() {
        // Clearing first gives each benchmark a fresh context, whatever ran before it in the
        // process. The context, the engine registration and the animation loader all come before
        // the components are created by name.
        Context::Context::DestroyAll();
        Context::Context::Create();
        Tool::RegisterEngine();
        Animation::AnimationResourceLoader::Install();
        file = PathFile();
        scene.reset(new Component::Container);
        scene->SetRootContainer(scene.get());
        scene->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(scene->CreateComponent(EngineNames::World));
        // The editor root lives in a child container, so the destructor can drop it with
        // RemoveAllChildren while the scene itself still exists.
        Component::Container* holder = new Component::Container;
        scene->AppendChild(holder);
        holder->CreateComponent(EngineNames::TransformGroup);
        root = new CurveEditorRoot;
        holder->AddComponent(root);
        FileIO::MemFile memory;
        {
            // The root is configured through its own Load, from a record built in memory. The
            // fields carry no names, so their order and widths here must match what Load reads.
            // The inner block ends the writer before the buffer is read.
            FileIO::Archive writer(&memory);
            writer.WriteInt32(2);
            FileIO::Path path(file.c_str());
            writer.WriteString(path.ToAliasText());
            writer.WriteUInt64(0);
            writer.WriteUInt64(0);
            for (uint8_t flag : {1, 0, 1, 1})  // transform control, look-at, tangent view, tangent sync
                writer.WriteUInt8(flag);
            writer.WriteString(BasicType::String(""));
            for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f})
                writer.WriteFloat(f);
        }
        // Writing left the position at the end of the data; reading has to start from the first
        // field.
        memory.Rewind();
        FileIO::Archive reader(&memory);
        root->Load(reader);
        // Messages pending after the load are handled during setup, so the first timed iteration
        // does not pay for them.
        Component::MessageDelivery::Instance().Deliver();
    }
    ~CurveScene() {
        // Teardown runs from the editors outwards: child containers, scene, shared animation,
        // context, and the path file last.
        scene->RemoveAllChildren();
        scene.reset();
        CurveEditorRoot::ReleaseSharedAnimation();
        Context::Context::DestroyAll();
        std::remove(file.c_str());
    }

    std::string file;
    std::unique_ptr<Component::Container> scene;
    // Both pointers are borrowed from components held by the scene's containers. They are not
    // deleted here and must not be used once the scene is torn down.
    Scene::World* world = nullptr;
    CurveEditorRoot* root = nullptr;
};

void BM_Rebuild(benchmark::State& state) {
    CurveScene curve;
    for (auto _ : state)
        curve.root->Rebuild();
    // The counters are read after the loop, so they describe the state left by the last Rebuild
    // and cost no measured time.
    state.counters["markers"] = curve.root->curveEditors.GetCount();
    state.counters["handles"] =
        curve.root->tangentEditors.GetCount() + curve.root->transformEditors.GetCount();
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_UpdateAndDraw(benchmark::State& state) {
    CurveScene curve;
    for (auto _ : state) {
        curve.world->Update();
        curve.root->Draw(nullptr, nullptr);
    }
    state.counters["lines"] = curve.root->drawnPathLines + curve.root->drawnTangentLines;
}
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMillisecond);

// The floor: the 100 points per segment that the path drawing evaluates, without drawing.
void BM_EvaluatePathPoints(benchmark::State& state) {
    CurveScene curve;
    // The cast holds because PathFile stored a Vector3 layer under the Position kind.
    auto* layer = static_cast<AnimationLayer<Vector3>*>(
        curve.root->GetAnimationRoot()->FindLayer(AnimationLayerKind::Position));
    const auto& keys = layer->curve.keys;
    for (auto _ : state) {
        Vector3 point;
        // Steps run from 1 to 100, giving parameters 0.01 to 1.0. Zero is left out because it
        // would repeat the end of the previous segment. One iteration makes 199 x 100 = 19,900
        // evaluations.
        for (int j = 0; j + 1 < keys.GetCount(); ++j)
            for (int s = 1; s <= 100; ++s)
                layer->curve.BezierPoint(keys[j], keys[j + 1], float(s) / 100.0f, point);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_EvaluatePathPoints)->Unit(benchmark::kMillisecond);

}  // namespace
