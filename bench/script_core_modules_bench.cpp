// Property access and tree walks of scripts through the core component modules, against a Python
// call of an extension function that does nothing.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Component/ComponentBase.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeVector.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"

using namespace Tovra;

namespace {

// One call from C++ covers this many calls in the Python loop, so the cost of entering Python is
// spread thin.
constexpr int kCallsPerRun = 1000;

// Every benchmark calls this first, and only the first call starts the interpreter. The core
// modules are appended before the start because Python accepts additions to its built-in module
// table only before it is initialised.
void EnsurePython() {
    Script::PythonGlue::SetFinalizeAllowed(false);
    if (!Script::PythonGlue::IsRunning()) {
        Script::PythonModules::AppendCoreModules();
        Script::PythonGlue::StartInterpreter();
        // The functions land in the main module, where RunPython looks them up. All four take
        // (uid, n) and share the same loop, so bench_nothing shows the cost of the loop and a bare
        // call.
        PyRun_SimpleString(
            "import EngineComponentBase, EngineContainer, EngineDebugger\n"
            "def bench_nothing(uid, n):\n"
            "    for i in range(n):\n"
            "        EngineDebugger.EvaluateReturn_int(i)\n"
            "def bench_set(uid, n):\n"
            "    for i in range(n):\n"
            "        EngineComponentBase.SetProperty(uid, 'PropertyShape', -1, 'Position', 0, '1,2,3')\n"
            "def bench_get(uid, n):\n"
            "    for i in range(n):\n"
            "        EngineComponentBase.GetProperty(uid, 'PropertyShape', -1, 'Position', 0)\n"
            "def bench_children(uid, n):\n"
            "    for i in range(n):\n"
            "        EngineContainer.GetChild(uid, i)\n");
    }
}

class Shape : public Component::ComponentBase {
public:
    Shape() {
        group.name = BasicType::InternString("PropertyShape");
        // The property holds the address of position. The names here must match the ones the
        // Python functions pass.
        group.AddProperty(new Component::Property("Position", "", "", &position, 0, 0, ""));
        AddPropertyGroup(&group);
        AssignNewId();
    }
    // Members are destroyed in reverse order, position before group, so the properties are removed
    // here while the field they point to still exists.
    ~Shape() override { group.RemoveAllProperties(); }
    Component::PropertyGroup group;
    Component::TypeVector3 position;
};

// Calls the Python function (uid, n) once per iteration; n calls each.
void RunPython(benchmark::State& state, const char* function, uint64_t uid, int calls) {
    // The dictionary and the callable are borrowed references and are not released; args and each
    // result are owned and are.
    PyObject* main = PyModule_GetDict(Script::PythonGlue::MainModule());
    PyObject* callable = PyDict_GetItemString(main, function);
    // K reads an unsigned long long from the variable arguments, hence the cast.
    PyObject* args = Py_BuildValue("(Ki)", static_cast<unsigned long long>(uid), calls);
    for (auto _ : state) {
        PyObject* result = PyObject_CallObject(callable, args);
        // A null result means an exception is pending. It is printed and cleared, the run is
        // marked as failed, and the break still reaches the release of args.
        if (result == nullptr) {
            PyErr_Print();
            state.SkipWithError("the Python loop raised");
            break;
        }
        Py_DECREF(result);
    }
    Py_DECREF(args);
    state.SetItemsProcessed(state.iterations() * calls);
}

void BM_PythonCallOfAnEmptyExtensionFunction(benchmark::State& state) {
    EnsurePython();
    RunPython(state, "bench_nothing", 0, kCallsPerRun);
}
BENCHMARK(BM_PythonCallOfAnEmptyExtensionFunction);

void BM_SetPropertyVector3FromText(benchmark::State& state) {
    EnsurePython();
    Shape shape;
    RunPython(state, "bench_set", shape.GetId(), kCallsPerRun);
}
BENCHMARK(BM_SetPropertyVector3FromText);

void BM_GetPropertyVector3(benchmark::State& state) {
    EnsurePython();
    Shape shape;
    RunPython(state, "bench_get", shape.GetId(), kCallsPerRun);
}
BENCHMARK(BM_GetPropertyVector3);

void BM_GetChildOfTenThousandChildren(benchmark::State& state) {
    EnsurePython();
    constexpr int kChildren = 10000;
    auto root = std::make_unique<Component::Container>();
    root->SetRootContainer(root.get());
    for (int i = 0; i < kChildren; ++i) {
        root->AppendChild(new Component::Container);
    }
    // The loop count equals the child count, so indices run from 0 to 9,999 and each child is
    // fetched once per iteration.
    RunPython(state, "bench_children", root->GetId(), kChildren);
    root->RemoveAllChildren();
}
BENCHMARK(BM_GetChildOfTenThousandChildren);

}  // namespace
