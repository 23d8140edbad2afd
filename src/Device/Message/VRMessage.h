#pragma once
// A named request or reply exchanged with a device plug-in. The plug-in reads and writes it in
// place; the message owns its parameter list.
#include <cstdint>

#include "Device/Message/VRMessageParameters.h"

namespace Tovra {
namespace Message {

class VRMessage {
public:
    VRMessage();
    virtual ~VRMessage();
    VRMessage(const VRMessage&) = delete;
    VRMessage& operator=(const VRMessage&) = delete;

    // Copies exactly length bytes of a Bytes parameter; false when it is absent, of another tag or
    // holds fewer bytes than asked for.
    bool GetBytes(const char* parameterName, void* destination, int32_t length) const;
    bool GetString(const char* parameterName, String& out) const;
    // The first element of a value of exactly that tag; false otherwise.
    bool GetInt32(const char* parameterName, int32_t& out) const;
    bool GetFloat(const char* parameterName, float& out) const;
    bool GetVector3(const char* parameterName, float out[3]) const;
    bool GetFloat4(const char* parameterName, float out[4]) const;

    String name;
    VRMessageParameters* parameters;

private:
    const VRMessageParameter* FindTyped(const char* parameterName, int32_t type) const;
};

// The request the device components start from: named "GetUpdate".
class VRMessageGetUpdate : public VRMessage {
public:
    VRMessageGetUpdate();
    ~VRMessageGetUpdate() override;
};

}  // namespace Message
}  // namespace Tovra
