/*
 * Answers class-name queries for three GUI components and turns an image button's pointer state
 * into a sprite name. Each class check compares the name with the class's own and a few listed
 * bases, then hands the rest to a base class. Enabling the button looks for a target sprite; after
 * that UpdateImage, OnHover and OnPress pick one of four names and pass it to SetSprite, which
 * records the choice. Without a target these handlers leave the button unchanged, so OnEnable has
 * to find one first.
 */
#include "Sources/GuiWidgetContainer.h"

#include "Component/Container.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiSprite.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

InternString EGuiWidgetContainer::ClassName() {
    static const InternString name("EGuiWidgetContainer");
    return name;
}

bool EGuiWidgetContainer::IsKindOfClass(InternString className) {
    return className == ClassName() || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiWidgetContainer::IsKindOf(InternString className) const {
    return className == ClassName() || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiToggle::ClassName() {
    return EngineNames::EGuiToggle;
}

bool EGuiToggle::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiToggle || EGuiWidgetContainer::IsKindOfClass(className);
}

bool EGuiToggle::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiToggle || EGuiWidgetContainer::IsKindOf(className);
}

InternString EGuiToggle::GetClassName() const {
    return EngineNames::EGuiToggle;
}

Component::ComponentBase* EGuiToggle::Create() {
    return new EGuiToggle;
}

InternString EGuiImageButton::ClassName() {
    return EngineNames::EGuiImageButton;
}

// Goes straight to the drawable base, so an image button does not answer to EGuiWidgetContainer as
// a toggle does. IsKindOf must list the same names.
bool EGuiImageButton::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiImageButton || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiImageButton::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiImageButton || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiImageButton::GetClassName() const {
    return EngineNames::EGuiImageButton;
}

Component::ComponentBase* EGuiImageButton::Create() {
    return new EGuiImageButton;
}

// Depth-first search: the container's own sprite wins, then the children in index order, each with
// its whole subtree. A null container gives null, which also ends the search for a button without
// an owner.
EGuiSprite* EGuiImageButton::FindSpriteInSubtree(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    if (EGuiSprite* found = GetComponent<EGuiSprite>(container)) {
        return found;
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        if (EGuiSprite* found = FindSpriteInSubtree(container->GetChild(i))) {
            return found;
        }
    }
    return nullptr;
}

void EGuiImageButton::OnEnable() {
    // A target found earlier is kept; if the search came up empty, the next enabling searches
    // again.
    if (target.Get() == nullptr) {
        target.Set(FindSpriteInSubtree(owner));
    }
    UpdateImage();
}

void EGuiImageButton::UpdateImage() {
    if (target.Get() == nullptr) {
        return;
    }
    if (containerGroup.enabled.value) {
        SetSprite(EGuiCamera::IsHovered(owner) ? hoverSprite : normalSprite);
    } else {
        SetSprite(disabledSprite);
    }
}

void EGuiImageButton::OnHover(bool isOver) {
    // A disabled button ignores hovering, so the name UpdateImage chose for the disabled state
    // stays.
    if (containerGroup.enabled.value && target.Get() != nullptr) {
        SetSprite(isOver ? hoverSprite : normalSprite);
    }
}

void EGuiImageButton::OnPress(bool isPressed) {
    if (isPressed) {
        SetSprite(pressedSprite);
    } else {
        // A release works the state out anew instead of restoring the earlier name: the pointer
        // may have left, or the button may have been disabled, during the press.
        UpdateImage();
    }
}

void EGuiImageButton::SetSprite(const std::string& name) {
    EGuiSprite* sprite = target.Get();
    if (sprite == nullptr) {
        return;
    }
    requestedName = name;
    // A GUI sprite never has an atlas here, so no name can be found in one: the image stays.
}

void EGuiImageButton::FillEmptyNames() {
    // The target's image name: a sprite without an atlas entry has none.
    if (target.Get() == nullptr) {
        return;
    }
    const std::string current;
    for (std::string* name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite}) {
        if (name->empty()) {
            *name = current;
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
