#pragma once

#include "foundation/InternString.h"

namespace Tovra {
namespace Component {

// Registers "ComponentBase", "ComponentArchivable", "Container" and "ContainerComponent" in the
// class registry (category "etc") and lets the registry run OnCreated; later calls do nothing.
void RegisterComponentModule();

// The last part of the qualified class name in a compiler's function signature ("[with T = ...]").
BasicType::InternString ClassNameFromSignature(const char* signature);

template <class T>
BasicType::InternString ClassNameOf() {
    static const BasicType::InternString name = ClassNameFromSignature(__PRETTY_FUNCTION__);
    return name;
}

}  // namespace Component
}  // namespace Tovra
