// The call overhead of the list-made accessors of the compiled script library: a float and a Vector3
// getter and setter called through pointer variables as the library holds them, beside the floor of
// a direct call that reads or writes the same value of an object the caller already holds (through
// a pointer variable too, never inlined) and a bound "Instance" getter, and a text getter with a
// 32-character value. "over_floor" is each accessor's time over its direct call's; "allocs" counts
// the heap allocations per call: none on the scalar and record paths.
#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"
#include "ThreadCpuTime.h"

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

// Nanoseconds per call of the floors, for the accessors' ratios (the floors run first).
enum Floor { kFloatRead, kFloatWrite, kVector3Read, kVector3Write, kTransformPosition, kFloors };
double floorNs[kFloors] = {};

// Runs body per iteration and reports the allocations per call; the processor nanoseconds per call.
template <class Body>
double Measure(benchmark::State& state, Body body) {
    body();  // the first call builds the statics
    const long before = heapAllocations.load();
    const double ns = Tovra::Bench::CpuNsPerIteration(state, body);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    return ns;
}

// A floor's time per call, kept for the accessors.
template <class Body>
void MeasureFloor(benchmark::State& state, Floor floor, Body body) {
    floorNs[floor] = Measure(state, body);
}

// An accessor's time per call over its floor's.
template <class Body>
void MeasureOverFloor(benchmark::State& state, Floor floor, Body body) {
    const double ns = Measure(state, body);
    if (floorNs[floor] > 0.0) {
        state.counters["over_floor"] = ns / floorNs[floor];
    }
}

// The direct calls: the object in hand, the value read or written, nothing looked up or checked.
__attribute__((noinline)) float ReadSpeed(BenchShape* shape) {
    return shape->speed.value;
}
__attribute__((noinline)) void WriteSpeed(BenchShape* shape, float value) {
    shape->speed.value = value;
}
__attribute__((noinline)) QXVector3 ReadPosition(BenchShape* shape) {
    const Tovra::Math3D::Vector3& v = shape->position.value;
    return QXVector3{v.x, v.y, v.z};
}
__attribute__((noinline)) void WritePosition(BenchShape* shape, float x, float y, float z) {
    shape->position.value = Tovra::Math3D::Vector3(x, y, z);
}

// As the setter stores: the value, then its change list.
__attribute__((noinline)) void WriteTransformPosition(Tovra::Scene::TransformGroup* group, float x, float y,
                                                      float z) {
    Tovra::Component::TypeVector3& position = group->transform.position;
    position.value = Tovra::Math3D::Vector3(x, y, z);
    position.changed.Invoke(&position);
}

// value: 0 the float, 1 the Vector3.
void BM_DirectRead(benchmark::State& state) {
    BenchShape shape;
    shape.speed.value = 1.5f;
    if (state.range(0) == 0) {
        auto* read = Bound(&ReadSpeed);
        MeasureFloor(state, kFloatRead, [&] { benchmark::DoNotOptimize(read(&shape)); });
    } else {
        auto* read = Bound(&ReadPosition);
        MeasureFloor(state, kVector3Read, [&] { benchmark::DoNotOptimize(read(&shape)); });
    }
}
BENCHMARK(BM_DirectRead)->ArgName("value")->Arg(0)->Arg(1);

void BM_DirectFloatWrite(benchmark::State& state) {
    BenchShape shape;
    auto* write = Bound(&WriteSpeed);
    float value = 0.0f;
    MeasureFloor(state, kFloatWrite, [&] { write(&shape, value += 1.0f); });
}
BENCHMARK(BM_DirectFloatWrite);

void BM_DirectVector3Write(benchmark::State& state) {
    BenchShape shape;
    auto* write = Bound(&WritePosition);
    float x = 0.0f;
    MeasureFloor(state, kVector3Write, [&] { write(&shape, x += 1.0f, 2.0f, 3.0f); });
}
BENCHMARK(BM_DirectVector3Write);

void BM_BoundInstanceGetEnabled(benchmark::State& state) {
    Tovra::Component::ComponentArchivable component;
    component.AssignNewId();
    const uint64_t id = component.GetId();
    auto* get = Bound(&ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled);
    MeasureOverFloor(state, kFloatRead, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundInstanceGetEnabled);

void BM_BoundFloatGet(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* get = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_GetSpeed);
    MeasureOverFloor(state, kFloatRead, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundFloatGet);

void BM_BoundFloatSet(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* set = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_SetSpeed);
    float value = 0.0f;
    MeasureOverFloor(state, kFloatWrite, [&] { set(Low(id), High(id), value += 1.0f); });
}
BENCHMARK(BM_BoundFloatSet);

void BM_BoundVector3Get(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* get = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_GetPosition);
    MeasureOverFloor(state, kVector3Read, [&] { benchmark::DoNotOptimize(get(Low(id), High(id))); });
}
BENCHMARK(BM_BoundVector3Get);

void BM_BoundVector3Set(benchmark::State& state) {
    BenchShape shape;
    const uint64_t id = shape.GetId();
    auto* set = Bound(&bench_api::ENG_CAPI_BenchShapePropertyBench_SetPosition);
    float x = 0.0f;
    MeasureOverFloor(state, kVector3Write, [&] { set(Low(id), High(id), x += 1.0f, 2.0f, 3.0f); });
}
BENCHMARK(BM_BoundVector3Set);

// The transform group's Position: the setter's change list rebuilds the matrices.
void BM_DirectTransformPositionWrite(benchmark::State& state) {
    Tovra::Scene::TransformGroup group;
    auto* write = Bound(&WriteTransformPosition);
    float x = 0.0f;
    MeasureFloor(state, kTransformPosition, [&] { write(&group, x += 1.0f, 2.0f, 3.0f); });
}
BENCHMARK(BM_DirectTransformPositionWrite);

void BM_BoundTransformPositionSet(benchmark::State& state) {
    Tovra::Scene::TransformGroup group;
    group.AssignNewId();
    const uint64_t id = group.GetId();
    auto* set = Bound(&ENG_CAPI_TransformGroupPropertyTransform_SetPosition);
    float x = 0.0f;
    MeasureOverFloor(state, kTransformPosition, [&] { set(Low(id), High(id), x += 1.0f, 2.0f, 3.0f); });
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
