#pragma once

#include "foundation/InternString.h"

namespace Tovra {
namespace Component {

// Registers "ComponentBase", "ComponentArchivable", "Container" and "ContainerComponent" in the
// class registry (category "etc") and lets the registry run OnCreated, then runs the Python modules
// hook; later calls do nothing.
void RegisterComponentModule();

// The script layer's step: its core interface entries, then its Python modules in the interpreter's
// module table (this library can neither read the Python switch nor call the interpreter). Set before
// the first RegisterComponentModule; null for none.
typedef void (*PythonModulesHook)();
void SetPythonModulesHook(PythonModulesHook hook);

// The last part of the qualified class name in a compiler's function signature ("[with T = ...]").
BasicType::InternString ClassNameFromSignature(const char* signature);

template <class T>
BasicType::InternString ClassNameOf() {
    static const BasicType::InternString name = ClassNameFromSignature(__PRETTY_FUNCTION__);
    return name;
}

}  // namespace Component
}  // namespace Tovra
