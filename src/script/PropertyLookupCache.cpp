/*
 * Remembers which property a search by name found, in a fixed table of small sets picked by hash.
 * Callers try Find first and, after a miss, search themselves and hand the result to Store. Each
 * slot records the removal and id change counters of the moment it was filled, and a later
 * difference in either makes it stale. A running use counter decides which slot of a full set is
 * replaced.
 */
#include "script/PropertyLookupCache.h"

#include <cstring>

#include "Component/ComponentBase.h"
#include "Component/ComponentGlobals.h"
#include "Component/LinkableManager.h"

namespace Tovra {
namespace Script {

namespace {

// FNV-1a over the text, continuing from hash.
uint64_t HashText(uint64_t hash, const char* text) {
    for (; *text != '\0'; ++text) {
        hash = (hash ^ static_cast<uint8_t>(*text)) * 1099511628211ull;
    }
    return hash;
}

// Compared for equality only, so a registration of an unrelated id makes the kept slots stale too.
uint64_t IdChanges() {
    return Component::LinkableManager<Component::ComponentBase>::Instance().GetChangeCount();
}

bool IsOwnGroup(Component::ComponentBase& component, const Component::PropertyGroup* group) {
    for (int i = 0; i < component.GetOwnPropertyGroupCount(); ++i) {
        if (component.GetOwnPropertyGroup(i) == group) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Allocates all 2048 * 4 = 8192 slots at once; the table does not grow afterwards.
PropertyLookupCache::PropertyLookupCache() : slots(new Slot[kSets * kWays]) {}
PropertyLookupCache::~PropertyLookupCache() = default;

PropertyLookupCache& PropertyLookupCache::Instance() {
    static PropertyLookupCache cache;
    return cache;
}

// The second text continues the first one's hash without a separator, so "ab","c" and "a","bc"
// hash alike. That only makes them share a set, since Holds compares both texts. Neither pointer
// may be null.
uint64_t PropertyLookupCache::TextHash(const char* group, const char* property) {
    return HashText(HashText(14695981039346656037ull, group), property);
}

PropertyLookupCache::Slot* PropertyLookupCache::SetOf(uint64_t id, int groupKey, uint64_t namesHash) {
    uint64_t hash = namesHash ^ ((id ^ static_cast<uint32_t>(groupKey)) * 0x9E3779B97F4A7C15ull);
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    // The mask works as a modulo only while kSets is a power of two. Set number 5 begins at slot
    // 20 and covers slots 20 to 23.
    return &slots[((hash ^ (hash >> 32)) & (kSets - 1)) * kWays];
}

bool PropertyLookupCache::Holds(const Slot& slot, uint64_t id, const char* group, int groupKey,
                                const char* property) {
    // The cheap number checks come first, so the texts are compared only when id and key already
    // match. A null property marks a slot never filled.
    return slot.property != nullptr && slot.id == id && slot.groupKey == groupKey &&
           std::strcmp(slot.group.c_str(), group) == 0 && std::strcmp(slot.name.c_str(), property) == 0;
}

Component::Property* PropertyLookupCache::Find(uint64_t id, const char* group, int groupKey,
                                               const char* property, uint64_t namesHash) {
    Slot* set = SetOf(id, groupKey, namesHash);
    for (size_t way = 0; way < kWays; ++way) {
        Slot& slot = set[way];
        if (!Holds(slot, id, group, groupKey, property)) {
            continue;
        }
        // A stale slot ends the search at once, because Store keeps at most one slot for the same
        // names. It stays in place for Store to find and refill.
        if (slot.removals != Component::PropertyRemovalCount || slot.idChanges != IdChanges()) {
            return nullptr;
        }
        slot.lastUse = ++uses;
        return slot.property;
    }
    return nullptr;
}

void PropertyLookupCache::Store(uint64_t id, const char* group, int groupKey, const char* property,
                                uint64_t namesHash, Component::ComponentBase* component,
                                const Component::PropertyGroup* owner, Component::Property* found) {
    // A failed search is not remembered, so a missing name is searched for again on the next call.
    if (component == nullptr || found == nullptr || !IsOwnGroup(*component, owner)) {
        return;
    }
    // The slot of these names when one is kept (stale), else the one used longest ago.
    Slot* set = SetOf(id, groupKey, namesHash);
    Slot* slot = &set[0];
    for (size_t way = 0; way < kWays; ++way) {
        if (Holds(set[way], id, group, groupKey, property)) {
            slot = &set[way];
            break;
        }
        // Unused slots have lastUse 0 and real uses start at 1, so empty slots go first: with 7,
        // 3, 0, 0 the third slot is taken.
        if (set[way].lastUse < slot->lastUse) {
            slot = &set[way];
        }
    }
    slot->id = id;
    slot->removals = Component::PropertyRemovalCount;
    slot->idChanges = IdChanges();
    slot->lastUse = ++uses;
    slot->property = found;
    slot->groupKey = groupKey;
    slot->group = group;
    slot->name = property;
}

}  // namespace Script
}  // namespace Tovra
