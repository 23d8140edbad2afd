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
#include <vector>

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

// Times the script step of a world that holds many script components, and the conversion of single
// values to and from Python objects. Benchmarks that use Python call EnsurePython first, which
// starts the interpreter once and later finds it running. The StepScripts benchmarks call
// ProjectFolder before building a ScriptScene, because the scene's components name scripts in that
// folder. BM_NativeMoves uses the same scene without stepping it. The conversion benchmarks need
// no scene and work on a single local value or Python object.
void EnsurePython() {
    // Set before the running check, so that it also applies to an interpreter that is already up.
    Script::PythonGlue::SetFinalizeAllowed(false);
    if (!Script::PythonGlue::IsRunning()) {
        // The order is fixed: Python takes additions to its table of built-in modules only before
        // it is initialised, and classes can be defined only once the interpreter runs.
        Script::PythonModules::AppendCoreModules();
        Script::PythonGlue::StartInterpreter();
        Script::PythonGlue::DefineEngineClasses();
    }
}

// A project folder in the temporary folder with a script whose methods do nothing.
const std::string& ProjectFolder() {
    // The lambda runs on the first call only and its result initialises the static, so later calls
    // return the same string without touching the disk. Each new process writes the scripts again,
    // because an ofstream opened this way truncates an existing file.
    static const std::string folder = [] {
        const std::string made = (std::filesystem::temp_directory_path() / "vl-bench-scripts").string();
        // An ofstream does not create missing folders, so the folder has to exist before the first
        // script is written. A folder left by an earlier run is no error.
        std::filesystem::create_directories(made);
        // Moves its own object a little every frame, by a vector or by the text of one.
        std::ofstream(made + "/Move.py")
            << "class Move:\n"
               "    def FieldCheck(self):\n"
               "        return {}\n"
               "    def OnCreate(self, id):\n"
               "        self.group = ComponentBase(EngineContainer.GetReservedComponent(\n"
               "            id, COMPONENT_TRANSFORMGROUP))\n"
               "        self.position = Math3d.Vector3()\n"
               "    def Update(self):\n"
               "        self.position.x += 0.01\n"
               "        self.group.SetProperty('Transform', -1, 'Position', 0, "
               "self.position)\n"
               "    def OnDestroy(self):\n"
               "        pass\n";
        // Makes the same move as Move.py but passes text: the first Update raises x to 0.01 and
        // sends '0.01,0,0'. The added cost is formatting the string in Python and reading it back
        // in the engine.
        std::ofstream(made + "/MoveByText.py")
            << "class MoveByText:\n"
               "    def FieldCheck(self):\n"
               "        return {}\n"
               "    def OnCreate(self, id):\n"
               "        self.group = ComponentBase(\n"
               "            EngineContainer.GetReservedComponent(id, 0))\n"
               "        self.x = 0.0\n"
               "    def Update(self):\n"
               "        self.x += 0.01\n"
               "        self.group.SetProperty('Transform', -1, 'Position', 0, "
               "'%g,0,0' % self.x)\n"
               "    def OnDestroy(self):\n"
               "        pass\n";
        std::ofstream(made + "/Empty.py") << "class Empty:\n"
                                             "    def FieldCheck(self):\n"
                                             "        return {}\n"
                                             "    def OnCreate(self, id):\n"
                                             "        pass\n"
                                             "    def Update(self):\n"
                                             "        pass\n";
        // ScriptScene names its scripts under the "project" alias, so the project folder has to
        // point here before a component loads one.
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).SetAbsolute(made.c_str());
        return made;
    }();
    return folder;
}

// Only root owns anything here. world and groups are plain pointers to components created inside
// the tree; they are never deleted by this struct and must not be used once root is gone.
struct ScriptScene {
    // With placed set every child has a transform group for its script to move.
    explicit ScriptScene(const char* script, int count, bool placed = false) {
        // CreateComponent makes the world from its name alone, so the module has to be registered
        // before that call. Each scene repeats the registration.
        Scene::RegisterWorldModule();
        root = std::make_unique<Component::Container>();
        root->SetRootContainer(root.get());
        root->CreateComponent(EngineNames::TransformGroup);
        // The cast is unchecked, so the name passed in and the type cast to have to agree.
        world = static_cast<Scene::World*>(root->CreateComponent(EngineNames::World));
        for (int i = 0; i < count; ++i) {
            auto* child = new Component::Container;
            root->AppendChild(child);
            if (placed) {
                // Created before the script component is added, because the script's OnCreate asks
                // the container for this group. Without placed, groups stays empty.
                groups.push_back(
                    static_cast<Scene::TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup)));
            }
            auto* component = new Script::ScriptComponent;
            child->AddComponent(component);
            // The script is named before OnLoaded, so the component already has its path, for
            // example "Empty.py" under "project", when it is told that loading is done.
            component->script.script.value.SetAliased(BasicType::InternString("project"), script);
            component->OnLoaded();
        }
    }
    // The children go while root is still alive; the unique_ptr then deletes root itself after
    // this body. The groups vector drops only pointers.
    ~ScriptScene() { root->RemoveAllChildren(); }
    std::unique_ptr<Component::Container> root;
    Scene::World* world = nullptr;
    std::vector<Scene::TransformGroup*> groups;
};

