/*
 * Holds one number in barGroup.value and turns it into what the foreground widget shows. Property
 * edits and pointer nudges both end in SetValue, which clamps and stores the number, calls
 * Refresh, and then runs the change delegates if the bar is active. Refresh reads the number back
 * through GetValue, so step snapping affects the drawing but not the stored value. Replacing a
 * widget only sets the changed flag, and GuiUpdate redraws later. ScreenToValue and LocalToValue
 * go the other way, from a point to a value, and leave storing it to their caller.
 */
#include "Sources/GuiProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Scene/TransformGroup.h"
#include "Scene/Camera.h"
#include "Sources/GuiBasicSprite.h"
#include "Sources/GuiCamera.h"
#include "Sources/GuiGeometry.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiScriptEvent.h"
#include "Sources/GuiWidget.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector4;

namespace {

// Shared by the property groups of all bars and filled by the first one constructed.
Component::PropertyDefault progressBarGroupDefaults;
// Set only for the length of RunChangeDelegates, so a callback can ask which bar it is running
// for.
EGuiProgressBar* currentBar = nullptr;
constexpr int kFilledSpriteType = 3;

// The floor keeps a sliver of the bar filled: 0 becomes 0.01, 0.4 stays as it is and 1.7 becomes
// 1.
float ClampBarValue(float v) {
    // An undefined value (a zero-width foreground's quotient) falls to the floor.
    if (!(v >= 0.01f)) {
        return 0.01f;
    }
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

EGuiProgressBarPropertyUI::EGuiProgressBarPropertyUI() {
    static const InternString groupName("EGuiProgressBar");
    static const InternString containerClass("Container");
    name = groupName;
    value.value = 0.5f;
    alpha.value = 1.0f;
    forward.classFilter = containerClass;
    back.classFilter = containerClass;
    using Component::Property;
    AddProperty(new Property("Value", "", "", &value, 0, 0, ""));
    AddProperty(new Property("Alpha", "", "", &alpha, 0, 0, ""));
    AddProperty(new Property("Forward", "", "", &forward, 0, 0, "progressBar"));
    AddProperty(new Property("Back", "", "", &back, 0, 0, "background"));
    // The defaults are built after the initial values are set and the properties added, since they
    // are made from this very group; later groups reuse them.
    if (progressBarGroupDefaults.IsEmpty()) {
        BuildDefaults(progressBarGroupDefaults);
    }
    defaults = &progressBarGroupDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiProgressBarPropertyUI::~EGuiProgressBarPropertyUI() {
    // The value members are destroyed before the base destructor runs, so the records that point
    // at them have to go while the values still exist.
    RemoveAllProperties();
}

EGuiProgressBar::EGuiProgressBar() {
    AddPropertyGroup(&barGroup);
    // The bar itself is the context: the static handlers cast it back, and the destructor removes
    // the subscriptions by the same pointer.
    barGroup.value.changed.Add(this, &OnValueChanged);
    barGroup.forward.changed.Add(this, &OnForwardChanged);
    barGroup.back.changed.Add(this, &OnBackChanged);
}

EGuiProgressBar::~EGuiProgressBar() {
    barGroup.value.changed.Remove(this);
    barGroup.forward.changed.Remove(this);
    barGroup.back.changed.Remove(this);
    // A bar deleted from inside its own change callback must not stay reachable through
    // GetCurrentBar.
    if (currentBar == this) {
        currentBar = nullptr;
    }
}

InternString EGuiProgressBar::ClassName() {
    return EngineNames::EGuiProgressBar;
}

bool EGuiProgressBar::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiProgressBar || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiProgressBar::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiProgressBar || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiProgressBar::GetClassName() const {
    return EngineNames::EGuiProgressBar;
}

Component::ComponentBase* EGuiProgressBar::Create() {
    return new EGuiProgressBar;
}

EGuiProgressBar* EGuiProgressBar::GetCurrentBar() {
    return currentBar;
}

bool EGuiProgressBar::Save(FileIO::Archive& ar) {
    if (!RigidMesh::Save(ar)) {
        return false;
    }
    // Load reads in this same order: version, background, foreground. A change to the layout needs
    // a new kRecordVersion and a matching branch in Load.
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return background.Save(ar) && foreground.Save(ar);
}

bool EGuiProgressBar::Load(FileIO::Archive& ar) {
    if (!RigidMesh::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 567, "Sources\\EGuiProgressBar")) {
        return false;
    }
    // A version 0 record ends here and carries no links, so both stay as they were and loading
    // still succeeds.
    if (version == 0) {
        return true;
    }
    return background.Load(ar) && foreground.Load(ar);
}

// The link can hold any component, so the cast gives null for an unset link as well as for a
// component that is not a widget; callers must check.
EGuiWidget* EGuiProgressBar::GetForeground() {
    return dynamic_cast<EGuiWidget*>(foreground.Get());
}

EGuiWidget* EGuiProgressBar::GetBackground() {
    return dynamic_cast<EGuiWidget*>(background.Get());
}

float EGuiProgressBar::GetValue() {
    const float v = barGroup.value.value;
    if (numberOfSteps < 2) {
        return v;
    }
    const float last = static_cast<float>(numberOfSteps - 1);
    return std::roundf(last * v) / last;
}

void EGuiProgressBar::RunChangeDelegates() {
    currentBar = this;
    ExecuteDelegates(changeDelegates);
    currentBar = nullptr;
}

// The value is stored before Refresh because Refresh reads it from the group, and the delegates
// come last so that they see a bar already redrawn. They run even when the new value equals the
// old one.
void EGuiProgressBar::SetValue(float v) {
    barGroup.value.value = ClampBarValue(v);
    Refresh();
    if (IsWidgetActive(this)) {
        RunChangeDelegates();
    }
}

// Passes the alpha straight to the widgets; the alpha stored in barGroup is neither read nor
// written here.
void EGuiProgressBar::SetAlpha(float alpha) {
    if (EGuiWidget* fg = GetForeground()) {
        fg->SetAlpha(alpha, false);
    }
    if (EGuiWidget* bg = GetBackground()) {
        bg->SetAlpha(alpha, false);
    }
}

// The foreground answers first, the background only when there is no foreground, and 1 stands in
// when both are absent.
float EGuiProgressBar::GetAlpha() {
    if (EGuiWidget* fg = GetForeground()) {
        return fg->GetAlpha();
    }
    if (EGuiWidget* bg = GetBackground()) {
        return bg->GetAlpha();
    }
    return 1.0f;
}

void EGuiProgressBar::SetForeground(EGuiWidget* widget) {
    // A link can carry an id while its target is null. Setting null must still clear such a link,
    // so the early return for null also requires the id to be 0.
    if (foreground.target == widget && (widget != nullptr || foreground.id == 0)) {
        return;
    }
    foreground.Set(widget);
    changed = true;
}

void EGuiProgressBar::SetBackground(EGuiWidget* widget) {
    if (background.target == widget && (widget != nullptr || background.id == 0)) {
        return;
    }
    background.Set(widget);
    changed = true;
}

// Clears the flag first, then draws in one of two ways: a Filled sprite gets a new fill amount and
// keeps its drawing region, while any other widget has its region cut to the filled part.
void EGuiProgressBar::Refresh() {
    changed = false;
    EGuiWidget* fg = GetForeground();
    const float v = GetValue();
    auto* sprite = dynamic_cast<EGuiBasicSprite*>(fg);
    if (sprite != nullptr && sprite->GetType() == kFilledSpriteType) {
        EGuiBasicSpriteProperty& group = sprite->GetSpriteGroup();
        const int axis = IsHorizontal() ? 0 : 1;
        // Only a linear fill follows the bar's axis; a radial one keeps its own.
        if (group.fillDirection.value == 0 || group.fillDirection.value == 1) {
            group.fillDirection.value = axis;
            group.invert.value = IsInverted();
        }
        // Snapping can bring the value down to 0, so the floor is applied again for the sprite.
        group.fillAmount.value = std::min(1.0f, std::max(v, 0.01f));
        sprite->dirty = true;
        sprite->RequestRefill();
        return;
    }
    if (fg == nullptr) {
        return;
    }
    // The region is left, bottom, right, top in fractions of the widget. At a value of 0.25,
    // RightToLeft gives (0.75, 0, 1, 1), the right quarter, and BottomToTop gives (0, 0, 1, 0.25),
    // the lowest quarter.
    Vector4 region;
    switch (fillDirection) {
        case RightToLeft:
            region = Vector4(1.0f - v, 0.0f, 1.0f, 1.0f);
            break;
        case BottomToTop:
            region = Vector4(0.0f, 0.0f, 1.0f, v);
            break;
        case TopToBottom:
            region = Vector4(0.0f, 1.0f - v, 1.0f, 1.0f);
            break;
        default:
            region = Vector4(0.0f, 0.0f, v, 1.0f);
            break;
    }
    fg->SetDrawingRegion(region);
    // Enabling comes first so that a widget switched off at zero returns once the value rises.
    // With 5 steps a stored 0.01 snaps to 0 and hides the widget again just below.
    fg->SetEnabled(true);
    if (v < 0.001f) {
        fg->SetEnabled(false);
    }
}

// The raw value is already in the group when this runs; SetValue writes the clamped one over it,
// then redraws and notifies.
bool EGuiProgressBar::OnValueChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiProgressBar*>(context);
    self->SetValue(self->barGroup.value.value);
    return true;
}

namespace {

// The first "EGuiTexture" of the object registered under the id; null for anything else.
EGuiWidget* TextureOfObject(uint64_t id) {
    auto* object = dynamic_cast<Component::Container*>(
        Component::LinkableManager<Component::ComponentBase>::Instance().Find(id));
    if (object == nullptr) {
        return nullptr;
    }
    return dynamic_cast<EGuiWidget*>(object->FindComponent(EngineNames::EGuiTexture, 0));
}

// The widget an object names: the linked one while the object holds it, so that writing back
// what Start recorded keeps it (a slider's own object holds its track first and its fill after).
EGuiWidget* WidgetOfObject(uint64_t id, EGuiWidget* linked) {
    if (linked != nullptr && linked->owner != nullptr && linked->owner->id == id) {
        return linked;
    }
    return TextureOfObject(id);
}

}  // namespace

// An id that leads to no texture widget yields null, which clears the foreground link.
bool EGuiProgressBar::OnForwardChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiProgressBar*>(context);
    self->SetForeground(WidgetOfObject(self->barGroup.forward.id, self->GetForeground()));
    return true;
}

