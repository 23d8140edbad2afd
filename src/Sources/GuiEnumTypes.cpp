/*
 * Gives each enumerated GUI type in the included list its constructor, factory and name table by
 * expanding one macro per entry. Constructing an object registers the type's id with its factory,
 * while the table is filled only when an enumerator is first asked for. An enumerator set on the
 * object itself takes precedence over the shared one.
 */
#include "Sources/GuiEnumTypes.h"

#include "Component/TypeEnumerator.h"

namespace Tovra {
namespace Gui {

namespace {

// Initialised from the macro's trailing arguments, so the order of the two members must match the
// entries in the list.
struct GuiEnumItem {
    const char* name;
    int value;
};

// The array's length is deduced, so a list can grow without a count to update, but it needs at
// least one item.
template <size_t N>
void FillEnumerator(Component::TypeEnumerator& table, const GuiEnumItem (&items)[N]) {
    // SharedEnumerator calls this every time; without the test each call would add the items
    // again.
    if (table.GetCount() != 0) {
        return;
    }
    for (const GuiEnumItem& item : items) {
        table.Add(BasicType::InternString(item.name), item.value);
    }
}

}  // namespace

// Each type: its registration flag (cleared by the first construction's registration), factory,
// shared enumerator and enumerator choice.
#define VL_GUI_ENUM_TYPE(Name, id, ...)                                           \
    namespace {                                                                   \
    bool Name##Registered = false;                                                \
    }                                                                             \
    Name::Name() {                                                                \
        RegisterType(kTypeId, &Name::Create, Name##Registered);                   \
    }                                                                             \
    Component::TypeBase* Name::Create() {                                         \
        return new Name;                                                          \
    }                                                                             \
    Component::TypeEnumerator* Name::SharedEnumerator() {                         \
        static Component::TypeEnumerator table;                                   \
        static const GuiEnumItem items[] = {__VA_ARGS__};                         \
        FillEnumerator(table, items);                                             \
        return &table;                                                            \
    }                                                                             \
    Component::TypeEnumerator* Name::GetEnumerator() const {                      \
        return OwnEnumerator() != nullptr ? OwnEnumerator() : SharedEnumerator(); \
    }
#include "Sources/GuiEnumTypeList.inc"
#undef VL_GUI_ENUM_TYPE

}  // namespace Gui
}  // namespace Tovra
