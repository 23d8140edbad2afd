#pragma once
// dynamic_cast answered from a per-thread table keyed by the component's run-time type. A failed
// dynamic_cast compares type names as strings across libraries, and the GUI's lookups ask it of
// every component they pass; the answer, and where the T lies inside the object, depend only on the run-time
// type.
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "Component/ComponentBase.h"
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

}  // namespace Gui
}  // namespace Tovra
