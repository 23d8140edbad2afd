/*
 * Adds images, clicks and script events to the state handling of the button colour base. A state
 * change runs the base first, which initialises the targets and starts the colour tween, and then
 * shows that state's image if the target is a texture and not a sprite. Whether the button is
 * enabled depends on its own flag and on the object's collider, and pointer handling asks for this
 * before acting. A click runs the delegates while a file-wide pointer names the button, then sends
 * the script event.
 */
#include "Sources/GuiButton.h"

#include <string>

#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiScriptEvent.h"
#include "Sources/GuiSprite.h"
#include "Sources/GuiTexture.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

Component::PropertyDefault buttonGroupDefaults;
// Non-null only while click delegates run. It blocks nested clicks on every button, not just on
// this one.
EGuiButton* currentButton = nullptr;

// The text a texture is given for an image: empty when the path names no file.
std::string ButtonImageText(const FileIO::Path& path) {
    if (path.GetRelative().GetLength() == 0) {
        return std::string();
    }
    const BasicType::String full = path.GetFullPath();
    return full.GetText() != nullptr ? full.GetText() : "";
}

}  // namespace

EGuiButtonPropertyUI::EGuiButtonPropertyUI() {
    static const InternString groupName("EGUIButton");
    name = groupName;
    tweenHoverType.value = 0;
    tweenClickType.value = 0;
    using Component::Property;
    AddProperty(new Property("Hover", "", "", &hover, 0, 0, ""));
    AddProperty(new Property("Pressed", "", "", &pressed, 0, 0, ""));
    AddProperty(new Property("Disabled", "", "", &disabled, 0, 0, ""));
    AddProperty(new Property("Normal", "", "", &normal, 0, 0, ""));
    AddProperty(new Property("TweenHoverType", "", "", &tweenHoverType, 0, 0, ""));
    AddProperty(new Property("TweenClickType", "", "", &tweenClickType, 0, 0, ""));
    // The first group built fills the shared defaults from its own fresh values; later groups only
    // point to them, so the values must be set before this.
    if (buttonGroupDefaults.IsEmpty()) {
        BuildDefaults(buttonGroupDefaults);
    }
    defaults = &buttonGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiButtonPropertyUI::~EGuiButtonPropertyUI() {
    RemoveAllProperties();
}

// The order of this array fixes which handle belongs to which image. A handle loads only when it
// has no key or its key differs from the property's path, so applying again with unchanged paths
// loads nothing.
bool EGuiButtonPropertyUI::Apply() {
    const Resource::TypeTexture* images[4] = {&normal, &hover, &pressed, &disabled};
    for (int i = 0; i < 4; ++i) {
        const FileIO::Path* loaded = handles[i].GetKey();
        if (loaded == nullptr || !loaded->Compare(images[i]->value)) {
            handles[i].Load(images[i]->value);
        }
    }
    return true;
}

EGuiButton::EGuiButton() {
    AddPropertyGroup(&buttonGroup);
    // Only the normal image has a change handler; a new hover, pressed or disabled image is picked
    // up the next time SetState shows that state.
    buttonGroup.normal.changed.Add(this, &OnNormalChanged);
}

EGuiButton::~EGuiButton() {
    buttonGroup.normal.changed.Remove(this);
    // A delegate may destroy its own button during the click; clearing the pointer keeps
    // GetCurrentButton from returning a dead object.
    if (currentButton == this) {
        currentButton = nullptr;
    }
}

InternString EGuiButton::ClassName() {
    return EngineNames::EGuiButton;
}

bool EGuiButton::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiButton || className == EGuiButtonColor::ClassName() ||
           className == EngineNames::EGuiBaseObject || className == EngineNames::RigidMesh ||
           Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiButton::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiButton || EGuiButtonColor::IsKindOf(className);
}

InternString EGuiButton::GetClassName() const {
    return EngineNames::EGuiButton;
}

Component::ComponentBase* EGuiButton::Create() {
    return new EGuiButton;
}

EGuiButton* EGuiButton::GetCurrentButton() {
    return currentButton;
}

bool EGuiButton::IsEnabled() {
    if (!containerGroup.enabled.value) {
        return false;
    }
    // With the own flag on, the collider decides; a button without one counts as enabled.
    if (EGuiCollider* collider = OwnCollider()) {
        return collider->IsEnabled();
    }
    return true;
}

EGuiCollider* EGuiButton::OwnCollider() {
    // Asked every frame: looked up again only when the object or the tree's structure changed.
    const uint64_t now = Component::Container::StructureRevision();
    // The known flag lets a null result be cached as well, so an object without a collider is not
    // searched again on each call.
    if (!colliderKnown || colliderOwner != owner || colliderRevision != now) {
        collider = GetComponent<EGuiCollider>(owner);
        colliderOwner = owner;
        colliderRevision = now;
        colliderKnown = true;
    }
    return collider;
}

void EGuiButton::SetEnabled(bool enabled) {
    if (enabled == IsEnabled()) {
        return;
    }
    EGuiCollider* own = OwnCollider();
    // Without a collider there is nothing to switch, so the call has no effect; the own flag is
    // left alone.
    if (own == nullptr) {
        return;
    }
    own->SetEnabled(enabled);
    // The list includes this button. The buttons below only take on the state's look here; their
    // own colliders are not switched.
    for (EGuiButton* button : CollectButtons()) {
        button->SetState(enabled ? Normal : Disabled, false);
    }
}

