#pragma once
// The "EGuiRect" group: when a rectangle applies its anchors, the four absolute edge offsets and
// the container it is anchored to, plus the anchor link that only an assignment of that value sets.
#include "Component/Linkable.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeComponent.h"
#include "Component/TypeInt.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Gui {

enum AnchorUpdate { AnchorUpdateOnEnable = 0, AnchorUpdateOnUpdate = 1, AnchorUpdateOnStart = 2 };

class EGuiRectPropertyUI : public Component::PropertyGroup {
public:
    EGuiRectPropertyUI();
    ~EGuiRectPropertyUI() override;

    PropEnumAnchorUpdate updateAnchors;
    Component::TypeInt leftAnchorAbsolute;
    Component::TypeInt rightAnchorAbsolute;
    Component::TypeInt downAnchorAbsolute;
    Component::TypeInt upAnchorAbsolute;
    Component::TypeComponent<Component::ComponentBase> anchorTargetObject;
    // Run-time state, never saved: a loaded rectangle has no target until the value is assigned.
    Component::Link<Component::ComponentBase> anchorLink;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

}  // namespace Gui
}  // namespace Tovra
