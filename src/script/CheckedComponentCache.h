#pragma once
// The component an accessor found for an id and whose class it checked, kept for the next call:
// a script reading one object every frame skips the id lookup and the class check. The answer
// stands only while no id was registered, re-keyed or removed and no component destroyed or
// property removed since; any other call searches as before. Accessors run on the script thread.
#include <cstdint>

#include "Component/ComponentBase.h"
#include "Component/ComponentGlobals.h"
#include "Component/LinkableManager.h"

namespace Tovra {
namespace Script {
namespace CApi {

class CheckedComponentCache {
public:
    // The kept component when it stands for id, else null.
    Component::ComponentBase* Find(uint64_t searched) const {
        if (component == nullptr || searched != id || removals != Component::PropertyRemovalCount ||
            idChanges != IdChanges()) {
            return nullptr;
        }
        return component;
    }
    // Keeps a component that Find found under id and that passed the class check.
    void Keep(uint64_t found, Component::ComponentBase* checked) {
        id = found;
        component = checked;
        removals = Component::PropertyRemovalCount;
        idChanges = IdChanges();
    }

private:
    static uint64_t IdChanges() {
        return Component::LinkableManager<Component::ComponentBase>::ChangeCount();
    }

    uint64_t id = 0;
    uint64_t removals = 0;
    uint64_t idChanges = 0;
    Component::ComponentBase* component = nullptr;
};

}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
