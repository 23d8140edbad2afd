#pragma once
// A walk over a container and everything below it that keeps its own list of the levels it is in:
// a branch as deep as a script can build it costs heap, never the call stack.
#include <vector>

#include "Component/Container.h"

namespace Tovra {
namespace Component {

enum class WalkStep {
    Descend,  // walk the container's children, then leave it
    Skip,     // pass its children by; it is not left
    Stop      // end the walk now, nothing more entered or left
};

// Enters the top, then every container below it: each before its children, the children in their
// order. Leaves each container it descended into after everything below it (unless the walk
// stops). A container's children are those it has once entered: children it gains
// meanwhile wait for the next walk, and a child it loses ends its list early.
template <class Enter, class Leave>
void WalkTree(Container* top, Enter&& enter, Leave&& leave) {
    if (top == nullptr) {
        return;
    }
    struct Level {
        Container* container;
        int next;
        int count;
    };
    std::vector<Level> levels;
    auto visit = [&](Container* container) {
        const WalkStep step = enter(container);
        if (step == WalkStep::Descend) {
            levels.push_back(Level{container, 0, container->GetChildCount()});
        }
        return step != WalkStep::Stop;
    };
    if (!visit(top)) {
        return;
    }
    while (!levels.empty()) {
        Level& level = levels.back();
        const int index = level.next++;
        if (index >= level.count || index >= level.container->GetChildCount()) {
            Container* done = level.container;
            levels.pop_back();
            leave(done);
            continue;
        }
        Container* child = level.container->GetChild(index);
        if (child != nullptr && !visit(child)) {
            return;
        }
    }
}

template <class Enter>
void WalkTree(Container* top, Enter&& enter) {
    WalkTree(top, enter, [](Container*) {});
}

}  // namespace Component
}  // namespace Tovra
