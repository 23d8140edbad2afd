/*
 * Implements the scene's enumerated integers, which share one pattern. Each constructor registers
 * its type id with a Create function, Clone makes a separate object with the same value, and
 * GetEnumerator supplies the names. An enumerator set on the object itself takes precedence;
 * otherwise a table belonging to the class is filled on first use and returned. The numbers in
 * these tables must match the enums in the header, because other code assigns the enum constants
 * directly to value.
 */
#include "Scene/SceneValueTypes.h"

#include "Component/TypeEnumerator.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Component::TypeBase;
using Component::TypeEnumerator;

namespace {

struct EnumEntry {
    const char* name;
    int value;
};

// Fills the table only while it is empty, so repeated calls add no duplicates and all callers get
// the same pointer. The caller must pass a table that outlives the call; the static locals in
// GetEnumerator do.
template <size_t N>
TypeEnumerator* BuildOnce(TypeEnumerator& table, const EnumEntry (&entries)[N]) {
    if (table.GetCount() == 0) {
        for (const EnumEntry& entry : entries)
            table.Add(InternString(entry.name), entry.value);
    }
    return &table;
}

// One flag per class, passed to RegisterType by every construction. Being constant-initialised,
// they are ready even if an object is constructed during another file's static initialisation.
bool fogRegistered = false;
bool lightTypeRegistered = false;
bool lightRangeRegistered = false;
bool fallOffRegistered = false;
bool backgroundRegistered = false;

}  // namespace

TypeFogType::TypeFogType() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1001, &TypeFogType::Create, fogRegistered);
}

TypeBase* TypeFogType::Create() {
    return new TypeFogType;
}

// Goes through the constructor, so the copy starts with a null context like any new object; only
// the value and the own enumerator are carried over.
TypeBase* TypeFogType::Clone() const {
    TypeFogType* copy = new TypeFogType;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

TypeEnumerator* TypeFogType::GetEnumerator() const {
    static TypeEnumerator table;
    // GetFogFactor sends this number to the shader as a float, so renumbering an entry changes
    // what the shader receives.
    static const EnumEntry entries[] = {{"None", 0}, {"Linear", 1}, {"Exp", 2}, {"Exp2", 3}};
    return OwnEnumerator() != nullptr ? OwnEnumerator() : BuildOnce(table, entries);
}

TypeLightType::TypeLightType() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1002, &TypeLightType::Create, lightTypeRegistered);
}

TypeBase* TypeLightType::Create() {
    return new TypeLightType;
}

TypeBase* TypeLightType::Clone() const {
    TypeLightType* copy = new TypeLightType;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

TypeEnumerator* TypeLightType::GetEnumerator() const {
    static TypeEnumerator table;
    static const EnumEntry entries[] = {{"Directional", 1}, {"Point", 2}, {"Spot", 3}};
    return OwnEnumerator() != nullptr ? OwnEnumerator() : BuildOnce(table, entries);
}

TypeLightRange::TypeLightRange() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1013, &TypeLightRange::Create, lightRangeRegistered);
}

TypeBase* TypeLightRange::Create() {
    return new TypeLightRange;
}

TypeBase* TypeLightRange::Clone() const {
    TypeLightRange* copy = new TypeLightRange;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

TypeEnumerator* TypeLightRange::GetEnumerator() const {
    static TypeEnumerator table;
    // Counts from 1 like the light kinds, so 0 has no name here.
    static const EnumEntry entries[] = {{"Local", 1}, {"Global", 2}};
    return OwnEnumerator() != nullptr ? OwnEnumerator() : BuildOnce(table, entries);
}

TypeLightFallOff::TypeLightFallOff() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1025, &TypeLightFallOff::Create, fallOffRegistered);
}

TypeBase* TypeLightFallOff::Create() {
    return new TypeLightFallOff;
}

TypeBase* TypeLightFallOff::Clone() const {
    TypeLightFallOff* copy = new TypeLightFallOff;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

TypeEnumerator* TypeLightFallOff::GetEnumerator() const {
    static TypeEnumerator table;
    static const EnumEntry entries[] = {{"Quatratic", 0}, {"Exponential", 1}, {"Linear", 2}};
    return OwnEnumerator() != nullptr ? OwnEnumerator() : BuildOnce(table, entries);
}

TypeBackgroundType::TypeBackgroundType() {
    context = nullptr;  // class default tables outlive every render context
    RegisterType(1014, &TypeBackgroundType::Create, backgroundRegistered);
}

TypeBase* TypeBackgroundType::Create() {
    return new TypeBackgroundType;
}

TypeBase* TypeBackgroundType::Clone() const {
    TypeBackgroundType* copy = new TypeBackgroundType;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

TypeEnumerator* TypeBackgroundType::GetEnumerator() const {
    static TypeEnumerator table;
    // There is no entry for 3: BackColor is 4, so the values cannot be walked as an unbroken range
    // or used as positions in this list.
    static const EnumEntry entries[] = {{"None", 0}, {"Wall", 1}, {"Sky", 2}, {"BackColor", 4}};
    return OwnEnumerator() != nullptr ? OwnEnumerator() : BuildOnce(table, entries);
}

}  // namespace Scene
}  // namespace Tovra
