/*
 * Finds, builds and moves containers in the GUI's tree and reads their names and enabled flags.
 * Lookups go through GetComponent, so run-time type decides a match. No tree state is kept between
 * calls; only creation without a parent looks beyond its arguments, to the World held by
 * EGuiGlobals.
 */
#include "Sources/GuiComponents.h"

#include "Component/ContainerWalk.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Sources/GuiGlobals.h"
#include "foundation/EngineNames.h"
#include "foundation/String.h"

namespace Tovra {
namespace Gui {

using Component::Container;

Scene::World* FindWorldInHierarchy(Container* container) {
    Scene::World* found = nullptr;
    // Each visit overwrites the result, but the walk stops at the first World, so what remains is
    // that World or null.
    Component::WalkTree(container, [&found](Container* entered) {
        found = GetComponent<Scene::World>(entered);
        return found != nullptr ? Component::WalkStep::Stop : Component::WalkStep::Descend;
    });
    return found;
}

Container* CreateGuiChildContainer(Container* parent) {
    if (parent == nullptr) {
        Scene::World* world = EGuiGlobals::GetWorld();
        parent = world ? world->owner : nullptr;
    }
    if (parent == nullptr) {
        return nullptr;
    }
    static const BasicType::InternString containerClass("Container");
    Container* child = parent->CreateChild(containerClass);
    if (child == nullptr) {
        return nullptr;
    }
    auto* group = dynamic_cast<Scene::TransformGroup*>(child->CreateComponent(EngineNames::TransformGroup));
    if (group != nullptr) {
        group->SetLocalPosition(0.0f, 0.0f, 0.0f);
        const Math3D::Quaternion identity;
        if (group->GetLocalRotation() != identity) {
            group->SetLocalRotation(identity.x, identity.y, identity.z, identity.w);
        }
        group->SetLocalScale(1.0f, 1.0f, 1.0f);
    }
    return child;
}

Container* Reparent(Container* container, Container* newParent) {
    if (container == nullptr) {
        return nullptr;
    }
    // Detaching comes before appending so that the container does not sit in two child lists; with
    // a null new parent it stays detached.
    Container* oldParent = container->GetParentContainer();
    if (oldParent != nullptr) {
        const int index = oldParent->IndexOfChild(container);
        if (index >= 0) {
            oldParent->DetachChildAt(index);
        }
    }
    if (newParent != nullptr) {
        newParent->AppendChild(container);
    }
    return oldParent;
}

std::string ContainerName(Container* container) {
    if (container == nullptr) {
        return std::string();
    }
    const char* text = container->GetName().GetText();
    // Building a std::string from a null pointer is undefined, so null text becomes the empty
    // name.
    return text ? std::string(text) : std::string();
}

// Reads the container's own flag only; a disabled ancestor does not change the answer.
bool IsWidgetActive(Component::ContainerComponent* component) {
    return component != nullptr && component->owner != nullptr &&
           component->owner->GetInstance().enabled.value;
}

}  // namespace Gui
}  // namespace Tovra