bool EGuiProgressBar::OnBackChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiProgressBar*>(context);
    self->SetBackground(WidgetOfObject(self->barGroup.back.id, self->GetBackground()));
    return true;
}

void EGuiProgressBar::Start() {
    if (started) {
        return;
    }
    // Set before the hooks and delegates run, so that a nested call to Start returns at once.
    started = true;
    OnStarting();
    if (EGuiWidget* bg = GetBackground()) {
        bg->fitCollider = true;
    }
    SetupEvents();
    // Reports the initial value, unless another bar's delegates are running at this moment, since
    // currentBar can name only one bar.
    if (currentBar == nullptr && !changeDelegates.IsEmpty()) {
        RunChangeDelegates();
    }
    Refresh();
    if (owner != nullptr && owner->GetComponentCount() > 0) {
        if (auto* group = dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))) {
            group->UpdateWorldMatrix();
        }
    }
    // The properties name the widgets' containers, so that assigning them again through a setter
    // keeps the links.
    if (EGuiWidget* fg = GetForeground(); fg != nullptr && fg->owner != nullptr) {
        barGroup.forward.id = fg->owner->id;
    }
    if (EGuiWidget* bg = GetBackground(); bg != nullptr && bg->owner != nullptr) {
        barGroup.back.id = bg->owner->id;
    }
}

