#pragma once
// The program's calls into the Python interpreter host: the module table,
// the interpreter start with the engine class texts, and its finalisation.
namespace Tovra {
namespace Tool {
namespace PythonHooks {

// Adds the engine's extension modules to the interpreter's module table.
void AppendEngineModules();
// Starts the interpreter when none runs and runs the engine's support code.
void StartInterpreter();
void DefineEngineClasses();
// The interpreter starts with the first Python script (Script::PythonGlue::EnsureStarted).
void StartOnFirstScript();
// Ends the interpreter, except in test runs (see PythonGlue::SetFinalizeAllowed).
void Finalize();

}  // namespace PythonHooks
}  // namespace Tool
}  // namespace Tovra
