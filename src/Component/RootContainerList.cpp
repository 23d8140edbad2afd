/*
 * Makes the shared list on the first call, so static constructors elsewhere can use it too.
 */
#include "Component/RootContainerList.h"

namespace Tovra {
namespace Component {

std::vector<Container*>& RootContainerList() {
    static std::vector<Container*> list;
    return list;
}

}  // namespace Component
}  // namespace Tovra
