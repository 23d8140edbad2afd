#pragma once
// The "PropertyTaskYard" group of the coding server: the component that hears
// of command blocks, and the port to listen on.
#include "Component/PropertyGroup.h"
#include "Component/TypeComponent.h"
#include "Component/TypeInt.h"

namespace Tovra {
namespace Script {

class TaskYardComponent;

class PropertyTaskYard : public Component::PropertyGroup {
public:
    PropertyTaskYard();
    // After a load: restarts a running server on its port.
    bool Apply() override;
    // The component EventHandler names now, or null; looked up on every call
    // so that a destroyed target is never reached.
    Component::ComponentBase* GetEventTarget() const;

    Component::TypeComponent<Component::ComponentBase> eventHandler;
    Component::TypeInt port;
    TaskYardComponent* server = nullptr;
};

}  // namespace Script
}  // namespace Tovra