std::vector<EGuiButton*> EGuiButton::CollectButtons() {
    std::vector<EGuiButton*> buttons;
    GetComponentsInChildren<EGuiButton>(owner, buttons);
    return buttons;
}

void EGuiButton::Init() {
    // The base must run first, since it fills targetWidget, which the casts below sort into a
    // sprite or a texture target.
    EGuiButtonColor::Init();
    EGuiWidget* widget = targetWidget.Get();
    spriteTarget.Set(dynamic_cast<EGuiSprite*>(widget));
    EGuiTexture* texture = dynamic_cast<EGuiTexture*>(widget);
    textureTarget.Set(texture);
    if (texture != nullptr) {
        // Taken without notification: the texture already shows it.
        buttonGroup.normal.value = texture->GetTextureGroup().textureFile.value;
    }
}

const Resource::TypeTexture& EGuiButton::StateImage(int16_t ofState) const {
    switch (ofState) {
        case Hover:
            return buttonGroup.hover;
        case Pressed:
            return buttonGroup.pressed;
        case Disabled:
            return buttonGroup.disabled;
        default:
            return buttonGroup.normal;
    }
}

// The base ignores a repeated state, but the image is shown again on each call. The base call
// comes first because it may run Init, which sets the two targets tested next.
void EGuiButton::SetState(int16_t newState, bool instant) {
    EGuiButtonColor::SetState(newState, instant);
    if (spriteTarget.Get() == nullptr && textureTarget.Get() != nullptr) {
        ShowImage(StateImage(newState));
        // Must follow ShowImage: it reads the key of the texture that the target shows at that
        // moment.
        HoldShownImage(newState);
    }
}

void EGuiButton::HoldShownImage(int16_t ofState) {
    EGuiTexture* texture = textureTarget.Get();
    // The state is used as an index into four handles, so values outside 0 to 3 are turned away.
    if (texture == nullptr || ofState < 0 || ofState >= 4) {
        return;
    }
    const FileIO::Path* shown = texture->GetTextureGroup().handle.GetKey();
    Resource::ResourceTexture& held = shownImages[ofState];
    if (shown == nullptr) {
        held.Release();
    } else if (held.GetKey() == nullptr || !held.GetKey()->Compare(*shown)) {
        held.Load(*shown);
    }
}

void EGuiButton::ShowImage(const Resource::TypeTexture& image) {
    EGuiTexture* texture = textureTarget.Get();
    if (texture == nullptr) {
        return;
    }
    texture->SetTexturePath(ButtonImageText(image.value).c_str());
    if (pixelSnap) {
        texture->SnapToPixels();
    }
}

bool EGuiButton::OnNormalChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiButton*>(context);
    self->ShowImage(self->buttonGroup.normal);
    return true;
}

void EGuiButton::SetNormalImage(const FileIO::Path& path) {
    // Init copies the texture's current file into the normal image. Run later, it would overwrite
    // the path set here, so it has to happen first.
    EnsureInit();
    buttonGroup.normal.value = path;
    ShowImage(buttonGroup.normal);
}

// Replaces the base version without calling it. A button whose collider is off goes straight to
// the disabled look with no tween; otherwise the hover state is worked out again, but only once
// initialised.
void EGuiButton::OnEnable() {
    if (!IsEnabled()) {
        SetState(Disabled, true);
    } else if (initialised) {
        OnHover(owner != nullptr && EGuiCamera::GetHovered() == owner);
    }
}

void EGuiButton::OnClick() {
    if (currentButton != nullptr || !IsEnabled()) {
        return;
    }
    const int touchId = EventState().currentTouchId;
    // Touches with id -2 or -3 run no delegates and send no script event.
    if (touchId == -2 || touchId == -3) {
        return;
    }
    // A delegate may destroy the button: the script event is sent only while it lives.
    const WatchedPtr<EGuiBaseObject> self(this);
    currentButton = this;
    ExecuteDelegates(clickDelegates);
    // Cleared before the script event, so a handler reached from it can click a button again. This
    // is a file-wide variable, so the line is valid even if the delegates destroyed this button.
    currentButton = nullptr;
    if (self != nullptr) {
        SendScriptEvent(this, "OnClick", 0, Math3D::Vector4(0, 0, 0, 0), Math3D::Vector4(0, 0, 0, 0));
    }
}

void EGuiButton::PointerOver() {
    EGuiMouseOrTouch* touch = EventState().currentTouch;
    // The pressed look returns only for the touch that went down on this object, unless
    // dragHighlight lets other drags show it too. The script event below is sent in either case,
    // even when the button is disabled.
    if (IsEnabled() &&
        (dragHighlight || (touch != nullptr && owner != nullptr && touch->pressedObject.Get() == owner))) {
        EGuiButtonColor::PointerOver();
    }
    SendScriptEvent(this, "OnOver", 0, Math3D::Vector4(0, 0, 0, 0), Math3D::Vector4(0, 0, 0, 0));
}

void EGuiButton::PointerOut() {
    EGuiMouseOrTouch* touch = EventState().currentTouch;
    // Uses the same condition as PointerOver, so a touch that could not set the pressed look does
    // not reset the state on leaving.
    if (IsEnabled() &&
        (dragHighlight || (touch != nullptr && owner != nullptr && touch->pressedObject.Get() == owner))) {
        EGuiButtonColor::PointerOut();
    }
    SendScriptEvent(this, "OnOut", 0, Math3D::Vector4(0, 0, 0, 0), Math3D::Vector4(0, 0, 0, 0));
}

}  // namespace Gui
}  // namespace Tovra
