// The call overhead of the list-made accessors of the compiled script library: a float and a Vector3
// getter and setter called through pointer variables as the library holds them, beside a direct read
// of the same value and the floor of a bound "Instance" getter, and a text getter with a 32-character
// value. "allocs" counts the heap allocations per call: none on the scalar and record paths.
#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "Component/ComponentArchivable.h"
#include "Component/ComponentBase.h"
#include "Scene/TransformGroup.h"
#include "script/QXApiAccessors.h"
#include "script/QXInterfaceApi.h"

namespace {

// A class with a float, a Vector3 and a text property, as a list would declare them.
class BenchShape : public Tovra::Component::ComponentBase {
public:
    BenchShape() { AssignNewId(); }
    static bool IsKindOfClass(Tovra::BasicType::InternString className) {
        static const Tovra::BasicType::InternString kName("BenchShape");
        return className == kName || ComponentBase::IsKindOfClass(className);
    }
    bool IsKindOf(Tovra::BasicType::InternString className) const override {
        return IsKindOfClass(className);
    }
    Tovra::Component::TypeFloat speed;
    Tovra::Component::TypeVector3 position;
    Tovra::Component::TypeString label;
};

}  // namespace

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {
#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
QX_CLASS(BenchShape, ::BenchShape)
QX_ACCESSOR(BenchShape, PropertyBench, PropBench, Single, 1, Speed, Float, &component->speed)
QX_ACCESSOR(BenchShape, PropertyBench, PropBench, Single, 1, Position, Vector3, &component->position)
QX_ACCESSOR(BenchShape, PropertyBench, PropBench, Single, 1, Label, Text, &component->label)
#include "script/QXApiListEnd.h"
}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra

namespace {

namespace bench_api = Tovra::Script::CApi;

uint32_t Low(uint64_t id) {
    return static_cast<uint32_t>(id);
}
uint32_t High(uint64_t id) {
    return static_cast<uint32_t>(id >> 32);
}

// The library's variable: the optimiser may not see through it.
template <class Fn>
Fn* Bound(Fn* function) {
    Fn* variable = function;
    benchmark::DoNotOptimize(variable);
    return variable;
}

// Runs body per iteration and reports the allocations per call.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    body();  // the first call builds the statics
    const long before = heapAllocations.load();
    for (auto _ : state) {
        body();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_DirectFloatRead(benchmark::State& state) {
    BenchShape shape;
    shape.speed.value = 1.5f;
    Tovra::Component::TypeFloat* value = &shape.speed;
    benchmark::DoNotOptimize(value);
    Measure(state, [&] { benchmark::DoNotOptimize(value->value); });
}
BENCHMARK(BM_DirectFloatRead);

void BM_BoundInstanceGetEnabled(benchmark::State& state) {
    Tovra::Component::ComponentArchivable component;
    component.AssignNewId();
    const uint64_t id = component.GetId();
    auto* get = Bound(&ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled);
    Measure(state, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundInstanceGetEnabled);

void BM_BoundFloatGet(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* get = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_GetSpeed);
    Measure(state, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundFloatGet);

void BM_BoundFloatSet(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* set = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_SetSpeed);
    float value = 0.0f;
    Measure(state, [&] { set(Low(id), High(id), value += 1.0f); });
}
BENCHMARK(BM_BoundFloatSet);

void BM_DirectVector3Read(benchmark::State& state) {
    BenchShape shape;
    Tovra::Component::TypeVector3* value = &shape.position;
    benchmark::DoNotOptimize(value);
    Measure(state, [&] {
        const QXVector3 out{value->value.x, value->value.y, value->value.z};
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_DirectVector3Read);

void BM_BoundVector3Get(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* get = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_GetPosition);
    Measure(state, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundVector3Get);

void BM_BoundVector3Set(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* set = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_SetPosition);
    float x = 0.0f;
    Measure(state, [&] { set(Low(id), High(id), x += 1.0f, 2.0f, 3.0f); });
}
BENCHMARK(BM_BoundVector3Set);

// The transform group's Position: the setter's change list rebuilds the matrices.
void BM_BoundTransformPositionSet(benchmark::State& state) {
    Tovra::Scene::TransformGroup group;
    group.AssignNewId();
    const uint64_t id = group.GetId();
    auto* set = Bound(&ENG_CAPI_TransformGroupPropertyTransform_SetPosition);
    float x = 0.0f;
    Measure(state, [&] { set(Low(id), High(id), x += 1.0f, 2.0f, 3.0f); });
}
BENCHMARK(BM_BoundTransformPositionSet);

void BM_BoundTextGet32(benchmark::State& state) {
    BenchShape shape;
    shape.label.value = "abcdefghijklmnopqrstuvwxyz012345";
    const uint64_t id = shape.GetId();
    auto* get = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_GetLabel);
    Measure(state, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundTextGet32);

}  // namespace
