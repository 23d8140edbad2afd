/*
 * Implements the narrow and the UTF-16 text values on the same plan. The constructors set
 * textValue, and the text methods exchange narrow strings, which the wide type converts on the way
 * in and out. Archive reads go straight into value, while writes go through ArchiveFields.
 */
#include "Component/TypeString.h"

#include "Component/ArchiveFields.h"
#include "foundation/Archive.h"
#include "foundation/TextConversion.h"

namespace Tovra {
namespace Component {

namespace {
bool stringRegistered = false;
bool wideRegistered = false;
}  // namespace

TypeString::TypeString() {
    textValue = true;
    RegisterType(0, &TypeString::Create, stringRegistered);
}

TypeBase* TypeString::Create() {
    return new TypeString;
}

void TypeString::ToString(BasicType::String& out) {
    out.Assign(value);
}

void TypeString::FromString(const char* text) {
    value.AssignText(text);
}

TypeBase* TypeString::Clone() const {
    TypeString* copy = new TypeString;
    copy->value.Assign(value);
    return copy;
}

bool TypeString::Load(FileIO::Archive& ar) {
    return ar.ReadString(value);
}

bool TypeString::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteText(ar, value.GetText());
    return true;
}

const void* TypeString::GetValuePtr() const {
    // Points at the characters, not at the String object, so fetch it again after value has
    // changed.
    return value.GetText();
}

int TypeString::GetValueSize() const {
    // The size of the stored form: 4 bytes for the count, then the text and 1 byte for the
    // terminator. "abc" gives 3 + 5 = 8.
    return value.GetLength() + 5;
}

TypeWideString::TypeWideString() {
    textValue = true;
    RegisterType(29, &TypeWideString::Create, wideRegistered);
}

TypeBase* TypeWideString::Create() {
    return new TypeWideString;
}

void TypeWideString::ToString(BasicType::String& out) {
    out.Assign(BasicType::MakeUtf8String(value));
}

void TypeWideString::FromString(const char* text) {
    value.AssignWide(BasicType::ToWideText(text));
}

TypeBase* TypeWideString::Clone() const {
    TypeWideString* copy = new TypeWideString;
    copy->value.Assign(value);
    return copy;
}

bool TypeWideString::Load(FileIO::Archive& ar) {
    return ar.ReadWideString(value);
}

bool TypeWideString::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteWideText(ar, value);
    return true;
}

const void* TypeWideString::GetValuePtr() const {
    return value.GetText();
}

int TypeWideString::GetValueSize() const {
    // Two bytes for each UTF-16 unit, plus 4 for a count and 2 for a wide terminator: "abc" gives
    // 6 + 6 = 12.
    return 2 * value.GetLength() + 6;
}

}  // namespace Component
}  // namespace Tovra
