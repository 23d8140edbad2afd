/*
 * Sets up the script group by exposing its value as a property, listening for changes and pointing
 * to shared defaults.
 */
#include "script/PropertyScript.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "script/ScriptInterfaceActor.h"

namespace Tovra {
namespace Script {

namespace {
// Shared by all instances and filled by the first one constructed.
Component::PropertyDefault scriptDefaults;
}  // namespace

PropertyScript::PropertyScript() {
    name = BasicType::InternString("Script");
    AddProperty(new Component::Property("Script", "", "", &script, 0, 0, "Script"));
    script.changed.Add(this, &PropertyScript::OnScriptChanged);
    if (scriptDefaults.IsEmpty()) {
        BuildDefaults(scriptDefaults);
    }
    defaults = &scriptDefaults;
}

PropertyScript::~PropertyScript() {
    // Releases the actor before the members and base classes are destroyed.
    script.actor.reset();
}

bool PropertyScript::OnScriptChanged(void*, Component::TypeBase*) {
    return true;
}

}  // namespace Script
}  // namespace Tovra
