#pragma once
// The "EGUIPanel" group: the panel's own alpha, its place among the panels, and its clip
// rectangle (centre and size in the panel's space) with its soft edge and clipping mode.
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Gui {

enum ClippingType { ClipNone = 0, ClipTextureMask = 1, ClipSoft = 3, ClipConstrainButDontClip = 4 };

class EGUIPanelPropertyUI : public Component::PropertyGroup {
public:
    EGUIPanelPropertyUI();
    ~EGUIPanelPropertyUI() override;

    Component::TypeFloat panelAlpha;
    Component::TypeInt panelDepth;
    Component::TypeVector2 clipSoftness;
    Component::TypeVector4 clipRange;
    PropClippingType clipType;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

}  // namespace Gui
}  // namespace Tovra
