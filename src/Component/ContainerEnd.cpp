// The end of a container's children: a scene's end, a LoadScene, a group deleted during play.
#include <algorithm>
#include <vector>

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "foundation/Debugger.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Component {

namespace {

// Past this many rounds of additions a container's ending scripts are held: only a script started
// while its scene ends could keep adding, and nothing does; the line says so if it ever happens.
constexpr int kMostEndRounds = 64;

const BasicType::InternString& ScriptComponentName() {
    static const BasicType::InternString name("ScriptComponent");
    return name;
}

// Objects taken out of their tree by DetachChildAt and put nowhere since, in the order detached.
std::vector<Container*>& DetachedContainers() {
    static std::vector<Container*> list;
    return list;
}

// Ends walking their levels now: while one is under way, what waits for deletion may be one of its levels.
int walkingEnds = 0;

struct WalkingEnd {
    WalkingEnd() { ++walkingEnds; }
    ~WalkingEnd() { --walkingEnds; }
    WalkingEnd(const WalkingEnd&) = delete;
    WalkingEnd& operator=(const WalkingEnd&) = delete;
};

// Something was detached since the detached objects were last put at rest.
bool detachedSinceRest = false;

// One container whose children are being ended.
struct EndLevel {
    Container* node;
    int roundLeft;  // children of the running round not yet ended
    int rounds;
    int added;      // children the ends added, counted as their round begins
    bool held;
};

}  // namespace

void Container::RemoveFromNameIndex(Container* child) {
    // Equal names stand side by side: bisect to the first of them, then compare pointers only, so that
    // many children of one name leave without a text comparison each.
    const char* name = child->GetName().GetText();
    const auto first = std::lower_bound(nameIndex.begin(), nameIndex.end(), name, [](Container* c, const char* key) {
        return DataCollection::CompareTextKeys(c->GetName().GetText(), key) < 0;
    });
    const auto last = std::upper_bound(first, nameIndex.end(), name, [](const char* key, Container* c) {
        return DataCollection::CompareTextKeys(key, c->GetName().GetText()) < 0;
    });
    auto found = std::find(first, last, child);
    if (found == last) {
        // A name changed without its index being rebuilt: look through all of it.
        found = std::find(nameIndex.begin(), nameIndex.end(), child);
    }
    if (found != nameIndex.end()) {
        nameIndex.DataCollection::Array<Container*>::RemoveAt(static_cast<int>(found - nameIndex.begin()));
    }
}

void Container::KeepDetached(Container* child) {
    if (!child->detached) {
        child->detached = true;
        DetachedContainers().push_back(child);
    }
    detachedSinceRest = true;
}

void Container::RestDetached() {
    if (!detachedSinceRest) {
        return;
    }
    detachedSinceRest = false;
    // Taken first: an OnDisable heard now may detach or put back others (those wait for the next call).
    std::vector<Container*> waking;
    for (Container* c : DetachedContainers()) {
        if (c->detachedAboveOn) {
            waking.push_back(c);
        }
    }
    for (Container* c : waking) {
        if (c->detached && c->detachedAboveOn) {
            c->detachedAboveOn = false;
            NoteOnChange();
            if (c->IsEnabled()) {
                c->PushActive(false);
            }
        }
    }
}

void Container::ForgetDetached() {
    if (detached) {
        detached = false;
        std::vector<Container*>& list = DetachedContainers();
        list.erase(std::find(list.begin(), list.end(), this));
    }
}

void Container::EndChild(Container* child) {
    DropChild(child);
    if (DataCollection::ImmediateDelete) {
        delete child;
    } else {
        RemovedContainers().Add(child);
    }
}

void Container::TakeEndingChildren(int index, int count) {
    NoteStructureChange();
    // The name index goes whole, not an entry at a time: while this container ends, its lookups look
    // through the children instead. The front goes without moving the rest.
    nameIndex.Clear();
    if (index == 0) {
        children.RemoveFront(count);
    } else {
        for (int i = 0; i < count; ++i) {
            children.DataCollection::Array<Container*, Container*>::RemoveAt(index);
        }
    }
}

