// Class name, kind test and factory of every tween, from the one list of tweens.
#include "Scene/DrawableComponent.h"
#include "Sources/GuiTweens.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

// Expands once for each tween the include below names, so the macro has to be defined before that
// include and is dropped right after it. The class and its EngineNames entry must be spelled
// alike, because the one argument serves as both. Both kind tests accept the tween's own name,
// EGuiBaseObject and RigidMesh, then pass any other name on to DrawableComponent; a change to one
// test belongs in the other too. The member form calls DrawableComponent::IsKindOf with its class
// spelled out, which bypasses virtual dispatch and so cannot come back to this override. Create
// keeps no pointer to the object it returns.
#define VL_GUI_TWEEN(Class)                                                                               \
    BasicType::InternString Class::ClassName() {                                                          \
        return EngineNames::Class;                                                                        \
    }                                                                                                     \
    bool Class::IsKindOfClass(BasicType::InternString className) {                                        \
        return className == EngineNames::Class || className == EngineNames::EGuiBaseObject ||             \
               className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className); \
    }                                                                                                     \
    bool Class::IsKindOf(BasicType::InternString className) const {                                       \
        return className == EngineNames::Class || className == EngineNames::EGuiBaseObject ||             \
               className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);      \
    }                                                                                                     \
    BasicType::InternString Class::GetClassName() const {                                                 \
        return EngineNames::Class;                                                                        \
    }                                                                                                     \
    Component::ComponentBase* Class::Create() {                                                           \
        return new Class;                                                                                 \
    }
#include "Sources/GuiTweenList.inc"
#undef VL_GUI_TWEEN

}  // namespace Gui
}  // namespace Tovra
