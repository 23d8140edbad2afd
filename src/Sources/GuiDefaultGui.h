#pragma once
// The default GUI: the panel a widget gets when its own hierarchy has none. A usable root (an
// orthographic one) is reused; without one a registered GUI-layer panel is taken, and else a
// "UI Root" with a GUI camera child and a panel is built.
#include <string>
#include <typeindex>

#include "Component/Container.h"
#include "Sources/GuiComponents.h"

namespace Tovra {
namespace Gui {

class EGuiPanel;

// The panel of the default GUI for the widget's topmost container (null allowed); null only when
// nothing can be built (no GUI World).
EGuiPanel* CreateDefaultGui(Component::Container* top);

// The class name of a type without its namespace, worked out once per type.
const std::string& ShortClassName(const std::type_index& type);

// A new GUI child container of the parent, named after T, holding a new T created by that name.
template <class T>
T* AddChild(Component::Container* parent) {
    const std::string& name = ShortClassName(std::type_index(typeid(T)));
    Component::Container* child = CreateGuiChildContainer(parent);
    if (child == nullptr) {
        return nullptr;
    }
    child->Rename(name.c_str());
    return dynamic_cast<T*>(child->CreateComponent(BasicType::InternString(name.c_str())));
}

}  // namespace Gui
}  // namespace Tovra
