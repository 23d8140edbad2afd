#pragma once
// The exported fields of a script: one typed property per field in a group named after the
// script, the values the properties point at, and the type and field names as the script gave
// them. The script value stores it; the script component shows its group.
#include <memory>
#include <vector>

#include "Component/PropertyGroup.h"
#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Component {
class Property;
class TypeBase;
}  // namespace Component
namespace Script {

class ActorPropertyData {
public:
    static constexpr int kRecordVersion = 2;

    ActorPropertyData();
    virtual ~ActorPropertyData();
    ActorPropertyData(const ActorPropertyData&) = delete;
    ActorPropertyData& operator=(const ActorPropertyData&) = delete;

    // A new field of a known type name ("int", "float", "double", "Vector2", "Vector3", "Vector4",
    // "Quaternion", "Matrix", "str", "bool", "Container", "TransformGroup") with its type's default
    // value; null for any other name. The name lists are the caller's to fill.
    Component::Property* AddField(const char* typeName, const char* fieldName);

    // Version 2: field names, type names, the group record, the group name. False without archive.
    bool Save(FileIO::Archive* ar);
    // Versions 0 to 2; the fields are rebuilt from the two name lists, then the group record fills
    // their values. False on a newer version (nothing changed) or a short record.
    bool Load(FileIO::Archive& ar);

    int GetFieldCount() const { return static_cast<int>(values.size()); }
    // Drops every field, value and name.
    void Clear();

    Component::PropertyGroup group;
    std::vector<std::unique_ptr<Component::TypeBase>> values;
    std::vector<BasicType::String> typeNames;
    std::vector<BasicType::String> fieldNames;
};

}  // namespace Script
}  // namespace Tovra
