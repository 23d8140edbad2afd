#pragma once
// The program's calls into the Python interpreter host: the module table,
// the interpreter start with the engine class texts, and its finalisation.
// The host comes with later work; until then these calls do nothing.
namespace Tovra {
namespace Tool {
namespace PythonHooks {

// Adds the engine's extension modules to the interpreter's module table.
void AppendEngineModules();
void StartInterpreter();
void DefineEngineClasses();
void Finalize();

}  // namespace PythonHooks
}  // namespace Tool
}  // namespace Tovra
