#pragma once
// Process-wide switches of script hosting.
namespace Tovra {

// On from the start and never switched off: gates the interpreter start and finalisation, the
// Python module table and the creation of Python actors. Defined here, below the program shell
// that declares it too, so that the script layer can read it.
extern bool PythonEnabled;

namespace Script {

// True until the first script component finishes loading in a World outside editor mode: until
// then a library actor builds its object only to read the field list.
extern bool LibraryFieldScanOnly;

}  // namespace Script
}  // namespace Tovra
