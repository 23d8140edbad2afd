#pragma once
// The GUI's enumerated settings: integer value types whose enumerator names their items. The
// stored value is the plain integer (anything outside the list is kept); a clone is a plain
// TypeInt. A type is creatable by id once its first object was constructed.
#include "Component/TypeInt.h"

namespace Tovra {
namespace Gui {

#define VL_GUI_ENUM_TYPE(Name, id, ...)                                                 \
    class Name : public Component::TypeInt {                                            \
    public:                                                                             \
        static constexpr int kTypeId = id;                                              \
        Name();                                                                         \
        static Component::TypeBase* Create();                                           \
        /* Filled with the items the first time it is found empty; lives until exit. */ \
        static Component::TypeEnumerator* SharedEnumerator();                           \
        Component::TypeEnumerator* GetEnumerator() const override;                      \
    };
#include "Sources/GuiEnumTypeList.inc"
#undef VL_GUI_ENUM_TYPE

}  // namespace Gui
}  // namespace Tovra
