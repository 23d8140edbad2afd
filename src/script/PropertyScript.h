#pragma once
// The "Script" group of a script component: one property "Script" holding the script value.
#include "Component/PropertyGroup.h"
#include "render/ContextObject.h"
#include "script/TypeScript.h"

namespace Tovra {
namespace Script {

class PropertyScript : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyScript();
    // Deletes the value's actor (no script call).
    ~PropertyScript() override;

    TypeScript script;

private:
    static bool OnScriptChanged(void* context, Component::TypeBase* value);
};

}  // namespace Script
}  // namespace Tovra
