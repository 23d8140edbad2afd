#pragma once
// The "EGuiBasicSprite" group: how an image widget builds its quads (plain, nine-slice, tiles or
// a partial fill), its flip, and the share, direction and sense of a partial fill.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeFloat.h"
#include "Sources/GuiEnumTypes.h"

namespace Tovra {
namespace Gui {

enum SpriteType { SpriteSimple = 0, SpriteSlice = 1, SpriteTiled = 2, SpriteFilled = 3, SpriteAdvanced = 4 };
enum FlipType { FlipNothing = 0, FlipHorizontally = 1, FlipVertically = 2, FlipBoth = 3 };
enum FillDirection {
    FillHorizontal = 0,
    FillVertical = 1,
    FillRadial90 = 2,
    FillRadial180 = 3,
    FillRadial360 = 4,
};

class EGuiBasicSpriteProperty : public Component::PropertyGroup {
public:
    EGuiBasicSpriteProperty();
    ~EGuiBasicSpriteProperty() override;

    Component::TypeFloat fillAmount;
    Component::TypeBool invert;
    PropEnumSpriteType spriteType;
    PropEnumFlipType flip;
    PropEnumFillDirection fillDirection;
};

}  // namespace Gui
}  // namespace Tovra
