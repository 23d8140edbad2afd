// One particle step of 10 or 500 systems of 200 particles each (the per-system cap; up to 100,000
// particles), half with point and half with box emitters, lifetimes short enough that every step
// expires and emits, beside the floor: the same systems' work in flat arrays (expiry, motion with
// the extent, and births with the same draws in the same order). "over_floor" is the step's time
// over the floor's; "allocs" counts the heap allocations per step of all systems: none once the
// pools are full.
#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"
#include "ThreadCpuTime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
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

constexpr int kPool = 200;
constexpr float kStep = 1.0f / 60.0f;
// The emitters' values, the same for the floor.
constexpr float kAngle = 0.3f;
constexpr float kRate = 1500.0f;
constexpr float kMinSpeed = 1.0f, kMaxSpeed = 2.0f;
constexpr float kMinTTL = 0.1f, kMaxTTL = 0.3f;
constexpr float kSide = 0.1f;

// Processor milliseconds per step of the floor, by the number of systems (the floor runs first).
std::map<int64_t, double>& FloorMs() {
    static std::map<int64_t, double> ms;
    return ms;
}

// root → reference group → one container per system.
struct ParticleField {
    explicit ParticleField(int systemCount) {
        Scene::RegisterWorldModule();
        root = std::make_unique<Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        Container* reference = new Container;
        root->AppendChild(reference);
        reference->CreateComponent(EngineNames::TransformGroup);
        for (int i = 0; i < systemCount; ++i) {
            Container* holder = new Container;
            reference->AppendChild(holder);
            holder->CreateComponent(EngineNames::TransformGroup);
            auto* system = new Particle::EFxParticleSystem;
            holder->AddComponent(system);
            system->defaultGroup.particleCount.value = kPool;
            system->defaultGroup.defaultWidth.value = kSide;
            system->defaultGroup.defaultHeight.value = kSide;
            system->emitterGroup.type.value = i % 2;
            system->emitterGroup.angle.value = kAngle;
            system->emitterGroup.rate.value = kRate;
            system->emitterGroup.minSpeed.value = kMinSpeed;
            system->emitterGroup.maxSpeed.value = kMaxSpeed;
            system->emitterGroup.minTTL.value = kMinTTL;
            system->emitterGroup.maxTTL.value = kMaxTTL;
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

// The floor: each system's particles in one flat array, stepped as the engine steps them: the
// lifetimes counted down and the expired ones dropped, the motion with the extent gathered on the
// way, then the births the rate asks for within the free places, each with the draws the engine
// makes (a box point's three, the spread and the spin, the speed, the lifetime), its direction
// turned straight from the emitter's orthonormal basis, and moved along its share of the step.
class FlatSystem {
public:
    explicit FlatSystem(bool boxEmitter) : box(boxEmitter) { particles.reserve(kPool); }

    void Step() {
        size_t kept = 0;
        for (Flat& p : particles) {
            if (kStep > p.timeToLive) {
                continue;
            }
            p.timeToLive -= kStep;
            particles[kept++] = p;
        }
        particles.resize(kept);
        low = Vector3(3e38f, 3e38f, 3e38f);
        high = Vector3(-3e38f, -3e38f, -3e38f);
        for (Flat& p : particles) {
            p.position.AddAssign(
                Vector3(p.direction.x * kStep, p.direction.y * kStep, p.direction.z * kStep));
            Extend(p.position);
        }
        const float wanted = kRate * kStep + remainder;
        unsigned count = static_cast<unsigned>(wanted);
        remainder = wanted - static_cast<float>(count);
        count = std::min(count, static_cast<unsigned>(kPool - particles.size()));
        const float sub = count > 0 ? kStep / static_cast<float>(count) : 0.0f;
        float offset = 0.0f;
        for (unsigned n = 0; n < count; ++n) {
            Flat p;
            if (box) {
                const float x = Symmetric(), y = Symmetric(), z = Symmetric();
                p.position = Vector3(x * leftAxis.x + y * upAxis.x + z * forwardAxis.x,
                                     x * leftAxis.y + y * upAxis.y + z * forwardAxis.y,
                                     x * leftAxis.z + y * upAxis.z + z * forwardAxis.z);
            }
            const float spread = Random::Unit() * kAngle;
            const float spin = Random::Unit() * 6.2831853f;
            const float across = std::sin(spread), along = std::cos(spread);
            const float c = std::cos(spin) * across, s = std::sin(spin) * across;
            const float speed = kMinSpeed + Random::Unit() * (kMaxSpeed - kMinSpeed);
            p.timeToLive = kMinTTL + Random::Unit() * (kMaxTTL - kMinTTL);
            p.direction = Vector3((forward.x * along + side.x * c + up.x * s) * speed,
                                  (forward.y * along + side.y * c + up.y * s) * speed,
                                  (forward.z * along + side.z * c + up.z * s) * speed);
            p.position.AddAssign(
                Vector3(p.direction.x * offset, p.direction.y * offset, p.direction.z * offset));
            offset += sub;
            Extend(p.position);
            particles.push_back(p);
        }
        // The extent is the step's result as the working box is the engine's.
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
    size_t Active() const { return particles.size(); }

private:
    struct Flat {
        Vector3 position;
        Vector3 direction;
        float timeToLive = 0.0f;
    };
    static constexpr float kBoxHalf = 0.25f;
    static float Symmetric() { return 2.0f * Random::Unit() - 1.0f; }
    void Extend(const Vector3& p) {
        const float half = kSide * 0.5f;
        low = Vector3(std::min(low.x, p.x - half), std::min(low.y, p.y - half), std::min(low.z, p.z - half));
        high =
            Vector3(std::max(high.x, p.x + half), std::max(high.y, p.y + half), std::max(high.z, p.z + half));
    }

    bool box;
    std::vector<Flat> particles;
    float remainder = 0.0f;
    // The emitter's direction, its up and their cross product; the box's half sides along them.
    const Vector3 forward{1.0f, 0.0f, 0.0f};
    const Vector3 up{0.0f, 1.0f, 0.0f};
    const Vector3 side{0.0f, 0.0f, -1.0f};
    const Vector3 leftAxis{0.0f, 0.0f, -kBoxHalf};
    const Vector3 upAxis{0.0f, kBoxHalf, 0.0f};
    const Vector3 forwardAxis{kBoxHalf, 0.0f, 0.0f};
    Vector3 low, high;
};

void BM_ParticleStepFloor(benchmark::State& state) {
    Random::Seed(1);
    std::vector<FlatSystem> systems;
    for (int64_t i = 0; i < state.range(0); ++i) {
        systems.emplace_back(i % 2 == 1);
    }
    const auto step = [&] {
        for (FlatSystem& system : systems) {
            system.Step();
        }
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < 60; ++i) {
        step();
    }
    FloorMs()[state.range(0)] = Tovra::Bench::CpuNsPerIteration(state, step) / 1e6;
    size_t active = 0;
    for (const FlatSystem& system : systems) {
        active += system.Active();
    }
    state.counters["active"] = static_cast<double>(active);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPool);
}
BENCHMARK(BM_ParticleStepFloor)->ArgName("systems")->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ParticleStep(benchmark::State& state) {
    Random::Seed(1);
    ParticleField field(static_cast<int>(state.range(0)));
    // The first step fills the pools; later ones reach the steady mix of expiry and emission.
    for (int i = 0; i < 60; ++i) {
        field.Step();
    }
    const long before = heapAllocations.load();
    const double ms = Tovra::Bench::CpuNsPerIteration(state, [&] { field.Step(); }) / 1e6;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["active"] = static_cast<double>(field.Active());
    const double floor = FloorMs()[state.range(0)];
    if (floor > 0.0) {
        state.counters["over_floor"] = ms / floor;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPool);
}
BENCHMARK(BM_ParticleStep)->ArgName("systems")->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
