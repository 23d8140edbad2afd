/*
 * Turns pointer presses and drags into a bar's value, and draws the scroll bar's value as a block
 * on its track. SetupEvents installs callbacks on an event listener; they and the slider's own
 * press and drag handlers end in FollowPointer, which converts the pointer position to a value.
 * The scroll bar replaces both directions of the mapping: Refresh places the block for a value and
 * LocalToValue finds the value for a point. Both inset the track by Half, so they must change
 * together.
 */
#include "Sources/GuiSlider.h"

#include <algorithm>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiEventListener.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiWatchedPtr.h"
#include "Sources/GuiWidget.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

EGUISliderPropertyUI::EGUISliderPropertyUI() {
    static const InternString groupName("EGuiSlider");
    name = groupName;
}

EGuiSlider::EGuiSlider() {
    AddPropertyGroup(&sliderGroup);
}

EGuiSlider::~EGuiSlider() {
    if (EGuiEventListener* installed = listener.Get()) {
        installed->onPress = nullptr;
        installed->onDrag = nullptr;
    }
}

InternString EGuiSlider::ClassName() {
    return EngineNames::EGuiSlider;
}

bool EGuiSlider::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiSlider || EGuiProgressBar::IsKindOfClass(className);
}

bool EGuiSlider::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiSlider || EGuiProgressBar::IsKindOf(className);
}

InternString EGuiSlider::GetClassName() const {
    return EngineNames::EGuiSlider;
}

Component::ComponentBase* EGuiSlider::Create() {
    return new EGuiSlider;
}

bool EGuiSlider::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kSliderRecordVersion);
    return EGuiProgressBar::Save(ar);
}

bool EGuiSlider::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // The version is read and checked first, so a failure returns before the progress bar's record
    // is touched.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kSliderRecordVersion, 256, "Sources\\EGuiSlider")) {
        return false;
    }
    return EGuiProgressBar::Load(ar);
}

void EGuiSlider::FollowPointer() {
    // Stored before the conversion, because ScreenToValue is handed only the screen position.
    camera = EventState().eventCamera.Get();
    SetValue(ScreenToValue(EGuiGlobals::GetPointerPosition()));
}

// The pressed flag is ignored, so a release samples the pointer just as a press does.
void EGuiSlider::OnPress(bool) {
    FollowPointer();
}

void EGuiSlider::OnDrag(const Math3D::Vector2*) {
    FollowPointer();
}

void EGuiSlider::OnMoveBy(const Math3D::Vector2* delta) {
    if (!containerGroup.enabled.value) {
        return;
    }
    EGuiCollider* collider = GetComponent<EGuiCollider>(owner);
    if (collider == nullptr || !collider->IsEnabled()) {
        return;
    }
    EGuiProgressBar::OnMoveBy(delta);
}

void EGuiSlider::SetupEvents() {
    // The background's object is used only when it has a collider; otherwise the listener goes on
    // the slider's own object. The assignments below replace the press and drag callbacks that
    // listener held.
    Component::Container* target = owner;
    if (EGuiWidget* bg = GetBackground()) {
        if (GetComponent<EGuiCollider>(bg->owner) != nullptr) {
            target = bg->owner;
        }
    }
    EGuiEventListener* found = GetOrCreateEventListener(target);
    if (found == nullptr) {
        return;
    }
    listener.Set(found);
    // The listener may outlive the slider: a callback of a destroyed slider does nothing.
    const WatchedPtr<EGuiBaseObject> self(this);
    found->onPress = [self](Component::Container*, bool) {
        if (auto* slider = static_cast<EGuiSlider*>(self.Get())) {
            slider->FollowPointer();
        }
    };
    found->onDrag = [self](Component::Container*, Math3D::Vector2) {
        if (auto* slider = static_cast<EGuiSlider*>(self.Get())) {
            slider->FollowPointer();
        }
    };
}

