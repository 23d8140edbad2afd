/*
 * Implements property values of two, three and four floats, each convertible to text, to archive
 * bytes and to the four float channels the animators work with. A constructor passes its type id,
 * its Create function and a flag to RegisterType, so constructing an object is what triggers the
 * registration. Animation targets write through SetFromAnimation, which takes the channels chosen
 * by a bit mask and then invokes changed.
 */
#include "Component/TypeVector.h"

#include "Component/ArchiveFields.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"

#include <cstdlib>
#include <cstring>

namespace Tovra {
namespace Component {

using namespace BasicType;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// One flag per class: constructing a TypeSize2 runs the TypeVector2 constructor first, so a shared
// flag would mix up the registrations of ids 10 and 23.
bool vector2Registered = false;
bool size2Registered = false;
bool vector3Registered = false;
bool vector4Registered = false;

// Counts are in floats, the archive works in bytes: 3 floats are 12 bytes. The order and number of
// floats are the stored format, so changing either breaks archives already written.
bool ReadFloats(FileIO::Archive& ar, float* out, int count) {
    return ArchiveFields::ReadBytes(ar, out, 4 * count);
}
void WriteFloats(FileIO::Archive& ar, const float* in, int count) {
    ArchiveFields::WriteBytes(ar, in, 4 * count);
}

// Two comma-separated fields of at most 29 characters each (longer fields are cut), read with atof;
// a missing field reads as 0.
Vector2 ParseVector2(const char* text) {
    char fields[2][30];
    // The zero fill ends each field without an explicit terminator: at most 29 of the 30
    // characters are written. It also leaves a missing field as an empty text, which atof reads as
    // 0.
    std::memset(fields, 0, sizeof fields);
    int field = 0;
    int length = 0;
    // A null text is read like an empty one. The second comma ends the loop, so "1.5,2,9" gives
    // (1.5, 2) and "7" gives (7, 0).
    for (const char* p = text != nullptr ? text : ""; *p != '\0' && field < 2; ++p) {
        if (*p == ',') {
            ++field;
            length = 0;
        } else if (length < 29) {
            fields[field][length++] = *p;
        }
    }
    return Vector2(static_cast<float>(std::atof(fields[0])), static_cast<float>(std::atof(fields[1])));
}

}  // namespace

TypeVector2::TypeVector2() : value(0.0f, 0.0f) {
    RegisterType(10, &TypeVector2::Create, vector2Registered);
}

TypeBase* TypeVector2::Create() {
    return new TypeVector2;
}

void TypeVector2::ToString(String& out) {
    out.Assign(Vector2ToText(value.x, value.y));
}

void TypeVector2::FromString(const char* text) {
    const Vector2 parsed = ParseVector2(text);
    if (parsed.x != value.x || parsed.y != value.y) {
        value = parsed;
    }
}

// Copies the value alone; handlers attached to changed stay with the original. The receiver has to
// take over the new object.
TypeBase* TypeVector2::Clone() const {
    TypeVector2* copy = new TypeVector2;
    copy->value = value;
    return copy;
}

// Reads into a local array first, so a failed read leaves the old value whole.
bool TypeVector2::Load(FileIO::Archive& ar) {
    float f[2];
    if (!ReadFloats(ar, f, 2)) {
        return false;
    }
    value = Vector2(f[0], f[1]);
    return true;
}

bool TypeVector2::Save(FileIO::Archive& ar) const {
    const float f[2] = {value.x, value.y};
    WriteFloats(ar, f, 2);
    return true;
}

// Bit 1 selects x and bit 2 selects y; the bits 4 and 8 have no channel here and are ignored.
// changed is invoked on every call, even when the mask selects nothing or the numbers stay the
// same.
void TypeVector2::SetFromAnimation(const float channels[4], int mask) {
    if (mask & 1) {
        value.x = channels[0];
    }
    if (mask & 2) {
        value.y = channels[1];
    }
    changed.Invoke(this);
}

void TypeVector2::GetAsAnimation(float channels[4]) const {
    channels[0] = value.x;
    channels[1] = value.y;
    // Channels without a component are set to 0, so the caller never reads uninitialised floats.
    channels[2] = channels[3] = 0.0f;
}

// The base constructor has already zeroed the value and registered id 10; this adds id 23 with its
// own factory.
TypeSize2::TypeSize2() {
    RegisterType(23, &TypeSize2::Create, size2Registered);
}

TypeBase* TypeSize2::Create() {
    return new TypeSize2;
}

// Without this override a copied size would come out as a plain TypeVector2.
TypeBase* TypeSize2::Clone() const {
    TypeSize2* copy = new TypeSize2;
    copy->value = value;
    return copy;
}

TypeVector3::TypeVector3() : value(0.0f, 0.0f, 0.0f) {
    RegisterType(11, &TypeVector3::Create, vector3Registered);
}

TypeBase* TypeVector3::Create() {
    return new TypeVector3;
}

void TypeVector3::ToString(String& out) {
    out.Assign(Vector3ToText(value.x, value.y, value.z));
}

void TypeVector3::FromString(const char* text) {
    const Vector3 parsed = TextToVector3(text != nullptr ? text : "");
    if (parsed.x != value.x || parsed.y != value.y || parsed.z != value.z) {
        value = parsed;
    }
}

TypeBase* TypeVector3::Clone() const {
    TypeVector3* copy = new TypeVector3;
    copy->value = value;
    return copy;
}

bool TypeVector3::Load(FileIO::Archive& ar) {
    float f[3];
    if (!ReadFloats(ar, f, 3)) {
        return false;
    }
    value = Vector3(f[0], f[1], f[2]);
    return true;
}

bool TypeVector3::Save(FileIO::Archive& ar) const {
    const float f[3] = {value.x, value.y, value.z};
    WriteFloats(ar, f, 3);
    return true;
}

// Channels left out by the mask keep their components: mask 5 (1 + 4) writes x and z and leaves y
// as it was.
void TypeVector3::SetFromAnimation(const float channels[4], int mask) {
    if (mask & 1) {
        value.x = channels[0];
    }
    if (mask & 2) {
        value.y = channels[1];
    }
    if (mask & 4) {
        value.z = channels[2];
    }
    changed.Invoke(this);
}

void TypeVector3::GetAsAnimation(float channels[4]) const {
    channels[0] = value.x;
    channels[1] = value.y;
    channels[2] = value.z;
    channels[3] = 0.0f;
}

TypeVector4::TypeVector4() : value(0.0f, 0.0f, 0.0f, 0.0f) {
    RegisterType(12, &TypeVector4::Create, vector4Registered);
}

TypeBase* TypeVector4::Create() {
    return new TypeVector4;
}

void TypeVector4::ToString(String& out) {
    out.Assign(Vector4ToText(value.x, value.y, value.z, value.w));
}

void TypeVector4::FromString(const char* text) {
    const Vector4 parsed = TextToVector4(text != nullptr ? text : "");
    if (parsed.x != value.x || parsed.y != value.y || parsed.z != value.z || parsed.w != value.w) {
        value = parsed;
    }
}

TypeBase* TypeVector4::Clone() const {
    TypeVector4* copy = new TypeVector4;
    copy->value = value;
    return copy;
}

// As in the smaller vectors, value is assigned only after all 16 bytes have been read.
bool TypeVector4::Load(FileIO::Archive& ar) {
    float f[4];
    if (!ReadFloats(ar, f, 4)) {
        return false;
    }
    value = Vector4(f[0], f[1], f[2], f[3]);
    return true;
}

bool TypeVector4::Save(FileIO::Archive& ar) const {
    const float f[4] = {value.x, value.y, value.z, value.w};
    WriteFloats(ar, f, 4);
    return true;
}

// Mask 15 (1 + 2 + 4 + 8) writes all four components; mask 8 writes w alone.
void TypeVector4::SetFromAnimation(const float channels[4], int mask) {
    if (mask & 1) {
        value.x = channels[0];
    }
    if (mask & 2) {
        value.y = channels[1];
    }
    if (mask & 4) {
        value.z = channels[2];
    }
    if (mask & 8) {
        value.w = channels[3];
    }
    changed.Invoke(this);
}

void TypeVector4::GetAsAnimation(float channels[4]) const {
    channels[0] = value.x;
    channels[1] = value.y;
    channels[2] = value.z;
    channels[3] = value.w;
}

}  // namespace Component
}  // namespace Tovra
