/*
 * Gives a target widget a colour for each pointer state and tweens between them. Pointer events
 * choose a state, SetState drops repeats, and ApplyState starts the tween on the target container.
 * Initialisation happens once, on first need, and reads the widget's colour as the normal one, so
 * it has to come before the first tween. Disabling puts that colour back at once, and enabling
 * works out the state again from the current touch and the hovered object.
 */
#include "Sources/GuiButtonColor.h"

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiTweens.h"
#include "Sources/GuiWidget.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Color;

namespace {

Component::PropertyDefault buttonColorGroupDefaults;

}  // namespace

EGuiButtonColorPropertyUI::EGuiButtonColorPropertyUI() {
    static const InternString groupName("EGUIButtonColor");
    name = groupName;
    disabledColor.value = Color(0.0f, 0.0f, 0.0f, 0.0f);
    pressed.value = Color(1.0f, 1.0f, 1.0f, 1.0f);
    hover.value = Color(1.0f, 1.0f, 1.0f, 1.0f);
    duration.value = 2.0f;
    using Component::Property;
    AddProperty(new Property("DisabledColor", "", "", &disabledColor, 0, 0, ""));
    AddProperty(new Property("Pressed", "", "", &pressed, 0, 0, ""));
    AddProperty(new Property("Hover", "", "", &hover, 0, 0, ""));
    AddProperty(new Property("Duration", "", "", &duration, 0, 0, ""));
    // Shared by all groups of this kind; the first one built records its starting values as the
    // defaults.
    if (buttonColorGroupDefaults.IsEmpty()) {
        BuildDefaults(buttonColorGroupDefaults);
    }
    defaults = &buttonColorGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiButtonColorPropertyUI::~EGuiButtonColorPropertyUI() {
    RemoveAllProperties();
}

EGuiButtonColor::EGuiButtonColor() {
    AddPropertyGroup(&colorGroup);
}

EGuiButtonColor::~EGuiButtonColor() = default;

InternString EGuiButtonColor::ClassName() {
    static const InternString name("EGuiButtonColor");
    return name;
}

bool EGuiButtonColor::IsKindOf(InternString className) const {
    return className == ClassName() || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiButtonColor::GetClassName() const {
    return ClassName();
}

bool EGuiButtonColor::Save(FileIO::Archive& ar) {
    if (!RigidMesh::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    // The target reference comes last in the record, after the version, and Load depends on that
    // order.
    return tweenTarget.Save(ar);
}

bool EGuiButtonColor::Load(FileIO::Archive& ar) {
    if (!RigidMesh::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 310, "Sources\\EGuiButtonColor")) {
        return false;
    }
    // A version 0 record ends here and holds no target; reading on would consume bytes that belong
    // to the next record.
    if (version == 0) {
        return true;
    }
    return tweenTarget.Load(ar);
}

Component::Container* EGuiButtonColor::GetTargetObject() {
    // Null when no target is set or when the referenced object is not a container; callers test
    // for this before they change state.
    return dynamic_cast<Component::Container*>(tweenTarget.Get());
}

void EGuiButtonColor::SetTargetObject(Component::Container* target) {
    tweenTarget.Set(target);
}

void EGuiButtonColor::EnsureInit() {
    if (!initialised) {
        Init();
    }
}

void EGuiButtonColor::Init() {
    // Set even when no target is found, so a later EnsureInit does not try again.
    initialised = true;
    Component::Container* target = GetTargetObject();
    if (target == nullptr) {
        return;
    }
    EGuiWidget* widget = GetComponent<EGuiWidget>(target);
    targetWidget.Set(widget);
    if (widget != nullptr) {
        // Taken before any state tween starts; read later, a half-blended hover colour could
        // become the normal one.
        defaultColor = widget->GetColor();
    }
}

// Normal has no property of its own: it and any unlisted state give the colour read by Init.
Color EGuiButtonColor::StateColor(int16_t ofState) const {
    switch (ofState) {
        case Hover:
            return colorGroup.hover.value;
        case Pressed:
            return colorGroup.pressed.value;
        case Disabled:
            return colorGroup.disabledColor.value;
        default:
            return defaultColor;
    }
}

void EGuiButtonColor::SetState(int16_t newState, bool instant) {
    if (!initialised) {
        // The flag goes up before the virtual Init, so a SetState reached from inside an override
        // would not start it a second time.
        initialised = true;
        Init();
    }
    // A repeated state leaves a running tween alone instead of restarting it.
    if (newState == state) {
        return;
    }
    state = newState;
    ApplyState(instant);
}

void EGuiButtonColor::ApplyState(bool instant) {
    Component::Container* target = GetTargetObject();
    if (target == nullptr) {
        return;
    }
    EGuiTweenColor* tween = EGuiTweenColor::Begin(target, StateColor(state), colorGroup.duration.value);
    // An instant change still goes through the tween to get its widget and end colour, writes that
    // colour directly and then switches the tween off so that it does not go on blending.
    if (instant && tween != nullptr) {
        if (EGuiWidget* widget = tween->GetWidget()) {
            widget->SetColor(tween->to, false);
        }
        tween->SetEnabled(false);
    }
}

void EGuiButtonColor::OnHover(bool isOver) {
    if (!IsEnabled()) {
        return;
    }
    EnsureInit();
    if (GetTargetObject() == nullptr) {
        return;
    }
    SetState(isOver ? Hover : Normal, false);
}

// Going down gives Pressed. On release, a touch still over this object gives Hover if the object
// is also the hovered one, else Normal; a release elsewhere gives Normal.
void EGuiButtonColor::OnPress(bool isPressed) {
    EGuiMouseOrTouch* touch = EventState().currentTouch;
    if (!IsEnabled() || touch == nullptr) {
        return;
    }
    EnsureInit();
    if (GetTargetObject() == nullptr) {
        return;
    }
    if (isPressed) {
        SetState(Pressed, false);
    } else if (owner != nullptr && touch->currentObject.Get() == owner) {
        SetState(EGuiCamera::GetHovered() == owner ? Hover : Normal, false);
    } else {
        SetState(Normal, false);
    }
}

// Gives Pressed, not Hover: this is the look for a held touch coming back over the object, and
// PointerOut takes it away again.
void EGuiButtonColor::PointerOver() {
    if (!IsEnabled()) {
        return;
    }
    EnsureInit();
    if (GetTargetObject() == nullptr) {
        return;
    }
    SetState(Pressed, false);
}

void EGuiButtonColor::PointerOut() {
    if (!IsEnabled()) {
        return;
    }
    EnsureInit();
    if (GetTargetObject() == nullptr) {
        return;
    }
    SetState(Normal, false);
}

void EGuiButtonColor::Start() {
    EnsureInit();
    // The world matrix is refreshed only if the object's first component is a transform group.
    if (owner != nullptr && owner->GetComponentCount() > 0) {
        if (auto* group = dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))) {
            group->UpdateWorldMatrix();
        }
    }
}

