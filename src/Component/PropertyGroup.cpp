#include "Component/PropertyGroup.h"

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Component/TypeBase.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/String.h"

#include <algorithm>
#include <cstring>

namespace Tovra {
namespace Component {

namespace {

const int kGroupVersion = 4;

// The value types of the subsystems above the component model (enumerations, file references) take
// ids from here on. Their defaults are clones of the core type they derive from, never equal to them,
// so the file always holds these values: readers of the format count on finding them.
const int kFirstSubsystemTypeId = 1001;

bool AlwaysWritten(const TypeBase& value) {
    return value.typeId >= kFirstSubsystemTypeId;
}

// Room for one more: three pointers first (the smallest heap block holds them), then twice plus one,
// so that a group of many properties grows its list a few times, not once per doubling from 1.
void MakeRoomForProperty(std::vector<Property*>& list) {
    if (list.size() == list.capacity()) {
        list.reserve(list.capacity() * 2 + 3);
    }
}

}  // namespace

PropertyGroup::PropertyGroup() : owner(nullptr), key(-1), hidden(false), groupFlag(true), defaults(nullptr) {}

PropertyGroup::~PropertyGroup() {
    RemoveAllProperties();
}

bool PropertyGroup::Accept(void*) {
    return true;
}
bool PropertyGroup::Apply() {
    return true;
}
bool PropertyGroup::OnChanged(int) {
    return false;
}
void PropertyGroup::GetText(BasicType::String& out) {
    out.Clear();
}

int PropertyGroup::DeclareValues(PropertyDeclaration*) {
    return 0;
}

int PropertyGroup::CopyDeclarations(const PropertyDeclaration* list, int count, PropertyDeclaration* out) {
    if (count < 0 || count > kMaxDeclarations) {
        Debugger::Log("A property group declares %d values, more than %d", count, kMaxDeclarations);
        return 0;
    }
    std::copy(list, list + count, out);
    return count;
}

void PropertyGroup::AddDeclaredProperties() {
    declaredMade = true;
    PropertyDeclaration list[kMaxDeclarations];
    const int count = DeclareValues(list);
    if (count <= 0) {
        return;
    }
    std::vector<Property*> added;
    added.reserve(static_cast<size_t>(count) + properties.size());
    for (int i = 0; i < count; ++i) {
        const PropertyDeclaration& entry = list[i];
        added.push_back(
            new Property(entry.name, entry.hint, "", entry.value, entry.attributeFlag, 0, entry.description));
    }
    added.insert(added.end(), properties.begin(), properties.end());
    properties.swap(added);
}

TypeBase* PropertyGroup::FindDeclaredValue(const PropertyDeclaration* list, int count, const char* valueName,
                                           int valueKey) const {
    if (valueKey != 0) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(list[i].name, valueName) == 0) {
            return list[i].value;
        }
    }
    return nullptr;
}

void PropertyGroup::AddProperty(Property* property) {
    if (property == nullptr) {
        return;
    }
    MakeDeclaredProperties();
    MakeRoomForProperty(properties);
    properties.push_back(property);
}

// Among equal names and keys the latest added goes first.
bool PropertyGroup::RemoveProperty(BasicType::InternString propertyName, int propertyKey) {
    MakeDeclaredProperties();
    ++PropertyRemovalCount;
    for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
        Property* property = *it;
        if (property->name == propertyName && property->key == propertyKey) {
            properties.erase(std::next(it).base());
            delete property;
            break;
        }
    }
    return true;
}

void PropertyGroup::RemoveAllProperties() {
    ++PropertyRemovalCount;
    declaredMade = true;  // the declared ones leave as well
    std::vector<Property*> owned;
    owned.swap(properties);
    for (Property* property : owned) {
        delete property;
    }
}

Property* PropertyGroup::FindDeclared(BasicType::InternString propertyName, int propertyKey) const {
    MakeDeclaredProperties();
    for (Property* property : properties) {
        if (property->name == propertyName && property->key == propertyKey) {
            return property;
        }
    }
    return nullptr;
}

Property* PropertyGroup::FindDeclaredText(const char* propertyName, int propertyKey) const {
    MakeDeclaredProperties();
    for (Property* property : properties) {
        if (property->key == propertyKey && std::strcmp(property->name.GetText(), propertyName) == 0) {
            return property;
        }
    }
    return nullptr;
}

Property* PropertyGroup::FindProperty(const char* propertyName) const {
    if (propertyName == nullptr || *propertyName == '\0') {
        return nullptr;
    }
    return FindDeclared(BasicType::InternString(propertyName), 0);
}

void PropertyGroup::CopyValuesTo(PropertyGroup& target) const {
    MakeDeclaredProperties();
    for (Property* property : properties) {
        if (property->name.GetPooled() == nullptr || property->value == nullptr) {
            continue;
        }
        Property* other = target.FindDeclared(property->name, 0);
        if (other != nullptr && other->value != nullptr) {
            property->value->CopyValueTo(*other->value);
        }
    }
}

