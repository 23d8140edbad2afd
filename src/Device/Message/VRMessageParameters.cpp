/*
 * Keeps the parameters of a message ordered by name, with KeyOf supplying the key for the
 * inherited search. FindOrAdd reuses a parameter of the same name, while Insert adds the given one
 * without looking for a match.
 */
#include "Device/Message/VRMessageParameters.h"

namespace Tovra {
namespace Message {

VRMessageParameters::VRMessageParameters() {}

VRMessageParameters::~VRMessageParameters() {}

const char* VRMessageParameters::KeyOf(VRMessageParameter* const& element) const {
    return element ? element->name.GetText() : "";
}

VRMessageParameter* VRMessageParameters::Find(const char* parameterName) const {
    const int index = IndexOf(parameterName ? parameterName : "");
    return index >= 0 ? data[index] : nullptr;
}

VRMessageParameter* VRMessageParameters::FindOrAdd(const char* parameterName) {
    if (VRMessageParameter* found = Find(parameterName))
        return found;
    // Named before insertion because the name decides its place; renaming it later would break the
    // order Find relies on.
    auto* parameter = new VRMessageParameter(String(parameterName));
    Insert(parameter);
    return parameter;
}

int VRMessageParameters::Insert(VRMessageParameter* parameter) {
    return Add(parameter);
}

}  // namespace Message
}  // namespace Tovra
