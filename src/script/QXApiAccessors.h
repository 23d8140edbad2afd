#pragma once
// The engine side of the declaration lists: one getter and one setter template per value kind, the
// one find-and-downcast helper the methods share, and the record conversions at the boundary.
// QXApiDefineForms.h turns list entries into extern "C" functions built from these.
#include <cstdint>

#include "Component/ComponentBase.h"
#include "Component/LinkableManager.h"
#include "Component/TypeBase.h"
#include "Component/TypeBool.h"
#include "Component/TypeColor.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeQuaternion.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "Geometry/BoundingBox.h"
#include "foundation/InternString.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "script/CheckedComponentCache.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace CApi {

inline uint64_t JoinId(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

// "Script Lookup Errror COMPONENT_CLASSNAME (id) in Engine_<group>_<access><property>".
void LogLookupFailure(uint64_t id, const char* group, const char* access, const char* property);
// "Cannot Access <class>-><short>[*index]-><property>", or the component form of the text kinds.
void LogIndexFailure(const char* className, const char* shortName, int32_t index, const char* property,
                     bool textKind);
// The element form "...-><property>[element] " of a group that was not found, or with the asterisk
// on the element when the element is outside its range.
void LogElementFailure(const char* className, const char* shortName, int32_t index, const char* property,
                       int32_t element, bool elementAtFault, bool textKind);

// The component of the id when it is of that class or derives from it; the methods' one lookup.
template <class Class>
Class* FindAs(uint32_t low, uint32_t high) {
    return dynamic_cast<Class*>(Component::FindComponentById(JoinId(low, high)));
}

// How a method row meets a component the running script call added, told by the row's form in its
// declaration list: a command meets it set up, so that the set-up cannot undo what the command
// started (a sound's Play, a model's paused time); a value row gives or reads a value before the
// set-up, as a loaded component's values come before its post-load step; a question about the
// component's class or place needs nothing of the set-up, so it runs none.
enum class RowStage { Command, Value, Question };

// Sets up the component of the id first when the running script call added it and it still waits.
void SetUpBeforeCommand(uint32_t low, uint32_t high);

// The text a getter or method answers: copied into its own static, never null.
inline const char16_t* TextOut(BasicType::WideString& slot, const char* utf8) {
    slot = BasicType::WideString(utf8 != nullptr ? utf8 : "");
    const char16_t* text = slot.GetText();
    return text != nullptr ? text : u"";
}

inline BasicType::String Utf8(const char16_t* text) {
    return BasicType::MakeUtf8StringFromWide(text);
}

inline QXVector2 ToRecord(const Math3D::Vector2& v) {
    return QXVector2{v.x, v.y};
}
inline QXVector3 ToRecord(const Math3D::Vector3& v) {
    return QXVector3{v.x, v.y, v.z};
}
inline QXVector4 ToRecord(const Math3D::Vector4& v) {
    return QXVector4{v.x, v.y, v.z, v.w};
}
inline QXQuaternion ToRecord(const Math3D::Quaternion& q) {
    return QXQuaternion{q.x, q.y, q.z, q.w};
}
inline QXColor ToRecord(const Math3D::Color& c) {
    return QXColor{c.r, c.g, c.b, c.a};
}
QXMatrix ToRecord(const Math3D::Matrix& m);
QXBoundingBox ToRecord(const Geometry::BoundingBox& box);

inline Math3D::Vector3 FromRecord(const QXVector3& v) {
    return Math3D::Vector3(v.x, v.y, v.z);
}
inline Math3D::Vector4 FromRecord(const QXVector4& v) {
    return Math3D::Vector4(v.x, v.y, v.z, v.w);
}
inline Math3D::Quaternion FromRecord(const QXQuaternion& q) {
    return Math3D::Quaternion(q.x, q.y, q.z, q.w);
}

QXMatrix IdentityRecord();
// Min and max zero, no matrix, both matrices the identity.
QXBoundingBox ZeroBoxRecord();
// Min FLT_MAX and max -FLT_MAX on each axis, no matrix, both matrices the identity.
QXBoundingBox EmptyBoxRecord();

// Value kinds: the value type the property must have, the boundary form, the failure value.
struct KindInt {
    using Value = Component::TypeInt;
    using Result = int32_t;
    using Input = int32_t;
    static constexpr bool kText = false;
    static Result Fail() { return 0; }
    static Result Read(const Value& v) { return v.value; }
    static void Write(Value& v, Input in) { v.value = in; }
};
struct KindBool {
    using Value = Component::TypeBool;
    using Result = int32_t;
    using Input = int32_t;
    static constexpr bool kText = false;
    static Result Fail() { return 0; }
    static Result Read(const Value& v) { return v.value ? 1 : 0; }
    static void Write(Value& v, Input in) { v.value = in != 0; }
};
struct KindFloat {
    using Value = Component::TypeFloat;
    using Result = float;
    using Input = float;
    static constexpr bool kText = false;
    static Result Fail() { return 0.0f; }
    static Result Read(const Value& v) { return v.value; }
    static void Write(Value& v, Input in) { v.value = in; }
};
struct KindVector2 {
    using Value = Component::TypeVector2;
    using Result = QXVector2;
    using Input = QXVector2;
    static constexpr bool kText = false;
    static Result Fail() { return Result{0, 0}; }
    static Result Read(const Value& v) { return ToRecord(v.value); }
    static void Write(Value& v, Input in) { v.value = Math3D::Vector2(in.x, in.y); }
};
struct KindVector3 {
    using Value = Component::TypeVector3;
    using Result = QXVector3;
    using Input = QXVector3;
    static constexpr bool kText = false;
    static Result Fail() { return Result{0, 0, 0}; }
    static Result Read(const Value& v) { return ToRecord(v.value); }
    static void Write(Value& v, Input in) { v.value = FromRecord(in); }
};
struct KindVector4 {
    using Value = Component::TypeVector4;
    using Result = QXVector4;
    using Input = QXVector4;
    static constexpr bool kText = false;
    static Result Fail() { return Result{0, 0, 0, 0}; }
    static Result Read(const Value& v) { return ToRecord(v.value); }
    static void Write(Value& v, Input in) { v.value = FromRecord(in); }
};
struct KindQuaternion {
    using Value = Component::TypeQuaternion;
    using Result = QXQuaternion;
    using Input = QXQuaternion;
    static constexpr bool kText = false;
    static Result Fail() { return Result{0, 0, 0, 1}; }
    static Result Read(const Value& v) { return ToRecord(v.value); }
    static void Write(Value& v, Input in) { v.value = FromRecord(in); }
};
struct KindColor {
    using Value = Component::TypeColor;
    using Result = QXColor;
    using Input = QXColor;
    static constexpr bool kText = false;
    static Result Fail() { return Result{0, 0, 0, 1}; }
    static Result Read(const Value& v) { return ToRecord(v.value); }
    static void Write(Value& v, Input in) { v.value = Math3D::Color(in.r, in.g, in.b, in.a); }
};
// The wide string crosses unchanged.
struct KindWideText {
    using Value = Component::TypeWideString;
    using Result = const char16_t*;
    using Input = const char16_t*;
    static constexpr bool kText = true;
    static void ReadText(Value& v, BasicType::WideString& out) { out = v.value; }
    static void Write(Value& v, Input in) { v.value.AssignWide(in); }
};
// Every other type crosses in its text form.
struct KindText {
    using Value = Component::TypeBase;
    using Result = const char16_t*;
    using Input = const char16_t*;
    static constexpr bool kText = true;
    static void ReadText(Value& v, BasicType::WideString& out) {
        BasicType::String utf8;
        v.ToString(utf8);
        out = BasicType::WideString(utf8.GetText() != nullptr ? utf8.GetText() : "");
    }
    static void Write(Value& v, Input in) { v.FromString(Utf8(in).GetText()); }
};

// The value object an accessor works on, or null after the failure line. Accessor is the entry's
// own description: Owner (the class), ClassName, GroupName, ShortName, PropertyName, IndexCount (0:
// no index check), ElementCount (0: no element) and Reach (the value of the component at a 0-based
// slot and element). Only getters of text kinds use the component form of the "Cannot Access" lines.
template <class Kind, class Accessor>
typename Kind::Value* ReachValue(uint32_t low, uint32_t high, int32_t index, int32_t element,
                                 const char* access) {
    static CheckedComponentCache checked;
    const uint64_t id = JoinId(low, high);
    Component::ComponentBase* component = checked.Find(id);
    if (component == nullptr) {
        static const BasicType::InternString className(Accessor::ClassName());
        component = Component::FindComponentById(id);
        if (component == nullptr || !component->IsKindOf(className)) {
            LogLookupFailure(id, Accessor::GroupName(), access, Accessor::PropertyName());
            return nullptr;
        }
        checked.Keep(id, component);
    }
    const bool textForm = Kind::kText && access[0] == 'G';
    if (Accessor::IndexCount() > 0 && (index < 1 || index > Accessor::IndexCount())) {
        LogIndexFailure(Accessor::ClassName(), Accessor::ShortName(), index, Accessor::PropertyName(),
                        textForm);
        return nullptr;
    }
    auto* owner = static_cast<typename Accessor::Owner*>(component);
    // A looked-up group's index is only printed: any int, never a slot.
    const int slot = Accessor::IndexCount() > 0 ? index - 1 : 0;
    if constexpr (Accessor::ElementCount() > 0) {
        // The group first (its first element stands for it), then the element.
        if (Accessor::Reach(owner, slot, 0) == nullptr) {
            LogElementFailure(Accessor::ClassName(), Accessor::ShortName(), index, Accessor::PropertyName(),
                              element, false, textForm);
            return nullptr;
        }
        if (element < 1 || element > Accessor::ElementCount()) {
            LogElementFailure(Accessor::ClassName(), Accessor::ShortName(), index, Accessor::PropertyName(),
                              element, true, textForm);
            return nullptr;
        }
    }
    typename Kind::Value* value =
        Accessor::Reach(owner, slot, Accessor::ElementCount() > 0 ? element - 1 : 0);
    if (value == nullptr) {
        LogIndexFailure(Accessor::ClassName(), Accessor::ShortName(), index, Accessor::PropertyName(),
                        textForm);
    }
    return value;
}

template <class Kind, class Accessor>
typename Kind::Result GetValue(uint32_t low, uint32_t high, int32_t index, int32_t element = 1) {
    typename Kind::Value* value = ReachValue<Kind, Accessor>(low, high, index, element, "Get");
    if constexpr (Kind::kText) {
        // Valid until this getter runs again.
        static BasicType::WideString text;
        if (value != nullptr) {
            Kind::ReadText(*value, text);
        } else {
            text.Clear();
        }
        const char16_t* out = text.GetText();
        return out != nullptr ? out : u"";
    } else {
        return value != nullptr ? Kind::Read(*value) : Kind::Fail();
    }
}

// Stores and tells the change list, also for an equal value; nothing is checked or clamped.
template <class Kind, class Accessor>
void SetValue(uint32_t low, uint32_t high, int32_t index, int32_t element, typename Kind::Input in) {
    typename Kind::Value* value = ReachValue<Kind, Accessor>(low, high, index, element, "Set");
    if (value == nullptr) {
        return;
    }
    Kind::Write(*value, in);
    value->changed.Invoke(value);
}

template <class Kind, class Accessor>
void SetValue(uint32_t low, uint32_t high, int32_t index, typename Kind::Input in) {
    SetValue<Kind, Accessor>(low, high, index, 1, in);
}

}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