void PropertyGroup::BuildDefaults(PropertyDefault& table) const {
    MakeDeclaredProperties();
    table.Clear();
    for (Property* property : properties) {
        if (property->value != nullptr) {
            table.Add(property->name, property->value->Clone());
        }
    }
}

bool PropertyGroup::Save(FileIO::Archive& ar) {
    ArchiveTarget::Serialize(ar);
    MakeDeclaredProperties();
    std::vector<Property*> written;
    for (Property* property : properties) {
        if (defaults != nullptr && !property->ownsValue && property->value != nullptr &&
            !AlwaysWritten(*property->value)) {
            const PropertyDefaultRecord* record = defaults->Find(property->name);
            if (record != nullptr && record->value != nullptr && record->value->Equals(*property->value)) {
                continue;
            }
        }
        written.push_back(property);
    }
    ArchiveFields::WriteU16(ar, kGroupVersion);
    ArchiveFields::WriteU8(ar, groupFlag ? 1 : 0);
    ArchiveFields::WriteI32(ar, static_cast<int32_t>(written.size()));
    for (Property* property : written) {
        ArchiveFields::WriteU8(ar, property->ownsValue ? 1 : 0);
        ArchiveFields::WriteText(ar, property->name.GetText());
        ArchiveFields::WriteI32(ar, property->key);
        if (property->ownsValue) {
            property->Save(ar);
            continue;
        }
        TypeBase* value = property->value;
        ArchiveFields::WriteI32(ar, value != nullptr ? value->typeId : -1);
        ArchiveFields::WriteI32(ar, value != nullptr ? value->GetValueSize() : 0);
        if (value != nullptr) {
            value->Save(ar);
        }
    }
    return true;
}

// From version 2 on the next entry follows at the value's start plus its stored size: a value that reads
// fewer bytes (a reader of another version of the type) has the rest skipped. A value that reads more
// than its stored size contradicts the record, which then cannot be trusted any further.
bool PropertyGroup::LoadValue(FileIO::Archive& ar, int version, TypeBase* value, int32_t valueSize) {
    const int64_t start = ar.GetByteCount();
    if (!value->Load(ar)) {
        return false;
    }
    if (version < 2) {
        return true;
    }
    const int64_t consumed = ar.GetByteCount() - start;
    if (consumed > valueSize) {
        return false;
    }
    return ArchiveFields::Skip(ar, static_cast<int32_t>(valueSize - consumed));
}

bool PropertyGroup::Load(FileIO::Archive& ar) {
    ArchiveTarget::Serialize(ar);
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kGroupVersion, 312, "Component\\PropertyGroup")) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    if (version >= 4) {
        uint8_t flag = 0;
        if (!ArchiveFields::ReadU8(ar, flag)) {
            return false;
        }
        groupFlag = flag != 0;
    }
    int32_t count = 0;
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    // Until someone asks for the properties, the values are found through the declared list.
    PropertyDeclaration declared[kMaxDeclarations];
    const int declaredCount = declaredMade ? 0 : DeclareValues(declared);
    for (int32_t entry = 0; entry < count; ++entry) {
        uint8_t dynamic = 0;
        FileIO::ArchiveName entryName;
        int32_t entryKey = 0;
        if (!ArchiveFields::ReadU8(ar, dynamic) || !ar.ReadName(entryName)) {
            return false;
        }
        if (version >= 3 && !ArchiveFields::ReadI32(ar, entryKey)) {
            return false;
        }
        if (dynamic != 0) {
            // A dynamic entry carries no size: when its record cannot be read the rest of the group
            // cannot be found.
            Property* property = new Property;
            property->ownsValue = true;
            if (!property->Load(ar)) {
                delete property;
                return false;
            }
            AddProperty(property);
            continue;
        }
        int32_t typeId = -1;
        int32_t valueSize = 0;
        if (version >= 2 && (!ArchiveFields::ReadI32(ar, typeId) || !ArchiveFields::ReadI32(ar, valueSize))) {
            return false;
        }
        TypeBase* value = nullptr;
        if (declaredMade) {
            Property* property = FindDeclaredText(entryName.GetText(), entryKey);
            value = property != nullptr ? property->value : nullptr;
        } else {
            value = FindDeclaredValue(declared, declaredCount, entryName.GetText(), entryKey);
        }
        if (value != nullptr && (typeId == -1 || typeId == value->typeId)) {
            if (!LoadValue(ar, version, value, valueSize)) {
                return false;
            }
        } else if (version < 2 || !ArchiveFields::Skip(ar, valueSize)) {
            return false;
        }
    }
    return true;
}

}  // namespace Component
}  // namespace Tovra