// Iterative, so that a chain as deep as a file can hold ends without the call stack growing with it.
// A child leaves the tree only as its turn comes: until then an ending script finds it.
void Container::EndChildren(bool announce) {
    if (children.GetCount() == 0) {
        return;
    }
    const WalkingEnd walking;
    std::vector<EndLevel> levels;
    levels.push_back({this, children.GetCount(), 1, 0, false});
    while (!levels.empty()) {
        EndLevel& level = levels.back();
        Container* node = level.node;
        if (node->children.GetCount() == 0) {
            const EndLevel done = level;
            levels.pop_back();
            if (done.held) {
                --HeldEndDepth;
            }
            if (done.added > 0) {
                Debugger::Log("%d objects added to \"%s\" while it was emptied were removed with the rest",
                              done.added, node->GetName().GetText());
            }
            if (!levels.empty()) {
                EndLevel& up = levels.back();
                --up.roundLeft;
                // One that an ending script deleted or moved meanwhile is no longer this one's to end.
                const int index = node->parent == up.node ? up.node->FindChildIndex(node) : -1;
                if (index >= 0) {
                    up.node->TakeEndingChildren(index, 1);
                    up.node->EndChild(node);
                }
            }
            continue;
        }
        if (level.roundLeft <= 0) {
            // What the ends of the round before added: they go too, before they ever start.
            level.roundLeft = node->children.GetCount();
            level.added += level.roundLeft;
            if (++level.rounds > kMostEndRounds && !level.held) {
                level.held = true;
                ++HeldEndDepth;
                Debugger::Log("\"%s\" was still being added to after %d rounds of its end: the rest go without "
                              "their scripts' OnDestroy",
                              node->GetName().GetText(), kMostEndRounds);
            }
        }
        Container* child = node->children[0];
        if (announce) {
            child->NotifyRemoval();
        }
        if (child->children.GetCount() > 0) {
            levels.push_back({child, child->children.GetCount(), 1, 0, false});
            continue;
        }
        // Leaves with no script side by side end without anyone looking: out in one go, so that a
        // flat scene of many objects ends in time linear in their number.
        int quiet = 0;
        const int most = std::min(level.roundLeft, node->children.GetCount());
        while (quiet < most) {
            Container* next = node->children[quiet];
            if (next->children.GetCount() > 0 || next->FindComponentOfKind(ScriptComponentName()) != nullptr) {
                break;
            }
            if (announce && quiet > 0) {
                next->NotifyRemoval();
            }
            ++quiet;
        }
        if (quiet > 1) {
            ContainerPointerArray taken;
            taken.Reserve(quiet);
            for (int i = 0; i < quiet; ++i) {
                taken.Add(node->children[i]);
            }
            node->TakeEndingChildren(0, quiet);
            level.roundLeft -= quiet;
            for (Container* quietChild : taken) {
                node->EndChild(quietChild);
            }
            continue;
        }
        --level.roundLeft;
        node->TakeEndingChildren(0, 1);
        node->EndChild(child);
    }
}

Container* Container::TakeFirstDeferred() {
    ContainerInstanceList& queue = RemovedContainers();
    auto* node = queue.head;
    if (node == nullptr) {
        return nullptr;
    }
    Container* taken = *node->value;
    queue.head = node->next;
    if (queue.head != nullptr) {
        queue.head->prev = nullptr;
    } else {
        queue.tail = nullptr;
    }
    --queue.count;
    delete node->value;
    delete node;
    return taken;
}

void Container::FlushDeferredDeletesIfIdle() {
    if (!DataCollection::ImmediateDelete || walkingEnds > 0) {
        return;
    }
    // One whose own children are being emptied further up goes when that has finished.
    std::vector<Container*> emptying;
    while (Container* waiting = TakeFirstDeferred()) {
        if (waiting->ending) {
            emptying.push_back(waiting);
        } else {
            delete waiting;
        }
    }
    for (Container* waiting : emptying) {
        RemovedContainers().Add(waiting);
    }
}

void Container::EndDetached() {
    std::vector<Container*>& list = DetachedContainers();
    for (;;) {
        auto found = std::find_if(list.begin(), list.end(), [this](Container* c) { return c->root == this; });
        if (found == list.end()) {
            return;
        }
        Container* child = *found;
        child->ForgetDetached();
        child->ending = true;
        child->FollowRemovedMarks();
        child->EndChildren(true);
        EndChild(child);
    }
}

void Container::RemoveAllChildren() {
    const bool wasEnding = ending;
    ending = true;
    FollowRemovedMarks();
    // What a detached object's end adds here is ended in turn.
    do {
        EndChildren(true);
        EndDetached();
        // What the ending scripts deleted ends inside this end too, while scripting is still up; what
        // it adds here goes in the next round.
        FlushDeferredDeletesIfIdle();
    } while (children.GetCount() > 0);
    ending = wasEnding;
}

}  // namespace Component
}  // namespace Tovra
