#pragma once
// What the program sets up of script hosting before the engine registrations run.
namespace Tovra {
namespace Script {

// Hands the component module the step that adds the core interface maps and generator to their sets
// and the host's own Python modules to the module table (only while PythonEnabled is on).
void InstallComponentModuleHook();
// Hands the GUI module the step that appends the GUI classes' interface generators and maps to
// their sets.
void InstallGuiModuleHook();
// That step: the generators and maps of the progress bar, texture, label, widget, particle system
// and button, in this order; once per process.
void AppendGuiInterfaceEntries();

}  // namespace Script
}  // namespace Tovra
