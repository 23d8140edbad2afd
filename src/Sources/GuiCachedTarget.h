#pragma once
// A tween's cached, non-owning pointer to a component: bound through a link that the component
// empties when it is destroyed, so a cached target is never used after its component is gone.
#include "Component/ComponentBase.h"
#include "Component/Linkable.h"

namespace Tovra {
namespace Gui {

template <class T>
class GuiCachedTarget {
public:
    // Null once the component has been destroyed.
    T* Get() const { return link.IsBound() ? target : nullptr; }
    void Set(T* component) {
        target = component;
        link.Set(component);
    }

private:
    T* target = nullptr;
    Component::Link<Component::ComponentBase> link;
};

}  // namespace Gui
}  // namespace Tovra
