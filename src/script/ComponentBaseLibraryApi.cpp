// The ComponentBase functions of the compiled script library: property access by name over every
// group of a component, the class questions and message cancelling.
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
#include "script/CoreLibraryApi.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Component::ComponentBase;
using Tovra::Component::TypeBase;

constexpr int kInt64TypeId = 2;

ComponentBase* FindLibraryComponent(uint32_t idLow, uint32_t idHigh) {
    return Tovra::Component::FindComponentById((static_cast<uint64_t>(idHigh) << 32) | idLow);
}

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

// The scalar getters take the first value of exactly their type id.
template <class Type, class Result>
Result GetScalar(uint32_t idLow, uint32_t idHigh, const char16_t* name, int typeId) {
    Result result = Result();
    VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* value) {
        if (value->GetTypeId() != typeId) {
            return true;
        }
        result = static_cast<Result>(static_cast<Type*>(value)->value);
        return false;
    });
    return result;
}

template <class Type, class Value>
int32_t SetScalar(uint32_t idLow, uint32_t idHigh, const char16_t* name, int typeId, Value stored) {
    return VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* value) {
        if (value->GetTypeId() == typeId) {
            static_cast<Type*>(value)->value = stored;
            value->changed.Invoke(value);
        }
        return true;
    });
}

// The record getters: the first group holding the name decides.
template <class Type, class Record, class Convert>
Record GetRecord(uint32_t idLow, uint32_t idHigh, const char16_t* name, Record fallback, Convert convert) {
    Record result = fallback;
    VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* value) {
        if (Type* typed = dynamic_cast<Type*>(value)) {
            result = convert(typed->value);
        }
        return false;
    });
    return result;
}

// The record setters copy only a changed value but notify in either case.
template <class Type, class Value>
int32_t SetRecord(uint32_t idLow, uint32_t idHigh, const char16_t* name, const Value& stored) {
    return VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* value) {
        if (Type* typed = dynamic_cast<Type*>(value)) {
            typed->value = stored;
            value->changed.Invoke(value);
        }
        return true;
    });
}

QXVector3 ToRecord(const Tovra::Math3D::Vector3& v) {
    return QXVector3{v.x, v.y, v.z};
}
QXVector4 ToRecord(const Tovra::Math3D::Vector4& v) {
    return QXVector4{v.x, v.y, v.z, v.w};
}
QXQuaternion ToRecord(const Tovra::Math3D::Quaternion& q) {
    return QXQuaternion{q.x, q.y, q.z, q.w};
}
QXMatrix ToRecord(const Tovra::Math3D::Matrix& m) {
    QXMatrix out;
    std::memcpy(out.m, m.m, sizeof(out.m));
    return out;
}

QXMatrix IdentityRecord() {
    return ToRecord(Tovra::Math3D::Matrix());
}

}  // namespace

