#pragma once
// The extension modules of the script host and the module table that must be complete before the
// interpreter starts.
namespace Tovra {
namespace Script {
namespace PythonModules {

typedef struct _object* (*ModuleInit)();

struct ModuleEntry {
    const char* name;
    ModuleInit init;  // null while the module's binding is not built
};

// "EngineDebugger" and "EngineFileTool", the script host's own modules; once per process and only
// before the interpreter starts.
void AppendCoreModules();
// Adds the entries with an init function to the module table, in order; false once the
// interpreter runs (the table is closed then).
bool AppendModules(const ModuleEntry* entries, int count);

}  // namespace PythonModules
}  // namespace Script
}  // namespace Tovra
