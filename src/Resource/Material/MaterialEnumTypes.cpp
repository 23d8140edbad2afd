/*
 * Supplies the names, registration, copying and table lookup of the enumerated material value
 * types, and turns a stored depth function into the device's comparison. Each constructor
 * registers its class through a flag of its own. A name table stays plain constant data until
 * SharedEnumerator is first called; FillOnce then copies it into that class's one enumerator.
 * GetEnumerator falls back to that shared enumerator when a value has none of its own.
 */
#include "Resource/Material/MaterialEnumTypes.h"

#include "Component/TypeEnumerator.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Resource {

namespace {

// Holds a plain literal instead of an interned string, so the tables below need no code at program
// start; FillOnce interns the names when they are first needed.
struct NamedValue {
    const char* name;
    int value;
};

// N is deduced from the array, so a name added to a table is picked up without a separate count.
// The entry count doubles as the "already filled" mark: a table that has entries is returned as it
// is, which keeps repeated calls from adding duplicates.
template <size_t N>
Component::TypeEnumerator* FillOnce(Component::TypeEnumerator& table, const NamedValue (&values)[N]) {
    if (table.GetCount() == 0) {
        for (const NamedValue& entry : values)
            table.Add(BasicType::InternString(entry.name), entry.value);
    }
    return &table;
}

const NamedValue kMinFilter[] = {{"Linear", 0}, {"Nearest", 1}, {"Anisotropic", 2}};
// The number beside a name is the value, not its position: "Anisotropic" stands third but is 6,
// and "LinearMipmapLinear" stands fourth but is 2. MaterialImpl uses 0 to 5 as rows of its filter
// table, so renumbering here would select other filters.
const NamedValue kMagFilter[] = {{"Linear", 0},
                                 {"Nearest", 1},
                                 {"Anisotropic", 6},
                                 {"LinearMipmapLinear", 2},
                                 {"LinearMipmapNearest", 3},
                                 {"NearestMipmapLinear", 4},
                                 {"NearestMipmapNearest", 5}};
const NamedValue kCullMode[] = {{"None", 0}, {"ClockWise", 1}, {"CounterClockWise", 2}};
const NamedValue kAlphaBlending[] = {{"None", 0},       {"AlphaTransparent", 1}, {"ColorTransparent", 2},
                                     {"ColorLight", 3}, {"AlphaLight", 4},       {"AlphaAdd", 5}};
const NamedValue kShadingModel[] = {{"Full", 0}, {"Flat", 1}};
// TypeDepthFunc::ToComparison switches on these same numbers; change the two together.
const NamedValue kDepthFunc[] = {{"Always", 0},    {"Never", 1},   {"Less", 2},     {"Equal", 3},
                                 {"LessEqual", 4}, {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}};
const NamedValue kDepthWriteMask[] = {{"Zero", 0}, {"All", 1}};
const NamedValue kAddressing[] = {{"Wrap", 0}, {"Mirror", 1}, {"Clamp", 2}};

}  // namespace

// Writes out the members of one value class. The flag's name is built from the class name, so each
// class gets its own although all of them share one unnamed namespace. The enumerator is a local
// static, built on the first call and therefore usable whatever the order of static
// initialisation. Clone carries over the value alone; the rest of the copy is as the constructor
// leaves it.
#define VL_MATERIAL_ENUM_BODY(ClassName, table)                                   \
    namespace {                                                                   \
    bool ClassName##Registered = false;                                           \
    }                                                                             \
    ClassName::ClassName() {                                                      \
        RegisterType(kTypeId, &ClassName::Create, ClassName##Registered);         \
    }                                                                             \
    Component::TypeBase* ClassName::Create() {                                    \
        return new ClassName;                                                     \
    }                                                                             \
    Component::TypeEnumerator* ClassName::SharedEnumerator() {                    \
        static Component::TypeEnumerator shared;                                  \
        return FillOnce(shared, table);                                           \
    }                                                                             \
    Component::TypeBase* ClassName::Clone() const {                               \
        ClassName* copy = new ClassName;                                          \
        copy->value = value;                                                      \
        return copy;                                                              \
    }                                                                             \
    Component::TypeEnumerator* ClassName::GetEnumerator() const {                 \
        return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator(); \
    }

VL_MATERIAL_ENUM_BODY(TypeSamplerMinFilter, kMinFilter)
VL_MATERIAL_ENUM_BODY(TypeSamplerMagFilter, kMagFilter)
VL_MATERIAL_ENUM_BODY(TypeCullMode, kCullMode)
VL_MATERIAL_ENUM_BODY(TypeAlphaBlending, kAlphaBlending)
VL_MATERIAL_ENUM_BODY(TypeDepthFunc, kDepthFunc)
VL_MATERIAL_ENUM_BODY(TypeDepthWriteMask, kDepthWriteMask)
VL_MATERIAL_ENUM_BODY(TypeAddressing, kAddressing)

#undef VL_MATERIAL_ENUM_BODY

namespace {
// This class is written out by hand because its constructor also has to clear the context; its
// other members do the same as those of the macro.
bool shadingModelRegistered = false;
}

TypeShadingModel::TypeShadingModel() {
    // A value lives in class default tables that outlast every render context;
    // bound to none, it never reaches a context that is gone.
    context = nullptr;
    RegisterType(kTypeId, &TypeShadingModel::Create, shadingModelRegistered);
}

Component::TypeBase* TypeShadingModel::Create() {
    return new TypeShadingModel;
}

Component::TypeEnumerator* TypeShadingModel::SharedEnumerator() {
    static Component::TypeEnumerator shared;
    return FillOnce(shared, kShadingModel);
}

// The copy goes through the constructor, so it too is bound to no context.
Component::TypeBase* TypeShadingModel::Clone() const {
    TypeShadingModel* copy = new TypeShadingModel;
    copy->value = value;
    return copy;
}

Component::TypeEnumerator* TypeShadingModel::GetEnumerator() const {
    return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator();
}

// Maps case by case instead of casting, so the stored numbers need not match the device
// enumeration's own. MaterialImpl passes the raw value when it builds the depth-stencil state: 4
// gives LessEqual, while 0, 8 and -1 all end in the default.
Gpu::Comparison TypeDepthFunc::ToComparison(int value) {
    switch (value) {
        case 1:
            return Gpu::Comparison::Never;
        case 2:
            return Gpu::Comparison::Less;
        case 3:
            return Gpu::Comparison::Equal;
        case 4:
            return Gpu::Comparison::LessEqual;
        case 5:
            return Gpu::Comparison::Greater;
        case 6:
            return Gpu::Comparison::NotEqual;
        case 7:
            return Gpu::Comparison::GreaterEqual;
        default:
            return Gpu::Comparison::Always;
    }
}

}  // namespace Resource
}  // namespace Tovra