// Scroll bar.

InternString EGuiScrollBar::ClassName() {
    return EngineNames::EGuiScrollBar;
}

bool EGuiScrollBar::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiScrollBar || EGuiSlider::IsKindOfClass(className);
}

bool EGuiScrollBar::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiScrollBar || EGuiSlider::IsKindOf(className);
}

InternString EGuiScrollBar::GetClassName() const {
    return EngineNames::EGuiScrollBar;
}

Component::ComponentBase* EGuiScrollBar::Create() {
    return new EGuiScrollBar;
}

float EGuiScrollBar::Half() const {
    return std::min(1.0f, std::max(barSize, 0.01f)) * 0.5f;
}

void EGuiScrollBar::SetBarSize(float size) {
    // Clamped before the comparison, so 3 on a bar of size 1 counts as no change.
    size = std::max(std::min(1.0f, size), 0.01f);
    if (size == barSize) {
        return;
    }
    barSize = size;
    changed = true;
    // An inactive bar keeps the new size and the changed flag but neither notifies nor redraws
    // here.
    if (!IsWidgetActive(this)) {
        return;
    }
    if (GetCurrentBar() == nullptr && !changeDelegates.IsEmpty()) {
        RunChangeDelegates();
    }
    Refresh();
}

void EGuiScrollBar::Refresh() {
    EGuiWidget* fg = GetForeground();
    if (fg == nullptr) {
        EGuiProgressBar::Refresh();
        return;
    }
    changed = false;
    const float half = Half();
    const float v = GetValue();
    // The block's centre runs from half to 1 - half, so the block stays inside the track. With
    // size 0.2 and value 0.25, pos is 0.075 + 0.225 = 0.3 and the block covers 0.2 to 0.4; right
    // to left mirrors that to 0.6 to 0.8.
    const float pos = (1.0f - v) * half + (1.0f - half) * v;
    const float left = pos - half;
    const float right = pos + half;
    Math3D::Vector4 region;
    switch (fillDirection) {
        case RightToLeft:
            region = Math3D::Vector4(1.0f - right, 0.0f, 1.0f - left, 1.0f);
            break;
        case BottomToTop:
            region = Math3D::Vector4(0.0f, left, 1.0f, right);
            break;
        case TopToBottom:
            region = Math3D::Vector4(0.0f, 1.0f - right, 1.0f, 1.0f - left);
            break;
        default:
            region = Math3D::Vector4(left, 0.0f, right, 1.0f);
            break;
    }
    fg->SetDrawingRegion(region);
}

float EGuiScrollBar::LocalToValue(const Math3D::Vector3& point) {
    EGuiWidget* fg = GetForeground();
    if (fg == nullptr) {
        return EGuiProgressBar::LocalToValue(point);
    }
    const std::vector<Math3D::Vector3> c = fg->GetLocalCorners();
    if (c.size() < 4) {
        return GetValue();
    }
    const float half = Half();
    // a and b are the block centre's positions at values 0 and 1. Corners at x 0 and 200 with size
    // 0.2 give 20 and 180, so a point at 60 yields 40 / 160 = 0.25, or 0.75 when inverted. A point
    // at 10 yields -0.0625: nothing is clamped here.
    float a, b, p;
    if (IsHorizontal()) {
        a = c[0].x * (1.0f - half) + c[2].x * half;
        b = c[0].x * half + c[2].x * (1.0f - half);
        p = point.x;
    } else {
        a = c[0].y * (1.0f - half) + c[1].y * half;
        b = c[3].y * half + c[2].y * (1.0f - half);
        p = point.y;
    }
    // At size 1 half is 0.5 and both ends meet, so the value is kept instead of dividing by zero.
    if (b - a == 0.0f) {
        return GetValue();
    }
    return IsInverted() ? (b - p) / (b - a) : (p - a) / (b - a);
}

}  // namespace Gui
}  // namespace Tovra
