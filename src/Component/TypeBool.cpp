/*
 * Implements the boolean value, whose text form goes through an enumerator table while its stored
 * form is a single byte. ToString and FromString both ask GetEnumerator, so replacing the table
 * changes the words written and accepted together.
 */
#include "Component/TypeBool.h"

#include "Component/ArchiveFields.h"
#include "Component/TypeEnumerator.h"
#include "foundation/InternString.h"
#include "foundation/String.h"

namespace Tovra {
namespace Component {

namespace {
bool boolRegistered = false;
}  // namespace

TypeBool::TypeBool() : value(false) {
    RegisterType(5, &TypeBool::Create, boolRegistered);
}

TypeBase* TypeBool::Create() {
    return new TypeBool;
}

TypeEnumerator* TypeBool::SharedEnumerator() {
    static TypeEnumerator table;
    // Filled on the first call; later calls find two entries and add nothing.
    if (table.GetCount() == 0) {
        table.Add(BasicType::InternString("false"), 0);
        table.Add(BasicType::InternString("true"), 1);
    }
    return &table;
}

TypeEnumerator* TypeBool::GetEnumerator() const {
    // A table set on this one value takes precedence over the shared one.
    return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator();
}

void TypeBool::ToString(BasicType::String& out) {
    EnumeratorText(value ? 1 : 0, out);
}

void TypeBool::FromString(const char* text) {
    TypeEnumerator* table = GetEnumerator();
    // Only a name the table maps to exactly 1 gives true; a name mapped to 0 or 2 gives false.
    value = table != nullptr && table->ValueOf(BasicType::InternString(text)) == 1;
}

TypeBase* TypeBool::Clone() const {
    TypeBool* copy = new TypeBool;
    copy->value = value;
    return copy;
}

bool TypeBool::Load(FileIO::Archive& ar) {
    uint8_t v = 0;
    // A failed read returns before the assignment, so the old value stays.
    if (!ArchiveFields::ReadU8(ar, v)) {
        return false;
    }
    // Any non-zero byte is true; a bool object never holds another bit pattern.
    value = v != 0;
    return true;
}

bool TypeBool::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteU8(ar, value ? 1 : 0);
    return true;
}

}  // namespace Component
}  // namespace Tovra
