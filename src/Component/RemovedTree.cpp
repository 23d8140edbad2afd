#include "Component/RemovedTree.h"

#include "Component/Container.h"

namespace Tovra {
namespace Component {

bool IsInRemovedTree(Container* container) {
    for (Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (c->IsRemoved() || c->IsEnding()) {
            return true;
        }
    }
    return false;
}

}  // namespace Component
}  // namespace Tovra
