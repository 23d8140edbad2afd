#pragma once
// Deep chains in tests: taken apart without a call a level, so that a test's own clean-up does not
// overflow the small stack the walk under test runs on.
#include "Component/Container.h"

namespace TestSupport {

// Takes the branch below top apart from its deepest container up, one childless container at a time.
inline void DismantleChain(Tovra::Component::Container* top) {
    Tovra::Component::Container* deepest = top;
    while (deepest->GetChildCount() > 0) {
        deepest = deepest->GetChild(0);
    }
    while (deepest != top) {
        Tovra::Component::Container* parent = deepest->GetParentContainer();
        parent->RemoveChildAt(0);
        deepest = parent;
    }
}

}  // namespace TestSupport
