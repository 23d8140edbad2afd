#pragma once
// A load never gives an object an id that another live object holds. A test that loads a record
// while the object that wrote it lives, and expects the stored id kept, frees that id first.
#include <cstdint>

#include "Component/ComponentBase.h"
#include "Component/LinkableManager.h"

namespace TestSupport {

// Gives the object a new id and answers the one it held: the id its saved record stores.
inline uint64_t FreeStoredId(Tovra::Component::ComponentBase& object) {
    auto& registry = Tovra::Component::LinkableManager<Tovra::Component::ComponentBase>::Instance();
    const uint64_t held = object.GetId();
    registry.SetId(&object, registry.NewId());
    return held;
}

}  // namespace TestSupport
