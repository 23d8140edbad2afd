/*
 * Moves one property between memory and an archive and settles who frees its value. Save and Load
 * must agree on the order: version, name, hint, unit, ownership flag, attribute flag, type id,
 * key, then the value's own bytes. Load creates a value when the stored flag says owned, and
 * otherwise reads into the one already held.
 */
#include "Component/Property.h"

#include "Component/ArchiveFields.h"
#include "Component/TypeBase.h"
#include "foundation/Archive.h"

namespace Tovra {
namespace Component {

namespace {
const int kPropertyVersion = 2;
}  // namespace

Property::Property() : value(nullptr), description(""), key(0), attributeFlag(0), ownsValue(false) {}

// The description is kept as a bare pointer, so its text must outlive the property.
Property::Property(const char* propertyName, const char* propertyHint, const char* propertyUnit,
                   TypeBase* propertyValue, uint8_t attribute, int propertyKey, const char* text)
    : name(propertyName),
      value(propertyValue),
      hint(propertyHint),
      unit(propertyUnit),
      description(text != nullptr ? text : ""),
      key(propertyKey),
      attributeFlag(attribute),
      ownsValue(false) {}

Property::~Property() {
    if (ownsValue) {
        delete value;
    }
}

bool Property::Save(FileIO::Archive& ar) const {
    ArchiveFields::WriteU16(ar, kPropertyVersion);
    ArchiveFields::WriteText(ar, name.GetText());
    ArchiveFields::WriteText(ar, hint.GetText());
    ArchiveFields::WriteText(ar, unit.GetText());
    ArchiveFields::WriteU8(ar, ownsValue ? 1 : 0);
    ArchiveFields::WriteU8(ar, attributeFlag);
    // A null value is stored as type id -1, and no value bytes follow the key.
    ArchiveFields::WriteI32(ar, value != nullptr ? value->typeId : -1);
    ArchiveFields::WriteI32(ar, key);
    if (value != nullptr) {
        value->Save(ar);
    }
    return true;
}

bool Property::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kPropertyVersion, 185, "Component\\Property")) {
        return false;
    }
    // Version 0 counts as an empty record: nothing more is read and the fields stay as they were.
    if (version == 0) {
        return true;
    }
    uint8_t owns = 0;
    int32_t typeId = -1;
    if (!ar.ReadInternString(name) || !ar.ReadInternString(hint) || !ar.ReadInternString(unit) ||
        !ArchiveFields::ReadU8(ar, owns) || !ArchiveFields::ReadU8(ar, attributeFlag) ||
        !ArchiveFields::ReadI32(ar, typeId)) {
        return false;
    }
    if (owns != 0) {
        // Only an owned value may be deleted; a borrowed one belongs to another object and is just
        // replaced.
        if (ownsValue) {
            delete value;
        }
        value = TypeBase::CreateByTypeId(typeId);
        ownsValue = true;
    }
    // Version 1 records hold no key, so the property keeps the one it had, 0 when
    // default-constructed.
    if (version >= 2) {
        int32_t storedKey = 0;
        if (!ArchiveFields::ReadI32(ar, storedKey)) {
            return false;
        }
        key = storedKey;
    }
    // Without a value of the stored type the record's value bytes cannot be read or skipped.
    if (value == nullptr || (owns != 0 && value->typeId != typeId)) {
        return false;
    }
    return value->Load(ar);
}

}  // namespace Component
}  // namespace Tovra
