/*
 * Turns a script's exported fields, given as type names and field names, into typed values shown
 * through a property group, and stores that set in an archive. AddField is the one place a field
 * is made: it creates the value, lets the values list own it and hangs a borrowing property in the
 * group. Save writes the name lists ahead of the group record because Load must recreate the
 * fields from them before the group has anything to fill. The properties hold raw pointers into
 * the values, so the group has to be emptied before the values go.
 */
#include "script/ActorPropertyData.h"

#include <cstring>

#include "Component/ArchiveFields.h"
#include "Component/ComponentBase.h"
#include "Component/Property.h"
#include "Component/TypeBool.h"
#include "Component/TypeComponent.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Script {

using BasicType::String;
using Component::TypeBase;

namespace {

const char kSource[] = "Resource/Script/ScriptInterfaceActor";

// Both link rows of the table below share this one C++ type and differ only in the class filter
// set here.
TypeBase* NewLink(const char* className) {
    auto* link = new Component::TypeComponent<Component::ComponentBase>();
    link->classFilter = BasicType::InternString(className);
    return link;
}

TypeBase* NewFieldValue(const char* typeName) {
    struct Kind {
        const char* name;
        TypeBase* (*make)();
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // static. Matching is exact and case-sensitive: "float" makes a value, "Float" gives null.
    static const Kind kKinds[] = {
        {"int", [] { return static_cast<TypeBase*>(new Component::TypeInt); }},
        {"float", [] { return static_cast<TypeBase*>(new Component::TypeFloat); }},
        {"double", [] { return static_cast<TypeBase*>(new Component::TypeDouble); }},
        {"Vector2", [] { return static_cast<TypeBase*>(new Component::TypeVector2); }},
        {"Vector3", [] { return static_cast<TypeBase*>(new Component::TypeVector3); }},
        {"Vector4", [] { return static_cast<TypeBase*>(new Component::TypeVector4); }},
        {"Quaternion", [] { return static_cast<TypeBase*>(new Component::TypeQuaternion); }},
        {"Matrix", [] { return static_cast<TypeBase*>(new Component::TypeMatrix); }},
        {"str", [] { return static_cast<TypeBase*>(new Component::TypeString); }},
        {"bool", [] { return static_cast<TypeBase*>(new Component::TypeBool); }},
        {"Container", [] { return NewLink("Container"); }},
        {"TransformGroup", [] { return NewLink("TransformGroup"); }},
    };
    for (const Kind& kind : kKinds) {
        if (std::strcmp(kind.name, typeName) == 0) {
            return kind.make();
        }
    }
    return nullptr;
}

// The string-array form: u16 version 1, i32 count, then each text.
void WriteTexts(FileIO::Archive& ar, const std::vector<String>& texts) {
    // Two texts, for example, give the u16 1, the i32 2 and then the two texts; ReadTexts relies
    // on this order.
    Component::ArchiveFields::WriteU16(ar, 1);
    Component::ArchiveFields::WriteI32(ar, static_cast<int32_t>(texts.size()));
    for (const String& text : texts) {
        Component::ArchiveFields::WriteText(ar, text.GetText());
    }
}

// Each text read needs its bytes in the file, so a hostile count costs no more than the file.
bool ReadTexts(FileIO::Archive& ar, std::vector<String>& out) {
    uint16_t version = 0;
    int32_t count = 0;
    // A count of 0 succeeds and leaves the list empty; a negative one is refused before the loop.
    if (!Component::ArchiveFields::ReadU16(ar, version) || !Component::ArchiveFields::ReadI32(ar, count) ||
        count < 0) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        String text;
        if (!ar.ReadString(text)) {
            return false;
        }
        out.push_back(text);
    }
    return true;
}

}  // namespace

ActorPropertyData::ActorPropertyData() {}

// Members are destroyed in reverse order of declaration, so the values die before the group; the
// body therefore empties the group while they still exist.
ActorPropertyData::~ActorPropertyData() {
    // The properties only borrow the values.
    group.RemoveAllProperties();
}

Component::Property* ActorPropertyData::AddField(const char* typeName, const char* fieldName) {
    TypeBase* value = NewFieldValue(typeName != nullptr ? typeName : "");
    // Leaving before anything is stored keeps the values and the group's properties in step.
    if (value == nullptr) {
        return nullptr;
    }
    // Growth of the list moves only the owning pointers, not the values, so the raw pointer given
    // to the property stays good.
    values.emplace_back(value);
    auto* property = new Component::Property(fieldName, "", "", value, 0, 0, "");
    group.AddProperty(property);
    return property;
}

// The group's name is not touched here; only its properties go.
void ActorPropertyData::Clear() {
    group.RemoveAllProperties();
    values.clear();
    typeNames.clear();
    fieldNames.clear();
}

bool ActorPropertyData::Save(FileIO::Archive* ar) {
    if (ar == nullptr) {
        return false;
    }
    Component::ArchiveFields::WriteU16(*ar, kRecordVersion);
    WriteTexts(*ar, fieldNames);
    WriteTexts(*ar, typeNames);
    group.Save(*ar);
    Component::ArchiveFields::WriteText(*ar, group.name.GetText());
    return true;
}

bool ActorPropertyData::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version)) {
        return false;
    }
    if (!ar.CheckVersion(version, kRecordVersion, 154, kSource)) {
        Debugger::Log("%s", ar.GetErrorText().GetText());
        return false;
    }
    // Clearing waits until the version is accepted. From here on a failed read returns false with
    // the old fields already gone and possibly some new ones in place.
    Clear();
    if (version >= 1) {
        std::vector<String> storedFields;
        std::vector<String> storedTypes;
        if (!ReadTexts(ar, storedFields) || !ReadTexts(ar, storedTypes)) {
            return false;
        }
        // Only the pairs that made a field stay, so that entry i of both lists describes value i.
        const size_t pairs =
            storedFields.size() < storedTypes.size() ? storedFields.size() : storedTypes.size();
        // Fields a, b, c with types int, foo, str leave a and c, since foo makes no value. With
        // five field names and three types, only the first three pairs are tried.
        for (size_t i = 0; i < pairs; ++i) {
            if (AddField(storedTypes[i].GetText(), storedFields[i].GetText()) != nullptr) {
                typeNames.push_back(storedTypes[i]);
                fieldNames.push_back(storedFields[i]);
            }
        }
        if (!group.Load(ar)) {
            return false;
        }
    }
    // A version 1 record ends before this text, so no name is read for it.
    if (version >= 2) {
        String name;
        if (!ar.ReadString(name)) {
            return false;
        }
        group.name = BasicType::InternString(name.GetText());
    }
    return true;
}

}  // namespace Script
}  // namespace Tovra
