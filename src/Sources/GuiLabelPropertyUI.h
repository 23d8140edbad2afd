#pragma once
// The "EGuiLabel" group: a label's text (narrow, UTF-8 here), its spacing in font pixels, its line
// limit (0 = none) and the height in label pixels at which the font's design size is drawn.
#include "Component/PropertyGroup.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"

namespace Tovra {
namespace Gui {

class EGuiLabel;

class EGuiLabelPropertyUI : public Component::PropertyGroup {
public:
    EGuiLabelPropertyUI();
    ~EGuiLabelPropertyUI() override;

    // Hands the text to the label unforced, which changes nothing when it is the label's own.
    bool Apply() override;

    Component::TypeString text;
    Component::TypeInt spacingX;
    Component::TypeInt spacingY;
    Component::TypeInt maxLineCount;
    Component::TypeInt fontSize;
    EGuiLabel* label = nullptr;
};

}  // namespace Gui
}  // namespace Tovra
