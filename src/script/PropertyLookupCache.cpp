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

PropertyLookupCache::PropertyLookupCache() : slots(new Slot[kSlots]) {}
PropertyLookupCache::~PropertyLookupCache() = default;

PropertyLookupCache& PropertyLookupCache::Instance() {
    static PropertyLookupCache cache;
    return cache;
}

PropertyLookupCache::Slot& PropertyLookupCache::SlotOf(uint64_t id, const char* group, int groupKey,
                                                       const char* property) {
    uint64_t hash = 14695981039346656037ull ^ (id * 0x9E3779B97F4A7C15ull) ^ static_cast<uint32_t>(groupKey);
    hash = HashText(HashText(hash, group), property);
    return slots[(hash ^ (hash >> 29)) & (kSlots - 1)];
}

Component::Property* PropertyLookupCache::Find(uint64_t id, const char* group, int groupKey,
                                               const char* property) {
    Slot& slot = SlotOf(id, group, groupKey, property);
    if (slot.property == nullptr || slot.id != id || slot.groupKey != groupKey ||
        slot.removals != Component::PropertyRemovalCount || slot.idChanges != IdChanges() ||
        std::strcmp(slot.group.c_str(), group) != 0 || std::strcmp(slot.name.c_str(), property) != 0) {
        return nullptr;
    }
    return slot.property;
}

void PropertyLookupCache::Store(uint64_t id, const char* group, int groupKey, const char* property,
                                Component::ComponentBase* component, const Component::PropertyGroup* owner,
                                Component::Property* found) {
    if (component == nullptr || found == nullptr || !IsOwnGroup(*component, owner)) {
        return;
    }
    Slot& slot = SlotOf(id, group, groupKey, property);
    slot.id = id;
    slot.removals = Component::PropertyRemovalCount;
    slot.idChanges = IdChanges();
    slot.property = found;
    slot.groupKey = groupKey;
    slot.group = group;
    slot.name = property;
}

}  // namespace Script
}  // namespace Tovra
