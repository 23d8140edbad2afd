/*
 * Builds two built-in Python modules, one that shows, logs and checks values handed over by
 * scripts and one that gives the project folder, and registers them together with the core
 * modules. Registration only stores init functions; Python calls one when a script imports that
 * module, and the init builds the module from its static method table. The functions that take
 * arguments share one parsing helper and return 1, or null with the Python error set. Registration
 * must come before the interpreter starts.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/PythonModules.h"

#include <cstdio>
#include <string>

#include "foundation/Debugger.h"
#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "script/CoreModules.h"
#include "script/ProjectFolderText.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace PythonModules {

namespace {

// The text unit of these functions reads a str as UTF-8 ("s"): a NUL inside is refused and other
// types raise the parser's error.
bool ParseOrReport(PyObject* args, const char* format, const char* failure, void* out1,
                   void* out2 = nullptr) {
    // The variadic parser reads one pointer per format unit and cannot check its type, so callers
    // must match them: "si" needs a const char* and an int. The second pointer is passed only when
    // there is one.
    const int parsed =
        out2 != nullptr ? PyArg_ParseTuple(args, format, out1, out2) : PyArg_ParseTuple(args, format, out1);
    if (!parsed) {
        // Printed in addition to the exception the parser has set; that exception stays pending,
        // so callers return null to raise it in the script.
        std::fputs(failure, stdout);
        std::fflush(stdout);
        return false;
    }
    return true;
}

PyObject* MsgBox(PyObject*, PyObject* args) {
    const char* text = nullptr;
    int flags = 0;
    if (!ParseOrReport(args, "si", "Invalid Python call parameter to PythonExtend_Debugger_MsgBox", &text,
                       &flags)) {
        return nullptr;
    }
    // Shown as it is: a "%" in the text is no format.
    Debugger::AlertWithFlags(flags, "%s", text);
    return PyLong_FromLong(1);
}

PyObject* Log(PyObject*, PyObject* args) {
    const char* text = nullptr;
    if (!ParseOrReport(args, "s", "Invalid Python call parameter to PythonExtend_Debugger_Log", &text)) {
        return nullptr;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
    return PyLong_FromLong(1);
}

#define VL_FAILURE(kind) "Invalid Python call parameter to PythonExtend_Debugger_EvalutateReturn_" kind

// The text is checked and then dropped: the script learns only whether its argument was accepted.
// The message is a template parameter because Python calls the function with a fixed signature
// that has no room for it.
template <const char* Failure>
PyObject* AcceptText(PyObject*, PyObject* args) {
    const char* text = nullptr;
    if (!ParseOrReport(args, "s", Failure, &text)) {
        return nullptr;
    }
    return PyLong_FromLong(1);
}

// The "f" unit takes an int as well as a float, so 3 passes while the str "3" raises a TypeError.
template <const char* Failure>
PyObject* AcceptFloat(PyObject*, PyObject* args) {
    float number = 0.0f;
    if (!ParseOrReport(args, "f", Failure, &number)) {
        return nullptr;
    }
    return PyLong_FromLong(1);
}

// The "i" unit raises for a float and for an int outside the C int range; True and False pass,
// being ints, which the bool variant relies on.
template <const char* Failure>
PyObject* AcceptInt(PyObject*, PyObject* args) {
    int number = 0;
    if (!ParseOrReport(args, "i", Failure, &number)) {
        return nullptr;
    }
    return PyLong_FromLong(1);
}

PyObject* ReturnVector4(PyObject*, PyObject* args) {
    const char* text = nullptr;
    if (!ParseOrReport(args, "s", VL_FAILURE("Vector4"), &text)) {
        return nullptr;
    }
    // Reached only after parsing succeeds, so a call with a bad argument leaves the previously
    // stored vector in place.
    PythonGlue::LastEvaluatedVector4() = BasicType::TextToVector4(text);
    return PyLong_FromLong(1);
}

PyObject* ReturnUID(PyObject*, PyObject* args) {
    unsigned long long number = 0;
    // The "K" unit does no overflow check: an int is reduced to its low 64 bits, so -1 passes here
    // too.
    if (!ParseOrReport(args, "K", VL_FAILURE("UID"), &number)) {
        return nullptr;
    }
    return PyLong_FromLong(1);
}

// Named arrays, because a string literal cannot be a template argument; these have static storage
// and so a fixed address.
constexpr char kFloat[] = VL_FAILURE("float");
constexpr char kDouble[] = VL_FAILURE("double");
constexpr char kInt[] = VL_FAILURE("int");
constexpr char kString[] = VL_FAILURE("String");
constexpr char kColor[] = VL_FAILURE("Color");
constexpr char kVector2[] = VL_FAILURE("Vector2");
constexpr char kVector3[] = VL_FAILURE("Vector3");
constexpr char kQuaternion[] = VL_FAILURE("Quaternion");
constexpr char kMatrix[] = VL_FAILURE("Matrix");
constexpr char kBool[] = VL_FAILURE("bool");

PyObject* GetProjectPath(PyObject*, PyObject*) {
    // Linux paths keep "/" as their separator.
    return PyUnicode_FromString(ProjectFolderText().c_str());
}

// Python's function objects point into this table instead of copying it, so it must outlive the
// modules. The all-null last row ends the scan, both in Python and in CreateModule.
PyMethodDef debuggerMethods[] = {
    {"MsgBox", &MsgBox, METH_VARARGS, "unexplained"},
    {"Log", &Log, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_float", &AcceptFloat<kFloat>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_double", &AcceptFloat<kDouble>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_int", &AcceptInt<kInt>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_String", &AcceptText<kString>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Color", &AcceptText<kColor>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Vector2", &AcceptText<kVector2>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Vector3", &AcceptText<kVector3>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Vector4", &ReturnVector4, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Quaternion", &AcceptText<kQuaternion>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_Matrix", &AcceptText<kMatrix>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_bool", &AcceptInt<kBool>, METH_VARARGS, "unexplained"},
    {"EvaluateReturn_UID", &ReturnUID, METH_VARARGS, "unexplained"},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef fileToolMethods[] = {
    {"GetProjectPath", &GetProjectPath, METH_VARARGS, "unexplained"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef debuggerModule = {PyModuleDef_HEAD_INIT,
                              "EngineDebugger",
                              nullptr,
                              -1,
                              debuggerMethods,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};
PyModuleDef fileToolModule = {PyModuleDef_HEAD_INIT,
                              "EngineFileTool",
                              nullptr,
                              -1,
                              fileToolMethods,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

PyObject* CreateModule(PyModuleDef* definition) {
    for (PyMethodDef* method = definition->m_methods; method->ml_name != nullptr; ++method) {
        std::printf("Extending Function %s.%s Registered\n", definition->m_name, method->ml_name);
    }
    std::fflush(stdout);
    return PyModule_Create2(definition, 1013);
}

PyObject* InitEngineDebugger() {
    return CreateModule(&debuggerModule);
}

PyObject* InitEngineFileTool() {
    return CreateModule(&fileToolModule);
}

}  // namespace

bool AppendModules(const ModuleEntry* entries, int count) {
    if (Py_IsInitialized()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // An entry with a null init is passed over without affecting the result, so true does not
        // mean that every entry was added.
        if (entries[i].init != nullptr) {
            PyImport_AppendInittab(entries[i].name, reinterpret_cast<PyObject* (*)()>(entries[i].init));
        }
    }
    return true;
}

void AppendCoreModules() {
    static bool appended = false;
    // The flag keeps a second call from adding duplicate rows. A call made while the interpreter
    // runs leaves it unset, so a later call with the interpreter down can still register the
    // modules.
    if (appended || Py_IsInitialized()) {
        return;
    }
    appended = true;
    static const ModuleEntry kCore[] = {
        {"EngineComponentBase", &CoreModules::InitEngineComponentBase},
        {"EngineComponentArchivable", &CoreModules::InitEngineComponentArchivable},
        {"EngineContainerComponent", &CoreModules::InitEngineContainerComponent},
        {"EngineContainer", &CoreModules::InitEngineContainer},
        {"EngineDebugger", &InitEngineDebugger},
        {"EngineFileTool", &InitEngineFileTool},
    };
    AppendModules(kCore, static_cast<int>(sizeof(kCore) / sizeof(kCore[0])));
}

}  // namespace PythonModules
}  // namespace Script
}  // namespace Tovra
