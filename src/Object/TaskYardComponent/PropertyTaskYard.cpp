/*
 * Registers the event handler and port of the coding server, and lets a running server take up the
 * port once the values have been applied.
 */
#include "Object/TaskYardComponent/PropertyTaskYard.h"

#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"

namespace Tovra {
namespace Script {

namespace {
Component::PropertyDefault taskYardDefaults;
}  // namespace

PropertyTaskYard::PropertyTaskYard() {
    name = "PropertyTaskYard";
    key = -1;
    port.value = -1;
    AddProperty(new Component::Property("EventHandler", "EventHandler", "", &eventHandler, 0, 0,
                                        "통신 메시지 전달 대상"));
    AddProperty(new Component::Property("Port", "", "", &port, 0, 0, "통신 포트 설정"));
    if (taskYardDefaults.IsEmpty())
        BuildDefaults(taskYardDefaults);
    defaults = &taskYardDefaults;
}

bool PropertyTaskYard::Apply() {
    const bool result = Component::PropertyGroup::Apply();
    // StartServer returns early when the running server was already asked for this port, so
    // applying an unchanged port keeps the connection.
    if (server && server->IsRunning())
        server->StartServer();
    return result;
}

Component::ComponentBase* PropertyTaskYard::GetEventTarget() const {
    // Id 0 names no component and is answered without a lookup.
    if (eventHandler.id == 0)
        return nullptr;
    return Component::LinkableManager<Component::ComponentBase>::Instance().Find(eventHandler.id);
}

}  // namespace Script
}  // namespace Tovra
