// The billboard geometry of 500 particle systems at their cap of 200 particles (100,000 quads):
// UpdateGeometry on the shared-axes path (POINT, default sizes) and on the per-billboard path
// (rotation and scale affectors on, accurate facing), and the whole particle frame (step, then
// geometry) as the particle budget of a frame. No GPU: the vertex upload is left out.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/WorldModule.h"
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/EngineNames.h"
#include "foundation/Random.h"

namespace {

using namespace Tovra;
using Component::Container;

constexpr int kSystems = 500;
constexpr float kStep = 1.0f / 60.0f;

// root → reference group → one container per system, each with its billboard renderer.
struct BillboardField {
    explicit BillboardField(bool perBillboard) {
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        Container* reference = new Container;
        root->AppendChild(reference);
        reference->CreateComponent(EngineNames::TransformGroup);
        for (int i = 0; i < kSystems; ++i) {
            Container* holder = new Container;
            reference->AppendChild(holder);
            holder->CreateComponent(EngineNames::TransformGroup);
            auto* system = new Particle::EFxParticleSystem;
            holder->AddComponent(system);
            system->defaultGroup.particleCount.value = 200;
            system->defaultGroup.defaultWidth.value = 0.1f;
            system->defaultGroup.defaultHeight.value = 0.1f;
            system->defaultGroup.billboardAccurateFacing.value = perBillboard;
            system->emitterGroup.type.value = 1;
            system->emitterGroup.angle.value = 0.3f;
            system->emitterGroup.rate.value = 1500.0f;
            system->emitterGroup.minTTL.value = 0.5f;
            system->emitterGroup.maxTTL.value = 1.0f;
            system->affectorGroup.rotationEnabled.value = perBillboard;
            system->affectorGroup.scaleEnabled.value = perBillboard;
            system->OnLoaded();
            auto* renderer = new Particle::EFxBillboardParticleRenderer;
            holder->AddComponent(renderer);
            renderer->AttachToParticleSystem();
            system->SetRendererForTesting(renderer);
            systems.push_back(system);
        }
        // Fill the pools and reach the steady mix of expiry and emission.
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }
    ~BillboardField() {
        for (Particle::EFxParticleSystem* system : systems) {
            system->SetRendererForTesting(nullptr);
        }
        root->RemoveAllChildren();
    }
    void Geometry() {
        for (Particle::EFxParticleSystem* system : systems) {
            system->SubmitParticles();
        }
    }
    void Frame() {
        for (Particle::EFxParticleSystem* system : systems) {
            system->Step(kStep);
            system->SubmitParticles();
        }
    }
    double Active() const {
        size_t active = 0;
        for (const Particle::EFxParticleSystem* system : systems) {
            active += system->activeParticles.size();
        }
        return static_cast<double>(active);
    }

    std::unique_ptr<Container> root;
    std::vector<Particle::EFxParticleSystem*> systems;
};

void BM_BillboardGeometry(benchmark::State& state) {
    Random::Seed(1);
    BillboardField field(state.range(0) != 0);
    for (auto _ : state) {
        field.Geometry();
    }
    state.counters["active"] = field.Active();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.Active()));
}
BENCHMARK(BM_BillboardGeometry)->ArgName("perBillboard")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame(benchmark::State& state) {
    Random::Seed(1);
    BillboardField field(state.range(0) != 0);
    for (auto _ : state) {
        field.Frame();
    }
    state.counters["active"] = field.Active();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.Active()));
}
BENCHMARK(BM_ParticleFrame)->ArgName("perBillboard")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
