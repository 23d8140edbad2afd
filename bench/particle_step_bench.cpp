// One particle step of 500 systems of 200 particles each (the per-system cap; 100,000 particles),
// half with point and half with box emitters, lifetimes short enough that every step expires and
// emits, beside the floor: the bare motion of as many particles in a flat array. "allocs" counts the
// heap allocations per step of all systems: none once the pools are full.
#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/WorldModule.h"
#include "Sources/ParticleSystem/EFxParticleEmitter.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/EngineNames.h"
#include "foundation/Random.h"

namespace {

using namespace Tovra;
using Component::Container;
using Math3D::Vector3;

constexpr int kSystems = 500;
constexpr float kStep = 1.0f / 60.0f;

// root → reference group → one container per system.
struct ParticleField {
    ParticleField() {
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
            system->emitterGroup.type.value = i % 2;
            system->emitterGroup.angle.value = 0.3f;
            system->emitterGroup.rate.value = 1500.0f;
            system->emitterGroup.minSpeed.value = 1.0f;
            system->emitterGroup.maxSpeed.value = 2.0f;
            system->emitterGroup.minTTL.value = 0.1f;
            system->emitterGroup.maxTTL.value = 0.3f;
            system->OnLoaded();
            systems.push_back(system);
        }
    }
    ~ParticleField() { root->RemoveAllChildren(); }

    void Step() {
        for (Particle::EFxParticleSystem* system : systems) {
            system->Step(kStep);
        }
    }
    size_t Active() const {
        size_t active = 0;
        for (const Particle::EFxParticleSystem* system : systems) {
            active += system->activeParticles.size();
        }
        return active;
    }

    std::unique_ptr<Container> root;
    std::vector<Particle::EFxParticleSystem*> systems;
};

void BM_ParticleStep500Systems(benchmark::State& state) {
    Random::Seed(1);
    ParticleField field;
    // The first step fills the pools; later ones reach the steady mix of expiry and emission.
    for (int i = 0; i < 60; ++i) {
        field.Step();
    }
    const long before = heapAllocations.load();
    for (auto _ : state) {
        field.Step();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["active"] = static_cast<double>(field.Active());
    state.SetItemsProcessed(state.iterations() * kSystems * 200);
}
BENCHMARK(BM_ParticleStep500Systems)->Unit(benchmark::kMillisecond);

// The floor: motion alone over 100,000 particles in one flat array.
void BM_ParticleMotionFloor(benchmark::State& state) {
    struct Moving {
        Vector3 position;
        Vector3 direction;
    };
    std::vector<Moving> particles(kSystems * 200);
    for (size_t i = 0; i < particles.size(); ++i) {
        particles[i].direction = Vector3(0.0f, 1.0f + static_cast<float>(i % 7), 0.5f);
    }
    for (auto _ : state) {
        for (Moving& m : particles) {
            m.position.AddAssign(
                Vector3(m.direction.x * kStep, m.direction.y * kStep, m.direction.z * kStep));
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles.size()));
}
BENCHMARK(BM_ParticleMotionFloor)->Unit(benchmark::kMillisecond);

}  // namespace
