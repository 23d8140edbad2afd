#pragma once

#include <string>

namespace Tovra {
namespace Component {

class Container;

// An indented text tree of a container: its groups' values, its components with theirs, then
// its children, two spaces per level.
void DumpContainerTree(Container& container, std::string& out);

}  // namespace Component
}  // namespace Tovra
