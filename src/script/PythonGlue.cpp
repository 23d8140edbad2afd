/*
 * Runs the embedded Python interpreter: starts and ends it, executes code in its main module and
 * keeps the objects that conversions need often. StartInterpreter registers the built-in modules,
 * runs engine.py and then fills the cache of the main module and the Math3d classes; EnsureStarted
 * adds the engine classes for a start on demand. The Run functions echo their code first and
 * report success as a bool. The cached pointers are shared file state without a lock, valid from
 * the start until Finalize resets them.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/PythonGlue.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Resource/ResourcePath.h"
#include "foundation/FileServices.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "script/EngineCodeCache.h"
#include "script/PythonArenas.h"
#include "script/PythonModules.h"
#include "script/ScriptFlags.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

namespace {

bool finalizeAllowed = true;
bool startOnDemand = false;
PyObject* mainModule = nullptr;
PyObject* math3d = nullptr;
// Indexed by Math3dClass and holding one owned reference each; entries are null before FillCache
// and after Finalize.
PyObject* classes[static_cast<int>(Math3dClass::Count)] = {};
// Must stay in the order of the Math3dClass values, because FillCache uses one index for both
// arrays.
const char* const kClassNames[] = {"Matrix",  "Matrix3", "Vector2",    "Vector3",
                                   "Vector4", "Plane",   "Quaternion", "Color"};
// The names of the attribute and method look-ups made every frame, by their literal's address: an
// open-addressed table (a power of two, at most half full), as several are found per script call.
struct InternedEntry {
    // Null marks a free place, which is what ends a probe.
    const char* literal = nullptr;
    PyObject* name = nullptr;
};
std::vector<InternedEntry> internedNames;
size_t internedCount = 0;

// The multiplication spreads the address bits upwards, so the slot is taken from the upper half;
// the low bits of literal addresses alone would cluster. The mask needs a power of two as
// capacity.
size_t InternedSlot(const char* literal, size_t capacity) {
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(literal)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash >> 32) & (capacity - 1);
}

void PlaceInterned(std::vector<InternedEntry>& table, const InternedEntry& entry) {
    size_t slot = InternedSlot(entry.literal, table.size());
    // Probing wraps at the end of the table, and it terminates because at least half of the places
    // are free.
    while (table[slot].literal != nullptr) {
        slot = (slot + 1) & (table.size() - 1);
    }
    table[slot] = entry;
}

// The banner and text that every run of code shows on standard output.
void EchoCode(const char* code) {
    std::fputs("Run Code Begin ----------\n", stdout);
    std::fputs("Run>----------------------------------------\n", stdout);
    std::fputs(code != nullptr ? code : "", stdout);
    std::fputs("End>----------------------------------------\n", stdout);
    std::fflush(stdout);
}

// A backslash would start an escape sequence inside the Python literal that the folder is placed
// in.
std::string ForwardSlashes(const char* text) {
    std::string out(text != nullptr ? text : "");
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// The folder goes into a Python string literal: a quote in it must not end the literal.
std::string QuoteSafe(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

// Each entry is looked up only while empty; the first failed lookup prints its error and stops.
void FillCache() {
    if (mainModule == nullptr) {
        mainModule = PyImport_AddModule("__main__");  // borrowed, lives as long as the interpreter
        if (mainModule == nullptr) {
            PyErr_Print();
            return;
        }
        Py_INCREF(mainModule);
    }
    if (math3d == nullptr) {
        // Math3d is looked up in the main module, so engine.py must have run before this.
        math3d = PyObject_GetAttrString(mainModule, "Math3d");
        if (math3d == nullptr) {
            PyErr_Print();
            return;
        }
    }
    for (int i = 0; i < static_cast<int>(Math3dClass::Count); ++i) {
        if (classes[i] == nullptr) {
            classes[i] = PyObject_GetAttrString(math3d, kClassNames[i]);
            if (classes[i] == nullptr) {
                PyErr_Print();
                return;
            }
        }
    }
}

}  // namespace

Math3D::Vector4& LastEvaluatedVector4() {
    static Math3D::Vector4 last(0.0f, 0.0f, 0.0f, 0.0f);
    return last;
}

bool IsRunning() {
    return Py_IsInitialized() != 0;
}

void SetFinalizeAllowed(bool allowed) {
    finalizeAllowed = allowed;
}

void StartInterpreter() {
    // An interpreter that is already running skips this block but still gets the engine setup
    // below.
    if (PythonEnabled && !Py_IsInitialized()) {
        // Both this and the arena choice must come before Py_InitializeEx: built-in modules can be
        // added only beforehand, and UseHeap refuses to switch once the interpreter runs.
        PythonModules::AppendCoreModules();
        PythonArenas::UseHeap();
        // Without the interpreter's signal handlers: SIGINT and SIGTERM keep ending the program
        // instead of turning into a KeyboardInterrupt inside whichever script runs next.
        Py_InitializeEx(0);
    }
    if (!Py_IsInitialized()) {
        return;
    }
    Resource::ResourcePath::Instance();
    // Slashes are turned before quotes are escaped; the other way round, the backslash added
    // before a quote would become a slash as well.
    const std::string folder =
        QuoteSafe(ForwardSlashes(FileIO::Path::EngineData("python").GetFullPath().GetText()));
    BasicType::String start;
    // Works inside the engine's python folder while engine.py runs. The old folder is kept in the
    // Python global currdir, and the chdir after engine.py restores it.
    start.Format("import sys\nimport os\nsys.path.append(\"%s\")\ncurrdir = os.getcwd()\nos.chdir(\"%s\")\n",
                 folder.c_str(), folder.c_str());
    RunCode(start.GetText());
    BasicType::String engine;
    FileIO::ReadFileToString(FileIO::Path::EngineData("python/engine.py"), engine);
    RunEngineCode(engine.GetText());
    RunCode("os.chdir(currdir)\n");
    EvaluateVector4("Math3d.Vector4(1,2,3,4)");
    FillCache();
}

void StartOnDemand(bool on) {
    startOnDemand = on;
}

bool EnsureStarted() {
    // Does nothing unless a start on demand was requested, so a plain call cannot bring up Python
    // by surprise. Once running, it only reports the state.
    if (startOnDemand && PythonEnabled && !Py_IsInitialized()) {
        StartInterpreter();
        DefineEngineClasses();
    }
    return Py_IsInitialized() != 0;
}

void Finalize() {
    if (!finalizeAllowed || !Py_IsInitialized()) {
        return;
    }
    // The cached objects die with the interpreter; a restarted one is not reliable.
    startOnDemand = false;
    // The pointers below are reset without releasing them, as their objects no longer belong to a
    // live interpreter.
    Py_Finalize();
    mainModule = nullptr;
    math3d = nullptr;
    for (PyObject*& entry : classes) {
        entry = nullptr;
    }
    // Without this, InternedName would hand out names of the ended interpreter.
    internedNames.clear();
    internedCount = 0;
}

bool RunCode(const char* code) {
    // Echoed before the check, so the text appears even when no interpreter is running.
    EchoCode(code);
    if (!Py_IsInitialized()) {
        return false;
    }
    const int result = PyRun_SimpleStringFlags(code != nullptr ? code : "", nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    return result == 0;
}

bool RunEngineCode(const char* code) {
    EchoCode(code);
    if (!Py_IsInitialized()) {
        return false;
    }
    // What PyRun_SimpleString does, with the compiled code kept between runs.
    PyObject* compiled = EngineCodeCache::CodeOf(code);
    PyObject* result = nullptr;
    if (compiled != nullptr) {
        // Fetches the main module directly instead of through MainModule, because StartInterpreter
        // calls this before FillCache has set the cached pointer.
        PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
        result = PyEval_EvalCode(compiled, globals, globals);
        Py_DECREF(compiled);
    }
    if (result == nullptr) {
        PyErr_Print();
    }
    Py_XDECREF(result);
    std::fflush(stdout);
    std::fflush(stderr);
    // The object may be gone by now; its pointer is only compared with null.
    return result != nullptr;
}

// Compiles under the given file name, so tracebacks point at the script's file. Compile errors and
// run-time errors are treated alike: both give false.
bool RunFile(const char* source, const char* fileName, bool printError) {
    EchoCode(source);
    if (!Py_IsInitialized()) {
        return false;
    }
    bool ran = false;
    PyObject* code = Py_CompileString(source != nullptr ? source : "",
                                      fileName != nullptr ? fileName : "<script>", Py_file_input);
    if (code != nullptr) {
        // Relies on the module cached by FillCache, so StartInterpreter must have completed first.
        PyObject* globals = PyModule_GetDict(MainModule());
        PyObject* result = PyEval_EvalCode(code, globals, globals);
        ran = result != nullptr;
        Py_XDECREF(result);
        Py_DECREF(code);
    }
    if (!ran && printError) {
        PyErr_Print();
    } else if (!ran) {
        // A silent failure still has to clear the error, or it would surface in a later, unrelated
        // Python call.
        PyErr_Clear();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return ran;
}

// For "Math3d.Vector4(1,2,3,4)" it runs "evaluate = Math3d.Vector4(1,2,3,4)" and then passes
// str(evaluate) to the Debugger. The result is read from LastEvaluatedVector4, so a failed run
// returns whatever was stored before. It also overwrites the Python global "evaluate".
Math3D::Vector4 EvaluateVector4(const char* expression) {
    std::string code = "evaluate = ";
    code += expression != nullptr ? expression : "";
    code += "\nDebugger.EvaluateReturn_Vector4(str(evaluate))\n";
    RunCode(code.c_str());
    return LastEvaluatedVector4();
}

// Writes a Set and a Get method per property as text for a class body, hence the indent of four
// spaces. A property "Size" in group "UI" with key 0 gives SetSize, which calls SetProperty("UI",
// 0, "Size", 0, v). Property names become part of Python identifiers.
std::string PropertyAccessorText(const Component::PropertyGroup& group) {
    std::string out;
    const char* groupName = group.name.GetText();
    for (int i = 0; i < group.GetPropertyCount(); ++i) {
        const char* name = group.GetProperty(i)->name.GetText();
        BasicType::String text;
        text.Format(
            "    def Set%s(self, v):\n        self.ComponentBase.SetProperty(\"%s\", %d, \"%s\", %d, v)\n",
            name, groupName, group.key, name, 0);
        out += text.GetText();
        text.Format(
            "    def Get%s(self):\n        return self.ComponentBase.GetProperty(\"%s\", %d, \"%s\", %d )\n",
            name, groupName, group.key, name, 0);
        out += text.GetText();
    }
    return out;
}

// A borrowed reference, null until FillCache has run.
PyObject* MainModule() {
    return mainModule;
}

// Returns a borrowed reference owned by the table; callers must not release it. The key is the
// address, not the text, so only string constants may be passed: a reused buffer would return the
// name of its earlier content.
PyObject* InternedName(const char* literal) {
    if (!internedNames.empty()) {
        for (size_t slot = InternedSlot(literal, internedNames.size());;
             slot = (slot + 1) & (internedNames.size() - 1)) {
            const InternedEntry& entry = internedNames[slot];
            if (entry.literal == literal) {
                return entry.name;
            }
            if (entry.literal == nullptr) {
                break;
            }
        }
    }
    PyObject* name = PyUnicode_InternFromString(literal);
    if (name == nullptr) {
        return nullptr;
    }
    // Keeps the table at most half full. The first name creates 32 places, the 17th gives 2 * 17 =
    // 34 > 32 and doubles them to 64. Every entry is placed anew, since its slot depends on the
    // capacity.
    if (2 * (internedCount + 1) > internedNames.size()) {
        std::vector<InternedEntry> grown(internedNames.empty() ? 32 : internedNames.size() * 2);
        for (const InternedEntry& entry : internedNames) {
            if (entry.literal != nullptr) {
                PlaceInterned(grown, entry);
            }
        }
        internedNames.swap(grown);
    }
    PlaceInterned(internedNames, InternedEntry{literal, name});
    ++internedCount;
    return name;
}

// A borrowed reference; null while the class has not been cached.
PyObject* CachedClass(Math3dClass which) {
    return classes[static_cast<int>(which)];
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