void EGuiButtonColor::OnEnable() {
    if (initialised) {
        // Before initialisation there is no state to bring up to date, so this step is skipped.
        OnHover(owner != nullptr && EGuiCamera::GetHovered() == owner);
    }
    EGuiMouseOrTouch* touch = EventState().currentTouch;
    if (touch != nullptr && owner != nullptr) {
        // A touch held on this object wins over one that is merely above it, so the pressed look
        // replaces the hover state chosen just before.
        if (touch->pressedObject.Get() == owner) {
            OnPress(true);
        } else if (touch->currentObject.Get() == owner) {
            OnHover(true);
        }
    }
}

void EGuiButtonColor::OnDisable() {
    // Before Init the normal colour is not known, and in the Normal state there is no other state
    // to undo.
    if (!initialised || state == Normal) {
        return;
    }
    // SetState is called directly because OnHover and the other pointer methods do nothing on a
    // disabled button.
    SetState(Normal, true);
    Component::Container* target = GetTargetObject();
    if (EGuiTweenColor* tween = GetComponent<EGuiTweenColor>(target)) {
        if (EGuiWidget* widget = tween->GetWidget()) {
            // Writes the normal colour itself, then stops the tween so that it cannot carry on
            // after the button is off.
            widget->SetColor(defaultColor, false);
        }
        tween->SetEnabled(false);
    }
}

}  // namespace Gui
}  // namespace Tovra
