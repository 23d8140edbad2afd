/*
 * Stores one tagged value behind an untyped pointer and keeps tag and allocation in step so that
 * the value can be freed. The setters for a single number, vector or string write into the
 * existing block if its tag and count fit, and otherwise call Clear and allocate a new one. The
 * setters for bytes, string lists and objects replace the value on each call. Clear chooses the
 * form of delete from the tag, so a new kind of value needs its own case there.
 */
#include "Device/Message/VRMessageParameter.h"

#include <cstring>

namespace Tovra {
namespace Message {

VRStringArray::VRStringArray() {}

VRStringArray::~VRStringArray() {}

VRObjectArray::VRObjectArray() {}

VRObjectArray::~VRObjectArray() {}

VRMessageParameter::VRMessageParameter() {}

VRMessageParameter::VRMessageParameter(const String& parameterName) : name(parameterName) {}

VRMessageParameter::~VRMessageParameter() {
    Clear();
}

// The delete has to match the new that made the block, array or single object, so the tag is read
// here before it is reset. Setters call this before they write their own tag for the same reason:
// with the new tag already in place the old block would be freed as the wrong type.
void VRMessageParameter::Clear() {
    if (data) {
        switch (type) {
            case Bytes:
                delete[] static_cast<uint8_t*>(data);
                break;
            case Int32:
                delete[] static_cast<int32_t*>(data);
                break;
            case Float:
            case Vector3:
            case Float4:
                delete[] static_cast<float*>(data);
                break;
            case StringArray:
                delete static_cast<VRStringArray*>(data);
                break;
            case ObjectArray:
                delete static_cast<VRObjectArray*>(data);
                break;
            default:
                // Tags without a value type of their own are plain arrays; unknown tags own nothing.
                if (type >= 2 && type <= 12)
                    delete[] static_cast<char*>(data);
                break;
        }
    }
    // With the pointer null, a second Clear, such as the destructor's, frees nothing. Since count
    // keeps its old value, it is no sign on its own that data exists.
    data = nullptr;
    type = Empty;
    flag = 0;
}

// A float already present is overwritten in place, so the data pointer stays the same between
// calls. If the count is 3, only the first element changes and the count remains 3.
void VRMessageParameter::SetFloat(float value) {
    if (type != Float || count <= 0 || !data) {
        Clear();
        type = Float;
        count = 1;
        flag = 0;
        data = new float[1]();
    }
    static_cast<float*>(data)[0] = value;
}

void VRMessageParameter::SetString(const String& text) {
    // A plug-in may leave a count that its array does not hold: only a real first element is reused.
    if (type != StringArray || count < 1 || !data || static_cast<VRStringArray*>(data)->GetCount() < 1) {
        Clear();
        auto* strings = new VRStringArray;
        // The array needs one element before index 0 can be assigned below.
        strings->Add(String());
        type = StringArray;
        count = 1;
        data = strings;
        flag = 1;
    }
    (*static_cast<VRStringArray*>(data))[0] = text;
}

void VRMessageParameter::SetVector3(float x, float y, float z) {
    if (type != Vector3 || count <= 0 || !data) {
        Clear();
        type = Vector3;
        // Counts vectors, not floats: one vector is count 1 over a block of three floats.
        count = 1;
        data = new float[3]();
        flag = 1;
    }
    float* v = static_cast<float*>(data);
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void VRMessageParameter::SetInt32(int32_t value) {
    if (type != Int32 || count <= 0 || !data) {
        Clear();
        type = Int32;
        count = 1;
        data = new int32_t[1]();
        flag = 0;
    }
    static_cast<int32_t*>(data)[0] = value;
}

void VRMessageParameter::SetBytes(const void* bytes, int32_t byteCount) {
    // The source must not lie inside this parameter's own block, which is freed here before the
    // copy.
    Clear();
    if (byteCount < 0)
        byteCount = 0;
    // An empty value still gets a one-byte block, so data is not null and VRMessage::GetBytes can
    // succeed for length 0. The block is zero-filled: a null source with a byteCount of 4 gives
    // four zero bytes.
    auto* block = new uint8_t[byteCount > 0 ? byteCount : 1]();
    if (bytes && byteCount > 0)
        std::memcpy(block, bytes, static_cast<size_t>(byteCount));
    type = Bytes;
    count = byteCount;
    data = block;
    flag = 1;
}

void VRMessageParameter::SetFloat4(float x, float y, float z, float w) {
    if (type != Float4 || count <= 0 || !data) {
        Clear();
        type = Float4;
        count = 1;
        data = new float[4]();
        flag = 1;
    }
    float* v = static_cast<float*>(data);
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

void VRMessageParameter::SetStrings(const char* const* texts, int32_t textCount) {
    Clear();
    auto* strings = new VRStringArray;
    for (int32_t i = 0; texts && i < textCount; ++i)
        strings->Add(String(texts[i]));
    type = StringArray;
    // Taken from the array, so null texts or a negative textCount gives a list with count 0.
    count = strings->GetCount();
    data = strings;
    flag = 1;
}

void VRMessageParameter::SetObjectArray(VRObjectArray* objects) {
    // The object passed in must not be the one already held, because that one is deleted here.
    Clear();
    type = ObjectArray;
    count = objects ? 1 : 0;
    data = objects;
    flag = 1;
}

bool VRMessageParameter::GetString(String& out) const {
    if (type != StringArray || !data)
        return false;
    const auto* strings = static_cast<const VRStringArray*>(data);
    // Asks the array itself, because count may disagree with what it holds.
    if (strings->GetCount() < 1)
        return false;
    out = (*strings)[0];
    return true;
}

}  // namespace Message
}  // namespace Tovra
