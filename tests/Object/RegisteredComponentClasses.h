#pragma once
// The names of the registered classes whose objects are container components, for the tests that
// walk every class the engine registers.
#include <memory>
#include <string>
#include <vector>

#include "Component/ComponentBase.h"
#include "foundation/InternString.h"
#include "foundation/RuntimeContext.h"

namespace ObjectTest {

inline std::vector<std::string> RegisteredComponentClasses() {
    using namespace Tovra;
    using BasicType::InternString;
    std::vector<std::string> names;
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    RuntimeClass::RuntimeConstrunctorTable* table = registry->GetTable();
    for (int i = 0; i < table->GetCount(); ++i) {
        const InternString name = (*table)[i]->className;
        std::unique_ptr<Component::ComponentBase> object(registry->CreateObject(name));
        if (object != nullptr && object->IsKindOf(InternString("ContainerComponent")) &&
            !object->IsKindOf(InternString("Container"))) {
            names.push_back(name.GetText());
        }
    }
    return names;
}

}  // namespace ObjectTest