// No step is run ahead of the loop, so the first timed one also covers OnCreate for every actor.
// In Empty.py that method has no work, so what remains is the cost of getting into Python and
// back.
void BM_ScriptStepPythonActors(benchmark::State& state) {
    EnsurePython();
    ProjectFolder();
    ScriptScene scene("Empty.py", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.world->StepScripts();
    }
    // An item is one actor's step: with 1000 actors, each iteration adds 1000 items, and the
    // reported rate is per actor rather than per frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptStepPythonActors)->Arg(1000);

// Every actor moves its own object through SetProperty: range(1) 0 passes a Math3d.Vector3, 1 the
// text of the position.
void BM_ScriptStepPythonActorsMoving(benchmark::State& state) {
    EnsurePython();
    ProjectFolder();
    ScriptScene scene(state.range(1) == 0 ? "Move.py" : "MoveByText.py", static_cast<int>(state.range(0)),
                      true);
    scene.world->StepScripts();  // OnCreate and the first move
    for (auto _ : state) {
        scene.world->StepScripts();
    }
    // Checks that the scripts really reached the engine. Each Update adds 0.01 to x, so the
    // untimed step alone should leave the first object near 0.01. A scene without groups reads as
    // 0 and is reported as an error too.
    const float moved = scene.groups.empty() ? 0.0f : scene.groups.front()->transform.position.value.x;
    if (moved <= 0.0f) {
        state.SkipWithError("the scripts did not move their objects");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptStepPythonActorsMoving)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

// The floor: the same moves made natively, each a write of the position and its change notice.
void BM_NativeMoves(benchmark::State& state) {
    // No interpreter is needed: the world is never stepped, and the scene serves only for its
    // placed transform groups.
    ScriptScene scene("Plain.txt", static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        for (Scene::TransformGroup* group : scene.groups) {
            Component::TypeVector3& position = group->transform.position;
            position.value.x += 0.01f;
            // Adding to value.x is a plain float write that tells nobody, so the change notice is
            // raised by hand after it.
            position.changed.Invoke(&position);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NativeMoves)->Arg(1000)->Unit(benchmark::kMillisecond);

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

// ValueToPy returns a reference that the caller has to release, so each iteration times making the
// object and freeing it. Py_XDECREF also accepts null, should a conversion fail.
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

// Converts a default-constructed matrix; reference handling is as for the vector.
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

// The Python object is made once, outside the loop, so only the way back is timed. It came from
// the same value, so each pass writes 1, 2, 3 over 1, 2, 3.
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

// As with the vector, one object made beforehand is read back into the matrix it came from.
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
        // The floats are widened to double when passed as variable arguments, and each becomes a
        // Python float, so one pass makes four objects: three floats and the tuple.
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
        // PyList_New leaves its slots null, so each one has to be filled before the list is used
        // as a normal Python object.
        PyObject* rows = PyList_New(4);
        for (int i = 0; i < 4; ++i) {
            PyObject* row = PyList_New(4);
            for (int j = 0; j < 4; ++j) {
                // PyList_SET_ITEM takes over the reference, so neither the floats nor the rows are
                // released separately. It does not free an old entry, which suits only a fresh
                // list. The values form an identity matrix.
                PyList_SET_ITEM(row, j, PyFloat_FromDouble(i == j ? 1.0 : 0.0));
            }
            PyList_SET_ITEM(rows, i, row);
        }
        benchmark::DoNotOptimize(rows);
        // rows holds the only reference to each row, and each row the only ones to its floats, so
        // this single release frees the whole structure within the timed loop.
        Py_DECREF(rows);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFourRowsOfFloats);

}  // namespace
