#pragma once
// Shared by the script tests: one interpreter for the whole test process, a scratch project folder
// holding the test's script files, a scene with a real World, and Python look-ups of what scripts
// recorded.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "../Scene/WorldTestSupport.h"
#include "Component/Container.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"
#include "script/ScriptComponent.h"
#include "script/ScriptInterfaceActor.h"
#include "support/TestFolders.h"

namespace ScriptTest {

using namespace Tovra;

// Starts the interpreter once; it runs until the process ends.
inline void EnsurePython() {
    Script::PythonGlue::SetFinalizeAllowed(false);
    if (!Script::PythonGlue::IsRunning()) {
        Script::PythonModules::AppendCoreModules();
        Script::PythonGlue::StartInterpreter();
    }
}

// The interpreter with the class texts of the tree, ComponentBase up to Container, run in it.
inline void DefineContainerClasses() {
    EnsurePython();
    Script::CoreModules::DefineComponentBaseClass();
    Script::CoreModules::DefineComponentArchivableClass();
    Script::CoreModules::DefineContainerComponentClass();
    Script::CoreModules::DefineContainerClass();
}

// A Python expression's value as text (str()), evaluated in the main module.
inline std::string PyText(const char* expression) {
    PyObject* globals = PyModule_GetDict(Script::PythonGlue::MainModule());
    PyObject* result = PyRun_String(expression, Py_eval_input, globals, globals);
    if (result == nullptr) {
        PyErr_Clear();
        return "<error>";
    }
    PyObject* text = PyObject_Str(result);
    std::string out = text != nullptr ? PyUnicode_AsUTF8(text) : "<error>";
    Py_XDECREF(text);
    Py_DECREF(result);
    return out;
}

// A scratch project folder: the "project" alias points at it while the object lives.
class ScratchProject {
public:
    ScratchProject() {
        FileIO::Path& project = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project);
        saved.Assign(project);
        project.SetAbsolute(folder.Get().c_str());
    }
    ~ScratchProject() {
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).Assign(saved);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    const std::string& Folder() const { return folder.Get(); }

private:
    TestSupport::ScratchFolder folder;
    FileIO::Path saved;
};

// A World scene with one child container that carries a script component.
struct ScriptScene : WorldTest::WorldScene {
    ScriptScene() {
        holder = Child();
        component = AddScript(holder);
    }
    Script::ScriptComponent* AddScript(Component::Container* container) {
        static const BasicType::InternString name("ScriptComponent");
        return dynamic_cast<Script::ScriptComponent*>(container->CreateComponent(name));
    }
    // Sets the script path as the property does: the value changes, then its reactions run.
    static void SetScript(Script::ScriptComponent* target, const char* relative) {
        target->script.script.value.SetAliased(BasicType::InternString("project"), relative);
        target->script.script.changed.Invoke(&target->script.script);
    }
    bool InScriptList(Script::ScriptComponent* target) const {
        return world->scriptMembers.members.IndexOf(target) >= 0;
    }

    Component::Container* holder = nullptr;
    Script::ScriptComponent* component = nullptr;
};

}  // namespace ScriptTest
