// The script step of many script components, and the value conversions at the Python boundary.
// Run from the repository root (the engine data folder holds python/engine.py).
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeVector.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "foundation/DefaultFolders.h"
#include "foundation/EngineNames.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"
#include "script/ScriptComponent.h"

using namespace Tovra;

namespace {

void EnsurePython() {
    Script::PythonGlue::SetFinalizeAllowed(false);
    if (!Script::PythonGlue::IsRunning()) {
        Script::PythonModules::AppendCoreModules();
        Script::PythonGlue::StartInterpreter();
    }
}

// A project folder in the temporary folder with a script whose methods do nothing.
const std::string& ProjectFolder() {
    static const std::string folder = [] {
        const std::string made = (std::filesystem::temp_directory_path() / "vl-bench-scripts").string();
        std::filesystem::create_directories(made);
        std::ofstream(made + "/Empty.py") << "class Empty:\n"
                                             "    def FieldCheck(self):\n"
                                             "        return {}\n"
                                             "    def OnCreate(self, id):\n"
                                             "        pass\n"
                                             "    def Update(self):\n"
                                             "        pass\n";
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).SetAbsolute(made.c_str());
        return made;
    }();
    return folder;
}

struct ScriptScene {
    explicit ScriptScene(const char* script, int count) {
        Scene::RegisterWorldModule();
        root = std::make_unique<Component::Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        for (int i = 0; i < count; ++i) {
            auto* child = new Component::Container;
            root->AppendChild(child);
            auto* component = new Script::ScriptComponent;
            child->AddComponent(component);
            component->script.script.value.SetAliased(BasicType::InternString("project"), script);
            component->OnLoaded();
        }
    }
    ~ScriptScene() { root->RemoveAllChildren(); }
    std::unique_ptr<Component::Container> root;
    Scene::World* world = nullptr;
};

void BM_ScriptStepPythonActors(benchmark::State& state) {
    EnsurePython();
    ProjectFolder();
    ScriptScene scene("Empty.py", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.world->StepScripts();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptStepPythonActors)->Arg(1000);

// Plain actors are never active: the walk and the delete-immediately bracket alone.
void BM_ScriptStepPlainComponents(benchmark::State& state) {
    ProjectFolder();
    ScriptScene scene("Plain.txt", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.world->StepScripts();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptStepPlainComponents)->Arg(1000);

void BM_ValueToPyVector3(benchmark::State& state) {
    EnsurePython();
    Component::TypeVector3 value;
    value.value = Math3D::Vector3(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        PyObject* object = Script::PythonGlue::ValueToPy(&value);
        benchmark::DoNotOptimize(object);
        Py_XDECREF(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueToPyVector3);

void BM_ValueToPyMatrix(benchmark::State& state) {
    EnsurePython();
    Component::TypeMatrix value;
    for (auto _ : state) {
        PyObject* object = Script::PythonGlue::ValueToPy(&value);
        benchmark::DoNotOptimize(object);
        Py_XDECREF(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueToPyMatrix);

void BM_PyToValueVector3(benchmark::State& state) {
    EnsurePython();
    Component::TypeVector3 value;
    value.value = Math3D::Vector3(1.0f, 2.0f, 3.0f);
    PyObject* object = Script::PythonGlue::ValueToPy(&value);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Script::PythonGlue::PyToValue(object, &value));
    }
    Py_XDECREF(object);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PyToValueVector3);

void BM_PyToValueMatrix(benchmark::State& state) {
    EnsurePython();
    Component::TypeMatrix value;
    PyObject* object = Script::PythonGlue::ValueToPy(&value);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Script::PythonGlue::PyToValue(object, &value));
    }
    Py_XDECREF(object);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PyToValueMatrix);

// The interpreter's own API, for scale: a tuple of three floats, and four lists of four floats.
void BM_BuildTupleOfThreeFloats(benchmark::State& state) {
    EnsurePython();
    for (auto _ : state) {
        PyObject* object = Py_BuildValue("(fff)", 1.0f, 2.0f, 3.0f);
        benchmark::DoNotOptimize(object);
        Py_XDECREF(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildTupleOfThreeFloats);

void BM_BuildFourRowsOfFloats(benchmark::State& state) {
    EnsurePython();
    for (auto _ : state) {
        PyObject* rows = PyList_New(4);
        for (int i = 0; i < 4; ++i) {
            PyObject* row = PyList_New(4);
            for (int j = 0; j < 4; ++j) {
                PyList_SET_ITEM(row, j, PyFloat_FromDouble(i == j ? 1.0 : 0.0));
            }
            PyList_SET_ITEM(rows, i, row);
        }
        benchmark::DoNotOptimize(rows);
        Py_DECREF(rows);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFourRowsOfFloats);

}  // namespace
