#pragma once
// dynamic_cast answered from a per-thread table keyed by the component's run-time type. A failed
// dynamic_cast compares type names as strings across libraries, which the pointer ray cast paid
// for every component of the scene every frame; the answer, and where the T lies inside the
// object, depend only on the run-time type, so they are asked once per type.
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "Component/Container.h"
#include "platform/dylib/DynamicLibrary.h"

namespace Tovra {
namespace Gui {

// The component as a T, exactly as dynamic_cast<T*> answers; null for null.
template <class T>
T* KindCast(Component::ComponentBase* component) {
    if (component == nullptr) {
        return nullptr;
    }
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool isT;
    };
    struct Table {
        std::vector<Entry> entries;
        unsigned long freedLibraries = 0;
    };
    static thread_local Table table;
    // A freed library may leave its type descriptions' addresses to another type.
    const unsigned long freed = Platform::FreedLibraryCount();
    if (table.freedLibraries != freed) {
        table.entries.clear();
        table.freedLibraries = freed;
    }
    const std::type_info* type = &typeid(*component);
    char* base = reinterpret_cast<char*>(component);
    for (const Entry& entry : table.entries) {
        if (entry.type == type) {
            return entry.isT ? reinterpret_cast<T*>(base + entry.offset) : nullptr;
        }
    }
    T* found = dynamic_cast<T*>(component);
    table.entries.push_back(
        {type, found != nullptr ? reinterpret_cast<char*>(found) - base : 0, found != nullptr});
    return found;
}

// The first component of the container that is a T, in component order; null when none.
template <class T>
T* FindKind(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < container->GetComponentCount(); ++i) {
        if (T* found = KindCast<T>(container->GetComponent(i))) {
            return found;
        }
    }
    return nullptr;
}

// As GetComponentsInChildren: depth first, a null or disabled container skipped with its subtree,
// the first T of each visited container appended.
template <class T>
void FindKindInChildren(Component::Container* container, std::vector<T*>& out) {
    if (container == nullptr || !container->GetInstance().enabled.value) {
        return;
    }
    if (T* found = FindKind<T>(container)) {
        out.push_back(found);
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        FindKindInChildren<T>(container->GetChild(i), out);
    }
}

}  // namespace Gui
}  // namespace Tovra
