// The ComponentBase work of the compiled script library's functions: property access by name over
// every group of a component, the class question and message cancelling.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Component/ComponentBase.h"
#include "Component/LinkableManager.h"
#include "Component/MessageDelivery.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeMatrix.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeVector.h"
#include "foundation/InternString.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "script/QXApiBodies.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Component::ComponentBase;
using Tovra::Component::TypeBase;

constexpr int kInt64TypeId = 2;

// Calls visit with the value of every group that holds the name with a value, in group order, until
// visit answers false; answers the number of such groups visited.
template <class Visit>
int32_t VisitNamedValues(ComponentBase* component, const char16_t* name, Visit visit) {
    if (component == nullptr) {
        return 0;
    }
    const String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    const InternString interned(utf8.GetText());
    int32_t counted = 0;
    const int count = component->GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        Tovra::Component::PropertyGroup* group = component->GetPropertyGroup(i);
        Tovra::Component::Property* property =
            group != nullptr ? group->FindProperty(interned.GetText()) : nullptr;
        if (property == nullptr || property->value == nullptr) {
            continue;
        }
        ++counted;
        if (!visit(property->value)) {
            break;
        }
    }
    return counted;
}

// The largest value whose bytes a write keeps to tell a refusal (a matrix).
constexpr int kMaxWatchedBytes = 64;

// Stores through write and tells the value's observers; false when they put the value back as it
// was (a port out of range, an enumeration value not listed): the script is answered as for a
// value that was not written. The same value written again is a write.
template <class Write>
bool WriteAndNotify(TypeBase* value, Write write) {
    const int size = value->GetValueSize();
    const bool watched = value->GetValuePtr() != nullptr && size > 0 && size <= kMaxWatchedBytes;
    unsigned char before[kMaxWatchedBytes];
    unsigned char stored[kMaxWatchedBytes];
    if (watched) {
        std::memcpy(before, value->GetValuePtr(), static_cast<size_t>(size));
    }
    write();
    if (watched) {
        std::memcpy(stored, value->GetValuePtr(), static_cast<size_t>(size));
    }
    value->changed.Invoke(value);
    if (!watched || value->GetValuePtr() == nullptr || value->GetValueSize() != size) {
        return true;
    }
    const size_t bytes = static_cast<size_t>(size);
    return std::memcmp(before, stored, bytes) == 0 || std::memcmp(before, value->GetValuePtr(), bytes) != 0;
}

// The scalar getters take the first value of exactly their type id.
template <class Type, class Result>
Result GetScalar(ComponentBase* component, const char16_t* name, int typeId) {
    Result result = Result();
    VisitNamedValues(component, name, [&](TypeBase* value) {
        if (value->GetTypeId() != typeId) {
            return true;
        }
        result = static_cast<Result>(static_cast<Type*>(value)->value);
        return false;
    });
    return result;
}

// The setters answer the number of values written: a value of another kind keeps its value and is
// not counted, nor one its observers put back, so that a script setting the wrong kind or a refused
// value is answered 0.
template <class Type, class Value>
int32_t SetScalar(ComponentBase* component, const char16_t* name, int typeId, Value stored) {
    int32_t written = 0;
    VisitNamedValues(component, name, [&](TypeBase* value) {
        if (value->GetTypeId() == typeId &&
            WriteAndNotify(value, [&] { static_cast<Type*>(value)->value = stored; })) {
            ++written;
        }
        return true;
    });
    return written;
}

// The record getters: the first group holding the name decides.
template <class Type, class Record, class Convert>
Record GetRecord(ComponentBase* component, const char16_t* name, Record fallback, Convert convert) {
    Record result = fallback;
    VisitNamedValues(component, name, [&](TypeBase* value) {
        if (Type* typed = dynamic_cast<Type*>(value)) {
            result = convert(typed->value);
        }
        return false;
    });
    return result;
}

// The record setters notify whether the value changed or not.
template <class Type, class Value>
int32_t SetRecord(ComponentBase* component, const char16_t* name, const Value& stored) {
    int32_t written = 0;
    VisitNamedValues(component, name, [&](TypeBase* value) {
        Type* typed = dynamic_cast<Type*>(value);
        if (typed != nullptr && WriteAndNotify(value, [&] { typed->value = stored; })) {
            ++written;
        }
        return true;
    });
    return written;
}

}  // namespace

