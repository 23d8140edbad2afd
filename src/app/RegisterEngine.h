#pragma once
// Makes the engine's classes known before any scene is loaded: the crash
// filter (on every call), then once per process the component module, the
// runtime classes, the creators of the creatable scene objects and the
// Python module table.
namespace Tovra {
namespace Tool {

void RegisterEngine();

// How often the crash filter was installed (every call installs it).
int GetCrashFilterInstallCount();

}  // namespace Tool
}  // namespace Tovra