void EGuiProgressBar::GuiUpdate() {
    if (changed) {
        Refresh();
    }
}

void EGuiProgressBar::OnMoveBy(const Math3D::Vector2* delta) {
    if (!containerGroup.enabled.value || delta == nullptr) {
        return;
    }
    // Starts from the stored value, not the snapped one, so that small nudges add up. With 5
    // steps, three nudges of 0.05 from 0.5 reach 0.65, which shows as 0.75; starting from the
    // snapped value, each would fall back to 0.5.
    const float stored = barGroup.value.value;
    float n = stored;
    switch (fillDirection) {
        case RightToLeft:
            n = stored - delta->x;
            break;
        case BottomToTop:
            n = stored + delta->y;
            break;
        case TopToBottom:
            n = stored - delta->y;
            break;
        default:
            n = stored + delta->x;
            break;
    }
    SetValue(ClampBarValue(n));
    // Scripts receive the clamped but unsnapped value, after the delegates have had their turn.
    SendScriptEvent(this, "OnSlider_value", 0, Vector4(barGroup.value.value, 0.0f, 0.0f, 0.0f),
                    Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

// Each step that cannot go on, for want of a transform, a camera or a hit, returns the current
// value, so a caller that stores the result leaves the bar where it is shown.
float EGuiProgressBar::ScreenToValue(const Math3D::Vector2& screen) {
    auto* group = owner != nullptr && owner->GetComponentCount() > 0
                      ? dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))
                      : nullptr;
    if (group == nullptr) {
        return GetValue();
    }
    const Math3D::Vector3 normal = RotateVectorByQuaternion(group->GetRotation(), Math3D::Vector3(0, 0, -1));
    const Math3D::Vector3 origin = group->GetPosition();
    // Chosen so that normal · p + d is 0 for points on the plane. With normal (0, 0, -1) and the
    // bar at z = 5, d is 5.
    const float d = -(normal.x * origin.x + normal.y * origin.y + normal.z * origin.z);
    if (camera == nullptr) {
        camera = EGuiCamera::FindSceneCameraForLayer(owner, owner->GetInstance().layer.value);
    }
    if (camera == nullptr) {
        return GetValue();
    }
    const EGuiRay ray = ScreenPointToRay(camera, Math3D::Vector3(screen.x, screen.y, 0.0f));
    float distance = 0.0f;
    if (!RaycastPlane(Vector4(normal.x, normal.y, normal.z, d), ray, distance)) {
        return GetValue();
    }
    const Math3D::Vector3 hit(ray.origin.x + ray.direction.x * distance,
                              ray.origin.y + ray.direction.y * distance,
                              ray.origin.z + ray.direction.z * distance);
    Math3D::Vector3 local;
    Math3D::TransformCoord(local, hit, group->inverseWorldMatrix);
    return LocalToValue(Math3D::Vector3(local.x, local.y, 0.0f));
}

// Measures the point between the opposite corners 0 and 2. With corners at x = -50 and 50, a point
// at x = 25 gives 75 / 100 = 0.75, or 0.25 for RightToLeft. Points outside the corners give
// results below 0 or above 1, which SetValue clamps.
float EGuiProgressBar::LocalToValue(const Math3D::Vector3& point) {
    EGuiWidget* fg = GetForeground();
    if (fg == nullptr) {
        return GetValue();
    }
    const std::vector<Math3D::Vector3> corners = fg->GetLocalCorners();
    if (corners.size() < 3) {
        return GetValue();
    }
    const Math3D::Vector3& c0 = corners[0];
    const Math3D::Vector3& c2 = corners[2];
    if (IsHorizontal()) {
        const float t = (point.x - c0.x) / (c2.x - c0.x);
        return fillDirection == RightToLeft ? 1.0f - t : t;
    }
    const float t = (point.y - c0.y) / (c2.y - c0.y);
    return fillDirection == TopToBottom ? 1.0f - t : t;
}

}  // namespace Gui
}  // namespace Tovra