namespace Tovra {
namespace Script {
namespace CApi {

int32_t KindOf(ComponentBase* component, const char16_t* className) {
    const String utf8 = Utf8(className);
    return component->IsKindOf(InternString(utf8.GetText())) ? 1 : 0;
}

uint8_t CancelMessages(ComponentBase* component, const char16_t* name) {
    Component::MessageDelivery::Instance();
    const String utf8 = Utf8(name);
    return component->CancelMessages(utf8.GetText()) ? 1 : 0;
}

namespace ByName {

QXVector3 GetVector3(ComponentBase* component, const char16_t* name) {
    return GetRecord<Component::TypeVector3>(component, name, QXVector3{0, 0, 0},
                                             [](const Math3D::Vector3& v) { return ToRecord(v); });
}

int32_t SetVector3(ComponentBase* component, const char16_t* name, QXVector3 value) {
    return SetRecord<Component::TypeVector3>(component, name, FromRecord(value));
}

QXVector4 GetVector4(ComponentBase* component, const char16_t* name) {
    return GetRecord<Component::TypeVector4>(component, name, QXVector4{0, 0, 0, 0},
                                             [](const Math3D::Vector4& v) { return ToRecord(v); });
}

int32_t SetVector4(ComponentBase* component, const char16_t* name, QXVector4 value) {
    return SetRecord<Component::TypeVector4>(component, name, FromRecord(value));
}

QXQuaternion GetQuaternion(ComponentBase* component, const char16_t* name) {
    return GetRecord<Component::TypeQuaternion>(component, name, QXQuaternion{0, 0, 0, 0},
                                                [](const Math3D::Quaternion& q) { return ToRecord(q); });
}

int32_t SetQuaternion(ComponentBase* component, const char16_t* name, QXQuaternion value) {
    return SetRecord<Component::TypeQuaternion>(component, name, FromRecord(value));
}

QXMatrix GetMatrix(ComponentBase* component, const char16_t* name) {
    return GetRecord<Component::TypeMatrix>(component, name, IdentityRecord(),
                                            [](const Math3D::Matrix& m) { return ToRecord(m); });
}

int32_t SetMatrix(ComponentBase* component, const char16_t* name, QXMatrix value) {
    Math3D::Matrix stored;
    std::memcpy(stored.m, value.m, sizeof(stored.m));
    return SetRecord<Component::TypeMatrix>(component, name, stored);
}

int32_t GetInt(ComponentBase* component, const char16_t* name) {
    return GetScalar<Component::TypeInt, int32_t>(component, name, 1);
}

int32_t SetInt(ComponentBase* component, const char16_t* name, int32_t value) {
    return SetScalar<Component::TypeInt>(component, name, 1, value);
}

// No value type of the core has type id 2; one that does keeps its 8 bytes behind GetValuePtr and
// takes a new value as decimal text.
int64_t GetInt64(ComponentBase* component, const char16_t* name) {
    int64_t result = 0;
    VisitNamedValues(component, name, [&](TypeBase* value) {
        if (value->GetTypeId() != kInt64TypeId) {
            return true;
        }
        if (value->GetValueSize() == static_cast<int>(sizeof(result)) && value->GetValuePtr() != nullptr) {
            std::memcpy(&result, value->GetValuePtr(), sizeof(result));
        }
        return false;
    });
    return result;
}

int32_t SetInt64(ComponentBase* component, const char16_t* name, int64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRId64, value);
    int32_t written = 0;
    VisitNamedValues(component, name, [&](TypeBase* target) {
        if (target->GetTypeId() == kInt64TypeId && WriteAndNotify(target, [&] { target->FromString(text); })) {
            ++written;
        }
        return true;
    });
    return written;
}

float GetFloat(ComponentBase* component, const char16_t* name) {
    return GetScalar<Component::TypeFloat, float>(component, name, 3);
}

int32_t SetFloat(ComponentBase* component, const char16_t* name, float value) {
    return SetScalar<Component::TypeFloat>(component, name, 3, value);
}

double GetDouble(ComponentBase* component, const char16_t* name) {
    return GetScalar<Component::TypeDouble, double>(component, name, 4);
}

int32_t SetDouble(ComponentBase* component, const char16_t* name, double value) {
    return SetScalar<Component::TypeDouble>(component, name, 4, value);
}

uint8_t GetBoolean(ComponentBase* component, const char16_t* name) {
    return GetScalar<Component::TypeBool, uint8_t>(component, name, 5);
}

int32_t SetBoolean(ComponentBase* component, const char16_t* name, uint8_t value) {
    return SetScalar<Component::TypeBool>(component, name, 5, value != 0);
}

}  // namespace ByName
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
