#pragma once
// Process-wide switches of the program shell.
namespace Tovra {

// On from the start and never switched off: gates the interpreter start and
// finalisation, the console window and the Python module table.
extern bool PythonEnabled;

}  // namespace Tovra
