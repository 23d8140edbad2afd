#pragma once
// Component lookups over containers and container trees, and the few container operations the
// GUI shares. Whether a component is a T is its run-time type: derived classes count.
#include <cstdint>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Sources/GuiKindCast.h"

namespace Tovra {
namespace Scene {
class World;
}
namespace Gui {

class EGuiRect;
class EGuiRoot;

// The first component of the container that is a T, in component order; null when none.
template <class T>
T* GetComponent(Component::Container* container) {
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

// Every component of the container that is a T, in component order.
template <class T>
std::vector<T*> GetComponents(Component::Container* container) {
    std::vector<T*> found;
    if (container == nullptr) {
        return found;
    }
    for (int i = 0; i < container->GetComponentCount(); ++i) {
        if (T* component = KindCast<T>(container->GetComponent(i))) {
            found.push_back(component);
        }
    }
    return found;
}

// Depth first, a container before its children; a null or disabled container is skipped with
// its subtree. Appends the first T of each visited container.
template <class T>
void GetComponentsInChildren(Component::Container* container, std::vector<T*>& out) {
    if (container == nullptr || !container->GetInstance().enabled.value) {
        return;
    }
    if (T* found = GetComponent<T>(container)) {
        out.push_back(found);
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        GetComponentsInChildren<T>(container->GetChild(i), out);
    }
}

// Depth first, a container before its children, disabled containers too: the first T of each.
template <class T>
void GetComponentsInTree(Component::Container* container, std::vector<T*>& out) {
    if (T* found = GetComponent<T>(container)) {
        out.push_back(found);
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        if (Component::Container* child = container->GetChild(i)) {
            GetComponentsInTree<T>(child, out);
        }
    }
}

// The first T of every container of a tree, disabled ones too, in tree order; walked again only
// when the top or the structure of the tree changed. Enabled and the like change without notice:
// the reader checks them.
template <class T>
struct TreeComponents {
    const std::vector<T*>& Of(Component::Container* newTop) {
        const uint64_t now = Component::Container::StructureRevision();
        if (top != newTop || revision != now) {
            found.clear();
            if (newTop != nullptr) {
                GetComponentsInTree<T>(newTop, found);
            }
            top = newTop;
            revision = now;
        }
        return found;
    }

    Component::Container* top = nullptr;
    uint64_t revision = 0;
    std::vector<T*> found;
};

// The GUI root on the container or the nearest ancestor; null when none. Root and Rect are
// parameters so that the lookups instantiate where those classes are complete.
template <class Root = EGuiRoot>
Root* FindRootInParents(Component::Container* container) {
    for (Component::Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (Root* root = GetComponent<Root>(c)) {
            return root;
        }
    }
    return nullptr;
}
// The World on the container, else the first found depth first below it; Enabled is not read.
Scene::World* FindWorldInHierarchy(Component::Container* container);
// The rects of the enabled subtree, gathered first, then handed to the function in order.
template <class Rect = EGuiRect, class Function>
void ForEachRectInChildren(Component::Container* container, Function&& function) {
    std::vector<Rect*> rects;
    GetComponentsInChildren<Rect>(container, rects);
    for (Rect* rect : rects) {
        function(rect);
    }
}

// A new "Container" child of the parent (of the GUI World's container without one) with a
// transform group at the origin, unturned and unscaled; null when it cannot be made.
Component::Container* CreateGuiChildContainer(Component::Container* parent);
// Moves the container below the new parent; answers the former parent (null when none).
Component::Container* Reparent(Component::Container* container, Component::Container* newParent);
// The container's Name; empty for none.
std::string ContainerName(Component::Container* container);
// The component exists, has a container, and that container is Enabled.
bool IsWidgetActive(Component::ContainerComponent* component);

}  // namespace Gui
}  // namespace Tovra
