#pragma once
// The "EGuiWidget" group: a widget's size in whole units, its depth within the panel, its colour
// (whose alpha is the widget's own) and the rule that ties height and width together. The pivot
// rides along as a plain value: every widget is placed about its centre.
#include <cstdint>

#include "Component/PropertyGroup.h"
#include "Component/TypeColor.h"
#include "Component/TypeInt.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Gui {

enum AspectRatioSource { AspectFree = 0, AspectBasedOnWidth = 1, AspectBasedOnHeight = 2 };

class EGuiWidgetPropertyUI : public Component::PropertyGroup {
public:
    EGuiWidgetPropertyUI();
    ~EGuiWidgetPropertyUI() override;

    Component::TypeInt width;
    Component::TypeInt height;
    Component::TypeInt depth;
    Component::TypeColor colors;
    PropEnumAspectRatioSource aspectSource;
    // Set through EGuiWidget::SetPivot, which tells whatever keeps the widget's corners.
    int16_t pivot = 4;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

}  // namespace Gui
}  // namespace Tovra
