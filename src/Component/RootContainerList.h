#pragma once
// The process-wide list of root containers: every world renderer appends its
// root when it is made and takes it out when it goes.
#include <vector>

namespace Tovra {
namespace Component {

class Container;

std::vector<Container*>& RootContainerList();

}  // namespace Component
}  // namespace Tovra
