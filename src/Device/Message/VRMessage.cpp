/*
 * Gives typed read access to the parameters of a message and owns the list that holds them. The
 * getters for bytes, numbers and vectors go through FindTyped, which looks a parameter up by name
 * and returns it only if its tag is the wanted one; for strings the parameter does its own check.
 * A getter that returns false has not written to the caller's output, so a default set beforehand
 * survives.
 */
#include "Device/Message/VRMessage.h"

#include <cstring>

namespace Tovra {
namespace Message {

VRMessage::VRMessage() : parameters(new VRMessageParameters) {}

VRMessage::~VRMessage() {
    delete parameters;
}

// Checks the list, the data and the tag before a getter casts the untyped data. An Int32 value
// asked for as Float therefore gives null instead of having its bits read as a float.
const VRMessageParameter* VRMessage::FindTyped(const char* parameterName, int32_t wanted) const {
    const VRMessageParameter* parameter = parameters ? parameters->Find(parameterName) : nullptr;
    if (!parameter || !parameter->data || parameter->type != wanted)
        return nullptr;
    return parameter;
}

bool VRMessage::GetBytes(const char* parameterName, void* destination, int32_t length) const {
    const VRMessageParameter* parameter = FindTyped(parameterName, Bytes);
    // The plug-in says how many bytes it attached: never read past them.
    if (!parameter || length < 0 || length > parameter->count)
        return false;
    // A length of 0 succeeds for a Bytes parameter that has data and never touches destination.
    if (length > 0)
        std::memcpy(destination, parameter->data, static_cast<size_t>(length));
    return true;
}

bool VRMessage::GetString(const char* parameterName, String& out) const {
    const VRMessageParameter* parameter = parameters ? parameters->Find(parameterName) : nullptr;
    return parameter && parameter->GetString(out);
}

bool VRMessage::GetInt32(const char* parameterName, int32_t& out) const {
    const VRMessageParameter* parameter = FindTyped(parameterName, Int32);
    if (!parameter)
        return false;
    out = static_cast<const int32_t*>(parameter->data)[0];
    return true;
}

bool VRMessage::GetFloat(const char* parameterName, float& out) const {
    const VRMessageParameter* parameter = FindTyped(parameterName, Float);
    if (!parameter)
        return false;
    out = static_cast<const float*>(parameter->data)[0];
    return true;
}

bool VRMessage::GetVector3(const char* parameterName, float out[3]) const {
    const VRMessageParameter* parameter = FindTyped(parameterName, Vector3);
    if (!parameter)
        return false;
    std::memcpy(out, parameter->data, sizeof(float) * 3);
    return true;
}

bool VRMessage::GetFloat4(const char* parameterName, float out[4]) const {
    const VRMessageParameter* parameter = FindTyped(parameterName, Float4);
    if (!parameter)
        return false;
    std::memcpy(out, parameter->data, sizeof(float) * 4);
    return true;
}

VRMessageGetUpdate::VRMessageGetUpdate() {
    name = "GetUpdate";
}

VRMessageGetUpdate::~VRMessageGetUpdate() {}

}  // namespace Message
}  // namespace Tovra
