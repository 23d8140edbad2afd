#include "Sources/GuiFillTarget.h"

#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

EGuiWidget* FindFillSprite(Component::Container*) {
    return nullptr;
}

float GetSpriteFillAmount(EGuiWidget*) {
    return 0.0f;
}

void SetSpriteFillAmount(EGuiWidget* sprite, float) {
    if (sprite != nullptr) {
        sprite->dirty = true;
    }
}

}  // namespace Gui
}  // namespace Tovra
