#include "Sources/GuiBasicSpritePropertyUI.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault basicSpriteDefaults;

}  // namespace

EGuiBasicSpriteProperty::EGuiBasicSpriteProperty() {
    static const BasicType::InternString groupName("EGuiBasicSprite");
    name = groupName;
    fillAmount.value = 1.0f;
    invert.value = false;
    spriteType.value = SpriteSimple;
    flip.value = FlipNothing;
    fillDirection.value = FillVertical;
    // Built here rather than declared: the fill share carries a hint.
    using Component::Property;
    AddProperty(new Property("FillAmount", "Degree", "", &fillAmount, 0, 0, ""));
    AddProperty(new Property("Invert", "", "", &invert, 0, 0, ""));
    AddProperty(new Property("SpriteType", "", "", &spriteType, 0, 0, ""));
    AddProperty(new Property("Flip", "", "", &flip, 0, 0, ""));
    AddProperty(new Property("FillDirection", "", "", &fillDirection, 0, 0, ""));
    if (basicSpriteDefaults.IsEmpty()) {
        BuildDefaults(basicSpriteDefaults);
    }
    defaults = &basicSpriteDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiBasicSpriteProperty::~EGuiBasicSpriteProperty() {
    RemoveAllProperties();
}

}  // namespace Gui
}  // namespace Tovra
