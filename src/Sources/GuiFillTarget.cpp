#include "Sources/GuiFillTarget.h"

#include "Sources/GuiBasicSprite.h"
#include "Sources/GuiComponents.h"

namespace Tovra {
namespace Gui {

EGuiWidget* FindFillSprite(Component::Container* container) {
    return GetComponent<EGuiBasicSprite>(container);
}

float GetSpriteFillAmount(EGuiWidget* sprite) {
    return static_cast<EGuiBasicSprite*>(sprite)->GetSpriteGroup().fillAmount.value;
}

void SetSpriteFillAmount(EGuiWidget* sprite, float amount) {
    // Written past the change list: the tween owns the value while it runs.
    static_cast<EGuiBasicSprite*>(sprite)->GetSpriteGroup().fillAmount.value = amount;
    sprite->dirty = true;
}

}  // namespace Gui
}  // namespace Tovra