extern "C" {

int32_t ENG_CAPI_ComponentBase_KindOf(uint32_t idLow, uint32_t idHigh, const char16_t* className) {
    ComponentBase* component = FindLibraryComponent(idLow, idHigh);
    if (component == nullptr) {
        return 0;
    }
    const String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(className);
    return component->IsKindOf(InternString(utf8.GetText())) ? 1 : 0;
}

const char16_t* ENG_CAPI_ComponentBase_LeafClassName(uint32_t idLow, uint32_t idHigh) {
    static Tovra::BasicType::WideString text;
    ComponentBase* component = FindLibraryComponent(idLow, idHigh);
    text = component != nullptr ? Tovra::BasicType::WideString(component->GetClassName().GetText())
                                : Tovra::BasicType::WideString();
    const char16_t* wide = text.GetText();
    return wide != nullptr ? wide : u"";
}

QXVector3 ENG_CAPI_ComponentBase_GetPropertyVector3(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetRecord<Tovra::Component::TypeVector3>(
        idLow, idHigh, name, QXVector3{0, 0, 0}, [](const Tovra::Math3D::Vector3& v) { return ToRecord(v); });
}

int32_t ENG_CAPI_ComponentBase_SetPropertyVector3(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                  QXVector3 value) {
    return SetRecord<Tovra::Component::TypeVector3>(idLow, idHigh, name,
                                                    Tovra::Math3D::Vector3(value.x, value.y, value.z));
}

QXVector4 ENG_CAPI_ComponentBase_GetPropertyVector4(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetRecord<Tovra::Component::TypeVector4>(
        idLow, idHigh, name, QXVector4{0, 0, 0, 0},
        [](const Tovra::Math3D::Vector4& v) { return ToRecord(v); });
}

int32_t ENG_CAPI_ComponentBase_SetPropertyVector4(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                  QXVector4 value) {
    return SetRecord<Tovra::Component::TypeVector4>(
        idLow, idHigh, name, Tovra::Math3D::Vector4(value.x, value.y, value.z, value.w));
}

QXQuaternion ENG_CAPI_ComponentBase_GetPropertyQuaternion(uint32_t idLow, uint32_t idHigh,
                                                          const char16_t* name) {
    return GetRecord<Tovra::Component::TypeQuaternion>(
        idLow, idHigh, name, QXQuaternion{0, 0, 0, 0},
        [](const Tovra::Math3D::Quaternion& q) { return ToRecord(q); });
}

int32_t ENG_CAPI_ComponentBase_SetPropertyQuaternion(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                     QXQuaternion value) {
    return SetRecord<Tovra::Component::TypeQuaternion>(
        idLow, idHigh, name, Tovra::Math3D::Quaternion(value.x, value.y, value.z, value.w));
}

QXMatrix ENG_CAPI_ComponentBase_GetPropertyMatrix(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetRecord<Tovra::Component::TypeMatrix>(
        idLow, idHigh, name, IdentityRecord(), [](const Tovra::Math3D::Matrix& m) { return ToRecord(m); });
}

int32_t ENG_CAPI_ComponentBase_SetPropertyMatrix(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                 QXMatrix value) {
    Tovra::Math3D::Matrix stored;
    std::memcpy(stored.m, value.m, sizeof(stored.m));
    return VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* target) {
        if (auto* typed = dynamic_cast<Tovra::Component::TypeMatrix*>(target)) {
            typed->value = stored;
            target->changed.Invoke(target);
        }
        return true;
    });
}

int32_t ENG_CAPI_ComponentBase_GetPropertyInt(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetScalar<Tovra::Component::TypeInt, int32_t>(idLow, idHigh, name, 1);
}

int32_t ENG_CAPI_ComponentBase_SetPropertyInt(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                              int32_t value) {
    return SetScalar<Tovra::Component::TypeInt>(idLow, idHigh, name, 1, value);
}

// No value type of the core has type id 2; one that does keeps its 8 bytes behind GetValuePtr and
// takes a new value as decimal text.
int64_t ENG_CAPI_ComponentBase_GetPropertyInt64(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    int64_t result = 0;
    VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* value) {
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

int32_t ENG_CAPI_ComponentBase_SetPropertyInt64(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                int64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRId64, value);
    return VisitNamedValues(FindLibraryComponent(idLow, idHigh), name, [&](TypeBase* target) {
        if (target->GetTypeId() == kInt64TypeId) {
            target->FromString(text);
            target->changed.Invoke(target);
        }
        return true;
    });
}

float ENG_CAPI_ComponentBase_GetPropertyFloat(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetScalar<Tovra::Component::TypeFloat, float>(idLow, idHigh, name, 3);
}

int32_t ENG_CAPI_ComponentBase_SetPropertyFloat(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                float value) {
    return SetScalar<Tovra::Component::TypeFloat>(idLow, idHigh, name, 3, value);
}

double ENG_CAPI_ComponentBase_GetPropertyDouble(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetScalar<Tovra::Component::TypeDouble, double>(idLow, idHigh, name, 4);
}

int32_t ENG_CAPI_ComponentBase_SetPropertyDouble(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                 double value) {
    return SetScalar<Tovra::Component::TypeDouble>(idLow, idHigh, name, 4, value);
}

uint8_t ENG_CAPI_ComponentBase_GetPropertyBoolean(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    return GetScalar<Tovra::Component::TypeBool, uint8_t>(idLow, idHigh, name, 5);
}

int32_t ENG_CAPI_ComponentBase_SetPropertyBoolean(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                                  uint8_t value) {
    return SetScalar<Tovra::Component::TypeBool>(idLow, idHigh, name, 5, value != 0);
}

void ENG_CAPI_ComponentBase_ApplyAllProperty(uint32_t idLow, uint32_t idHigh) {
    ComponentBase* component = FindLibraryComponent(idLow, idHigh);
    if (component != nullptr) {
        component->OnLoaded();
    }
}

uint8_t ENG_CAPI_ComponentBase_CancelMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    Tovra::Component::MessageDelivery::Instance();
    ComponentBase* component = FindLibraryComponent(idLow, idHigh);
    if (component == nullptr) {
        return 0;
    }
    const String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    return component->CancelMessages(utf8.GetText()) ? 1 : 0;
}

}  // extern "C"
