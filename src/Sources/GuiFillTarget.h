#pragma once
// What the fill tween drives: the fill amount of the object's first basic sprite.
namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiWidget;

// The container's first basic sprite; null when it has none.
EGuiWidget* FindFillSprite(Component::Container* container);
// The sprite's fill amount.
float GetSpriteFillAmount(EGuiWidget* sprite);
// Writes the fill amount directly (no change notification) and marks the sprite's widget dirty.
void SetSpriteFillAmount(EGuiWidget* sprite, float amount);

}  // namespace Gui
}  // namespace Tovra
