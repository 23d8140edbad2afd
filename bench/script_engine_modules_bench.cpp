// A script's call of the transform group's module (parse, C API, comma text both ways), against a
// Python call of an extension function that does nothing.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "script/EngineModules.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"

using namespace Tovra;

namespace {

constexpr int kCallsPerRun = 1000;

void EnsurePython() {
    Script::PythonGlue::SetFinalizeAllowed(false);
    if (Script::PythonGlue::IsRunning()) {
        return;
    }
    Script::PythonModules::AppendCoreModules();
    Script::PythonGlue::StartInterpreter();
    // The application's module table is not filled here: the module goes in as a first import would.
    PyObject* module = Script::EngineModules::InitEngineTransformGroup();
    PyDict_SetItemString(PyImport_GetModuleDict(), "EngineTransformGroup", module);
    Py_XDECREF(module);
    PyRun_SimpleString(
        "import EngineTransformGroup, EngineDebugger\n"
        "def bench_nothing(uid, n):\n"
        "    for i in range(n):\n"
        "        EngineDebugger.EvaluateReturn_int(i)\n"
        "def bench_get_position(uid, n):\n"
        "    for i in range(n):\n"
        "        EngineTransformGroup.GetPosition(uid)\n"
        "def bench_set_position(uid, n):\n"
        "    for i in range(n):\n"
        "        EngineTransformGroup.SetPosition(uid, '1.5,2.25,-3.125')\n");
}

// A root container with its transform group.
struct GroupScene {
    GroupScene() : root(new Component::Container) {
        root->SetRootContainer(root.get());
        group = new Scene::TransformGroup;
        root->AddComponent(group);
        group->SetLocalPosition(1.0f / 3.0f, 2.0f, -0.125f);
    }
    std::unique_ptr<Component::Container> root;
    Scene::TransformGroup* group = nullptr;
};

// Calls the Python function (uid, n) once per iteration; n calls each.
void RunPython(benchmark::State& state, const char* function, uint64_t uid) {
    PyObject* main = PyModule_GetDict(Script::PythonGlue::MainModule());
    PyObject* callable = PyDict_GetItemString(main, function);
    PyObject* args = Py_BuildValue("(Ki)", static_cast<unsigned long long>(uid), kCallsPerRun);
    for (auto _ : state) {
        PyObject* result = PyObject_CallObject(callable, args);
        if (result == nullptr) {
            PyErr_Print();
            state.SkipWithError("the Python loop raised");
            break;
        }
        Py_DECREF(result);
    }
    Py_DECREF(args);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_PythonCallOfAnEmptyExtensionFunction(benchmark::State& state) {
    EnsurePython();
    RunPython(state, "bench_nothing", 0);
}
BENCHMARK(BM_PythonCallOfAnEmptyExtensionFunction);

void BM_TransformGroupGetPosition(benchmark::State& state) {
    EnsurePython();
    GroupScene scene;
    RunPython(state, "bench_get_position", scene.group->GetId());
}
BENCHMARK(BM_TransformGroupGetPosition);

void BM_TransformGroupSetPosition(benchmark::State& state) {
    EnsurePython();
    GroupScene scene;
    RunPython(state, "bench_set_position", scene.group->GetId());
}
BENCHMARK(BM_TransformGroupSetPosition);

}  // namespace
