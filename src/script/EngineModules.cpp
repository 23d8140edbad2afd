/*
 * Creates the engine's extension modules from their definitions and supplies the Init functions of
 * those without functions of their own. Create is shared with the files that fill real method
 * tables; the macro below makes one Init function per class in the list, all using the same empty
 * table.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/EngineModules.h"

#include <cstdio>

namespace Tovra {
namespace Script {
namespace EngineModules {

PyObject* Create(PyModuleDef* definition) {
    // Stops at the null name, so an empty table prints nothing.
    for (PyMethodDef* method = definition->m_methods; method->ml_name != nullptr; ++method) {
        std::printf("Extending Function %s.%s Registered\n", definition->m_name, method->ml_name);
    }
    std::fflush(stdout);
    return PyModule_Create(definition);
}

namespace {
// Only the ending entry.
PyMethodDef emptyTable[] = {{nullptr, nullptr, 0, nullptr}};
}  // namespace

// The definition is a function-local static, so each module has its own and it outlives the call.
#define VL_ENGINE_MODULE(Class)                                 \
    PyObject* InitEngine##Class() {                             \
        static PyModuleDef definition = {PyModuleDef_HEAD_INIT, \
                                         "Engine" #Class,       \
                                         nullptr,               \
                                         -1,                    \
                                         emptyTable,            \
                                         nullptr,               \
                                         nullptr,               \
                                         nullptr,               \
                                         nullptr};              \
        return Create(&definition);                             \
    }
#include "script/EngineEmptyModuleList.inc"
#undef VL_ENGINE_MODULE

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
