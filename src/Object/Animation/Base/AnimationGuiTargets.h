#pragma once
// What the texture, colour and opacity layers need of GUI widgets, whose classes live in a
// library above this one: the GUI module installs these functions when it registers. Without
// them no widget is driven.
#include "foundation/Color.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
class TypePath;
}  // namespace Component
namespace Animation {

struct AnimationGuiTargets {
    // The "TextureFile" value of a GUI texture; null for any other component.
    Component::TypePath* (*texturePathOf)(Component::ContainerComponent* target);
    // The widget's colour; false when the component is no widget.
    bool (*getWidgetColor)(Component::ContainerComponent* target, Math3D::Color& color);
    // Stores the colour unforced: an unchanged colour leaves the widget as it is.
    void (*setWidgetColor)(Component::ContainerComponent* target, const Math3D::Color& color);
};

// The functions live as long as the process; null removes them.
void SetAnimationGuiTargets(const AnimationGuiTargets* targets);
const AnimationGuiTargets* GetAnimationGuiTargets();

}  // namespace Animation
}  // namespace Tovra
