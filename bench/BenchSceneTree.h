#pragma once
// Scene trees for benchmarks: a child container with its transform group, as a loaded scene has.
#include "Component/Container.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Bench {

inline Component::Container* AppendGroupChild(Component::Container* parent) {
    auto* child = new Component::Container;
    parent->AppendChild(child);
    child->CreateComponent(EngineNames::TransformGroup);
    return child;
}

}  // namespace Bench
}  // namespace Tovra
