// Functions of the compiled script library: property access by name against the direct "Instance"
// accessor (the floor of a bound call), and 10,000 property animations started and stepped per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentArchivable.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeValueAnimator.h"
#include "Component/TypeVector.h"
#include "foundation/Timer.h"
#include "script/CoreLibraryApi.h"

namespace {

// Three groups of ten floats, "P0" .. "P29".
class ThreeGroupComponent : public Tovra::Component::ComponentBase {
public:
    // Property g * 10 + p sits in group g at position p and is backed by values[g * 10 + p].
    // "P25", the name the benchmarks use, is therefore position 5 of group 2, and a search from
    // the front would pass 25 other names first.
    ThreeGroupComponent() {
        for (int g = 0; g < 3; ++g) {
            groups[g].name = Tovra::BasicType::InternString(("PropertyBench" + std::to_string(g)).c_str());
            for (int p = 0; p < 10; ++p) {
                const std::string name = "P" + std::to_string(g * 10 + p);
                // The property is given the address of its float, so it must not be used after
                // values is destroyed.
                groups[g].AddProperty(
                    new Tovra::Component::Property(name.c_str(), "", "", &values[g * 10 + p], 0, 0, ""));
            }
            AddPropertyGroup(&groups[g]);
        }
        // The library functions find a component by its id, so it needs one before a benchmark
        // reads GetId.
        AssignNewId();
    }
    // Members are destroyed in reverse order, values before groups. The groups are emptied here,
    // while the floats their properties point to still exist.
    ~ThreeGroupComponent() override {
        for (auto& group : groups) {
            group.RemoveAllProperties();
        }
    }
    Tovra::Component::PropertyGroup groups[3];
    Tovra::Component::TypeFloat values[30];
};

// The library takes a 64-bit id as two 32-bit halves: for 0x0000000100000002, Low gives 2 and High
// gives 1.
uint32_t Low(uint64_t id) {
    return static_cast<uint32_t>(id);
}
uint32_t High(uint64_t id) {
    return static_cast<uint32_t>(id >> 32);
}

void BM_LibraryGetPropertyFloatByName(benchmark::State& state) {
    ThreeGroupComponent component;
    const uint64_t id = component.GetId();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ENG_CAPI_ComponentBase_GetPropertyFloat(Low(id), High(id), u"P25"));
    }
}
BENCHMARK(BM_LibraryGetPropertyFloatByName);

void BM_LibrarySetPropertyFloatByName(benchmark::State& state) {
    ThreeGroupComponent component;
    const uint64_t id = component.GetId();
    float value = 0.0f;
    for (auto _ : state) {
        // Changes the value on each pass, so the setter is not handed the same number again. This
        // holds up to 16,777,216, where adding 1 no longer alters a float.
        value += 1.0f;
        benchmark::DoNotOptimize(ENG_CAPI_ComponentBase_SetPropertyFloat(Low(id), High(id), u"P25", value));
    }
}
BENCHMARK(BM_LibrarySetPropertyFloatByName);

// The call carries only the id and no property name, so no name search is needed. The component
// belongs to no container and is reached through its assigned id alone.
void BM_LibraryInstanceGetEnabled(benchmark::State& state) {
    Tovra::Component::ComponentArchivable component;
    component.AssignNewId();
    const uint64_t id = component.GetId();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled(Low(id), High(id)));
    }
}
BENCHMARK(BM_LibraryInstanceGetEnabled);

// Time stands still until the benchmark writes now, so the length of each animation step does not
// depend on how fast the loop runs.
class BenchClock : public Tovra::Time::Timer {
public:
    double GetTime() override { return now; }
    double now = 0.0;
};

// The root's animator, as the World holds it.
class AnimatorHolder : public Tovra::Component::ContainerComponent {
public:
    // The animator is given a pointer to the clock, so the clock has to outlive the holder. The
    // benchmark declares its clock before root for that reason.
    explicit AnimatorHolder(Tovra::Time::Timer* clock) : animator(clock) { allowMultiple = true; }
    Tovra::Component::TypeValueAnimator* GetValueAnimator() override { return &animator; }
    Tovra::Component::TypeValueAnimator animator;
};

// A component with one animatable vector. allowMultiple is set because the benchmark adds 10,000
// of them to a single container.
class TintedComponent : public Tovra::Component::ContainerComponent {
public:
    TintedComponent() {
        allowMultiple = true;
        group.name = Tovra::BasicType::InternString("PropertyTint");
        group.AddProperty(new Tovra::Component::Property("Tint", "", "", &tint, 0, 0, ""));
        AddPropertyGroup(&group);
        AssignNewId();
    }
    // tint is declared after group and is destroyed first, so the property that points to it is
    // removed here.
    ~TintedComponent() override { group.RemoveAllProperties(); }
    Tovra::Component::PropertyGroup group;
    Tovra::Component::TypeVector4 tint;
};

void BM_LibraryStartAndStepTenThousandAnimations(benchmark::State& state) {
    BenchClock clock;
    Tovra::Component::Container root;
    root.SetRootContainer(&root);
    auto* holder = new AnimatorHolder(&clock);
    root.AddComponent(holder);
    std::vector<uint64_t> ids;
    for (int i = 0; i < 10000; ++i) {
        auto* tinted = new TintedComponent;
        root.AddComponent(tinted);
        ids.push_back(tinted->GetId());
    }
    for (auto _ : state) {
        for (uint64_t id : ids) {
            // The 0.001 is far shorter than the 1/60 (about 0.0167) that the clock advances below,
            // so no animation is carried into the next iteration and the load stays at 10,000.
            ENG_CAPI_ComponentBase_AnimatePropertyVector4(Low(id), High(id), u"Tint", 1, 1, 1, 1, 0.001f, 0);
        }
        // Every target runs its whole time in this step and ends.
        clock.now += 1.0 / 60.0;
        benchmark::DoNotOptimize(holder->animator.Update());
    }
    // Has to match the number of components created above, or the rate per animation is wrong.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LibraryStartAndStepTenThousandAnimations)->Unit(benchmark::kMillisecond);

}  // namespace
