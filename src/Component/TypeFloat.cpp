/*
 * Implements the single- and double-precision values, each of which turns its number into text,
 * archive bytes and animation channels and back. The constructors hand a type id, a factory and a
 * file-local flag to RegisterType. Of the writes made here, only those from an animation invoke
 * changed; FromString and Load set the value silently.
 */
#include "Component/TypeFloat.h"

#include "Component/ArchiveFields.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"

#include <cstdlib>

namespace Tovra {
namespace Component {

using namespace BasicType;

namespace {
bool floatRegistered = false;
bool rangeRegistered = false;
bool doubleRegistered = false;
}  // namespace

TypeFloat::TypeFloat() : value(0.0f) {
    RegisterType(3, &TypeFloat::Create, floatRegistered);
}

TypeBase* TypeFloat::Create() {
    return new TypeFloat;
}

void TypeFloat::ToString(String& out) {
    out.Assign(FloatToText(0, value));
}

void TypeFloat::FromString(const char* text) {
    // atof must not get a null pointer, hence the substitute. Text without a leading number gives
    // 0, and what follows a number is ignored: "1.5 m" gives 1.5.
    value = static_cast<float>(std::atof(text != nullptr ? text : ""));
}

TypeBase* TypeFloat::Clone() const {
    TypeFloat* copy = new TypeFloat;
    copy->value = value;
    return copy;
}

bool TypeFloat::Load(FileIO::Archive& ar) {
    // Reading into a local keeps the old value when the read fails.
    float v = 0.0f;
    if (!ArchiveFields::ReadBytes(ar, &v, 4)) {
        return false;
    }
    value = v;
    return true;
}

bool TypeFloat::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteBytes(ar, &value, 4);
    return true;
}

void TypeFloat::SetFromAnimation(const float channels[4], int mask) {
    // A float uses channel 0 alone, so a mask without bit 0, such as 6, changes nothing and
    // notifies nobody.
    if ((mask & 1) == 0) {
        return;
    }
    value = channels[0];
    changed.Invoke(this);
}

void TypeFloat::GetAsAnimation(float channels[4]) const {
    channels[0] = value;
    channels[1] = channels[2] = channels[3] = 0.0f;
}

TypeRange::TypeRange() : minimum(0.0f), maximum(0.0f) {
    // The TypeFloat constructor has already run with id 3, so constructing a TypeRange calls
    // RegisterType twice, this call being the last.
    RegisterType(25, &TypeRange::Create, rangeRegistered);
}

TypeBase* TypeRange::Create() {
    return new TypeRange;
}

// Without this override the inherited Clone would return a plain TypeFloat.
TypeBase* TypeRange::Clone() const {
    TypeRange* copy = new TypeRange;
    copy->value = value;
    return copy;
}

TypeDouble::TypeDouble() : value(0.0) {
    RegisterType(4, &TypeDouble::Create, doubleRegistered);
}

TypeBase* TypeDouble::Create() {
    return new TypeDouble;
}

void TypeDouble::ToString(String& out) {
    out.Assign(DoubleToText(value));
}

void TypeDouble::FromString(const char* text) {
    value = std::atof(text != nullptr ? text : "");
}

TypeBase* TypeDouble::Clone() const {
    TypeDouble* copy = new TypeDouble;
    copy->value = value;
    return copy;
}

bool TypeDouble::Load(FileIO::Archive& ar) {
    double v = 0.0;
    if (!ArchiveFields::ReadBytes(ar, &v, 8)) {
        return false;
    }
    value = v;
    return true;
}

bool TypeDouble::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteBytes(ar, &value, 8);
    return true;
}

void TypeDouble::SetFromAnimation(const float channels[4], int mask) {
    if ((mask & 1) == 0) {
        return;
    }
    value = channels[0];
    changed.Invoke(this);
}

void TypeDouble::GetAsAnimation(float channels[4]) const {
    // The channels are floats, so a double can lose digits here: 16777217 becomes 16777216.
    channels[0] = static_cast<float>(value);
    channels[1] = channels[2] = channels[3] = 0.0f;
}

}  // namespace Component
}  // namespace Tovra
