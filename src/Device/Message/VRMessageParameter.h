#pragma once
// One named, typed value of a device message. The parameter owns its data and frees it by its
// type tag, whichever side of the plug-in boundary allocated it: both sides link this library, so
// they share one heap and one set of virtual tables.
#include <cstdint>

#include "Device/Message/VRParameterType.h"
#include "foundation/Array.h"
#include "foundation/String.h"

namespace Tovra {
namespace Message {

using BasicType::String;

// The value of a StringArray parameter: a string array with a virtual destructor.
class VRStringArray : public DataCollection::Array<String, const String&> {
public:
    VRStringArray();
    virtual ~VRStringArray();
};

// The base of an ObjectArray value; what it holds is the plug-in's business.
class VRObjectArray {
public:
    VRObjectArray();
    virtual ~VRObjectArray();
};

class VRMessageParameter {
public:
    VRMessageParameter();
    explicit VRMessageParameter(const String& parameterName);
    virtual ~VRMessageParameter();
    VRMessageParameter(const VRMessageParameter&) = delete;
    VRMessageParameter& operator=(const VRMessageParameter&) = delete;

    // Frees the data by its tag; type and flag become 0, count stays.
    void Clear();

    void SetFloat(float value);
    void SetString(const String& text);
    void SetVector3(float x, float y, float z);
    // Setters for the plug-ins' replies: each replaces a value of another tag or size.
    void SetInt32(int32_t value);
    void SetBytes(const void* bytes, int32_t byteCount);
    void SetFloat4(float x, float y, float z, float w);
    void SetStrings(const char* const* texts, int32_t textCount);
    // Takes ownership of the array object.
    void SetObjectArray(VRObjectArray* objects);

    // False unless the parameter holds a string array.
    bool GetString(String& out) const;

    String name;
    int32_t type = Empty;
    int32_t count = 0;
    void* data = nullptr;
    int32_t flag = 0;
};

}  // namespace Message
}  // namespace Tovra
