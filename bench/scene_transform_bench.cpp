// A 10,000-group tree (10 branches x 10 sub-branches x 100 leaves, each with a box drawable and
// one light per sub-branch): the world-matrix cascade after moving the root, and the per-frame
// passes over the same tree (summed boxes, light references).
#include <benchmark/benchmark.h>

#include <memory>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/DrawableComponent.h"
#include "Scene/LightRangeSource.h"
#include "Scene/TransformGroup.h"

namespace {

using Tovra::Component::Container;
using Tovra::Geometry::BoundingBox;
using Tovra::Math3D::Vector3;
using Tovra::Scene::DrawableComponent;
using Tovra::Scene::TransformGroup;

// The local box is a constant unit cube centred on the origin, so no geometry is read to size it.
class UnitBox : public DrawableComponent {
public:
    UnitBox() { shown = true; }
    BoundingBox& GetLocalBox(BoundingBox& out) override {
        out = BoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
        return out;
    }
};

class RangeLight : public DrawableComponent, public Tovra::Scene::LightRangeSource {
public:
    explicit RangeLight(int lightRange) : range(lightRange) { slotIndex = 3; }
    int GetLightRange() const override { return range; }
    // Gives the lamp's own address typed as a Light pointer: distinct and non-null for each lamp,
    // with no Light object built.
    Tovra::Scene::Light* GetLight() override { return reinterpret_cast<Tovra::Scene::Light*>(this); }
    int range;
};

// Returns the new container so that calls can nest. Positions are local and add up along the
// chain: branch (b, 0, 0), sub-branch (0, s, 0) and leaf (0, 0, l) put the leaf at (b, s, l) while
// the root is unmoved.
Container* AddGroupChild(Container* parent, float x, float y, float z) {
    Container* c = new Container;
    parent->AppendChild(c);
    TransformGroup* g = new TransformGroup;
    c->AddComponent(g);
    g->SetLocalPosition(x, y, z);
    return c;
}

// One root, 10 branches, 100 sub-branches, 100 lamps and 100 x 98 leaves make 10,011 groups, the
// number each iteration reports as its items.
struct Tree {
    Tree() : root(new Container) {
        root->SetRootContainer(root.get());
        rootGroup = new TransformGroup;
        root->AddComponent(rootGroup);
        int count = 1;
        for (int b = 0; b < 10; ++b) {
            Container* branch = AddGroupChild(root.get(), static_cast<float>(b), 0, 0);
            ++count;
            for (int s = 0; s < 10; ++s) {
                Container* sub = AddGroupChild(branch, 0, static_cast<float>(s), 0);
                ++count;
                Container* lamp = AddGroupChild(sub, 0, 0, -1);
                // Even sub-branches get a local light and odd ones a global light: 50 of each in
                // the tree, so the light pass meets both kinds.
                lamp->AddComponent(new RangeLight(s % 2 == 0 ? Tovra::Scene::LightRangeLocal
                                                             : Tovra::Scene::LightRangeGlobal));
                ++count;
                for (int l = 0; l < 98; ++l) {
                    Container* leaf = AddGroupChild(sub, 0, 0, static_cast<float>(l));
                    leaf->AddComponent(new UnitBox);
                    ++count;
                }
            }
        }
        groups = count;
    }
    std::unique_ptr<Container> root;
    // Plain pointer into the tree that root holds, usable only while root lives.
    TransformGroup* rootGroup = nullptr;
    int groups = 0;
};

void BM_WorldMatrixCascadeAfterMovingTheRoot(benchmark::State& state) {
    Tree tree;
    float x = 0.0f;
    for (auto _ : state) {
        // A new x each time (1, 2, 3 and so on) means no write repeats the position already
        // stored.
        x += 1.0f;
        tree.rootGroup->SetLocalPosition(x, 0, 0);
    }
    state.counters["groups"] = tree.groups;
    state.SetItemsProcessed(state.iterations() * tree.groups);
}
BENCHMARK(BM_WorldMatrixCascadeAfterMovingTheRoot)->Unit(benchmark::kMillisecond);

void BM_SummedBoxesPerFrame(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        // Nothing moves between iterations, so each one repeats the pass over an unchanged tree.
        tree.rootGroup->UpdateSumBox();
        benchmark::DoNotOptimize(tree.rootGroup->sumBox.max.x);
    }
    state.SetItemsProcessed(state.iterations() * tree.groups);
}
BENCHMARK(BM_SummedBoxesPerFrame)->Unit(benchmark::kMillisecond);

void BM_LightReferencesPerFrame(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        tree.rootGroup->CollectLightReferences(nullptr);
        benchmark::DoNotOptimize(tree.rootGroup->lightReferences->globalLights.GetCount());
    }
    // Counts groups, not lights, so the rate compares with the other two benchmarks although only
    // 100 groups carry a lamp.
    state.SetItemsProcessed(state.iterations() * tree.groups);
}
BENCHMARK(BM_LightReferencesPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
