/*
 * Adapts GUI widgets to the animation layers through a table of three functions. Each takes a
 * plain component and casts it to the widget type it needs, so a component of another type yields
 * null, false or no change.
 */
#include "Sources/GuiAnimationTargets.h"

#include "Object/Animation/Base/AnimationGuiTargets.h"
#include "Sources/GuiTexture.h"

namespace Tovra {
namespace Gui {

namespace {

Component::TypePath* GuiTexturePathOf(Component::ContainerComponent* target) {
    auto* texture = dynamic_cast<EGuiTexture*>(target);
    // Points at the texture's own path rather than a copy, so it must not be used after the
    // texture is gone.
    return texture != nullptr ? &texture->GetTextureGroup().textureFile : nullptr;
}

bool GetAnimatedWidgetColor(Component::ContainerComponent* target, Math3D::Color& color) {
    auto* widget = dynamic_cast<EGuiWidget*>(target);
    if (widget == nullptr) {
        return false;
    }
    color = widget->GetColor();
    return true;
}

void SetAnimatedWidgetColor(Component::ContainerComponent* target, const Math3D::Color& color) {
    if (auto* widget = dynamic_cast<EGuiWidget*>(target)) {
        widget->SetColor(color, false);
    }
}

// Filled by position, so the order must follow the struct's members. Only its address is handed
// over, which static storage keeps valid.
const Animation::AnimationGuiTargets kGuiAnimationTargets = {&GuiTexturePathOf, &GetAnimatedWidgetColor,
                                                             &SetAnimatedWidgetColor};

}  // namespace

void InstallGuiAnimationTargets() {
    Animation::SetAnimationGuiTargets(&kGuiAnimationTargets);
}

}  // namespace Gui
}  // namespace Tovra
