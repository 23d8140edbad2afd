#pragma once
// The properties that SetProperty and GetProperty found by their names, kept per component id,
// group name and key, and property name, so that a script writing one value every frame does not
// search the component, its groups and their properties again. A kept property is handed out only
// while no component, group or property was removed and no id was registered or removed since; any
// other answer is a miss and the caller searches as before.
#include <cstdint>
#include <memory>
#include <string>

namespace Tovra {
namespace Component {
class ComponentBase;
class Property;
class PropertyGroup;
}  // namespace Component
namespace Script {

class PropertyLookupCache {
public:
    PropertyLookupCache();
    ~PropertyLookupCache();
    PropertyLookupCache(const PropertyLookupCache&) = delete;
    PropertyLookupCache& operator=(const PropertyLookupCache&) = delete;

    // The property kept for these names, or null. namesHash is any hash of the two names that the
    // caller gives the same names every time (TextHash, or one the names already carry).
    Component::Property* Find(uint64_t id, const char* group, int groupKey, const char* property,
                              uint64_t namesHash);
    // Keeps what a search found in the group, when the group is one of the component's own (a group
    // made on request, such as a mesh's material, may change without notice and is never kept).
    void Store(uint64_t id, const char* group, int groupKey, const char* property, uint64_t namesHash,
               Component::ComponentBase* component, const Component::PropertyGroup* owner,
               Component::Property* found);

    static uint64_t TextHash(const char* group, const char* property);

    // The one used by the script modules.
    static PropertyLookupCache& Instance();

private:
    struct Slot {
        uint64_t id = 0;
        uint64_t removals = 0;
        uint64_t idChanges = 0;
        uint64_t lastUse = 0;
        Component::Property* property = nullptr;
        int groupKey = 0;
        std::string group;
        std::string name;
    };
    // Sets of a few slots, so that names whose hashes meet share a set instead of pushing each
    // other out every call (a thousand scripts each writing one value used to miss every frame).
    static constexpr size_t kWays = 4;
    static constexpr size_t kSets = 2048;

    Slot* SetOf(uint64_t id, int groupKey, uint64_t namesHash);
    static bool Holds(const Slot& slot, uint64_t id, const char* group, int groupKey, const char* property);

    std::unique_ptr<Slot[]> slots;
    uint64_t uses = 0;
};

}  // namespace Script
}  // namespace Tovra
