/*
 * Fills the class registry once per process with the four component classes, and derives class
 * names from template signatures. Each registration pairs a factory with a kind test under the
 * class name, which is what lets Container create its children and components by name.
 */
#include "Component/ComponentModule.h"

#include <cstring>
#include <string>

#include "Component/ComponentArchivable.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Component {

namespace {

// The registry takes a plain function pointer, so this wraps the virtual call.
void RunOnCreated(ComponentBase* object) {
    object->OnCreated();
}

PythonModulesHook pythonModulesHook = nullptr;

}  // namespace

void RegisterComponentModule() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work, so a nested call from the hook returns at once.
    registered = true;
    RuntimeClass::RuntimeContext::SetCreatedHook(&RunOnCreated);
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    registry->RegisterConstructor(Names::ComponentBase, &ComponentBase::Create, &ComponentBase::IsKindOfClass,
                                  Names::Etc);
    registry->RegisterConstructor(Names::ComponentArchivable, &ComponentArchivable::Create,
                                  &ComponentArchivable::IsKindOfClass, Names::Etc);
    registry->RegisterConstructor(Names::Container, &Container::Create, &Container::IsKindOfClass,
                                  Names::Etc);
    registry->RegisterConstructor(Names::ContainerComponent, &ContainerComponent::Create,
                                  &ContainerComponent::IsKindOfClass, Names::Etc);
    // Runs last, when the four classes are already registered.
    if (pythonModulesHook != nullptr) {
        pythonModulesHook();
    }
}

void SetPythonModulesHook(PythonModulesHook hook) {
    pythonModulesHook = hook;
}

// Takes the text after "T = " up to ']', ';' or the end, then drops the qualifiers: "[with T =
// Tovra::Component::Container]" gives "Container". Without the marker the result is a default
// InternString.
BasicType::InternString ClassNameFromSignature(const char* signature) {
    const char* start = std::strstr(signature, "T = ");
    if (start == nullptr) {
        return BasicType::InternString();
    }
    start += 4;
    const char* end = start;
    while (*end != '\0' && *end != ']' && *end != ';') {
        ++end;
    }
    std::string qualified(start, end);
    const size_t colon = qualified.rfind(':');
    if (colon != std::string::npos) {
        qualified = qualified.substr(colon + 1);
    }
    return BasicType::InternString(qualified.c_str());
}

}  // namespace Component
}  // namespace Tovra
