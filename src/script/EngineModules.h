#pragma once
// The extension modules of the engine classes ("Engine" + class name), created at first import:
// each prints "Extending Function <module>.<function> Registered" per entry of its method table,
// in table order, then creates the module. The application adds them to the interpreter's table.
struct _object;
typedef struct _object PyObject;
struct PyModuleDef;

namespace Tovra {
namespace Script {
namespace EngineModules {

// The registration lines of the definition's table, then the module (null when the interpreter
// cannot create it).
PyObject* Create(PyModuleDef* definition);

// The modules with functions, then the ones with an empty table, which exist for the class texts
// to import.
#define VL_ENGINE_MODULE(Class) PyObject* InitEngine##Class();
#include "script/EngineModuleList.inc"
#undef VL_ENGINE_MODULE

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
