/*
 * Scrolls a panel's content by moving the container's main group and shifting the panel's clip
 * offset the opposite way, so the window stays put while the content slides under it. Press fixes
 * a plane through the touched point, Drag turns pointer travel on that plane into movement and
 * momentum, and LateUpdate spends the momentum, fed by the wheel speed Scroll collects, until both
 * have died away. Scroll bars work in both directions: RefreshBars sets them from the content and
 * a changed bar drives ScrollToFraction, with settingBars stopping the echo. Content bounds are
 * cached and must be invalidated when the content changes.
 */
#include "Sources/GuiScrollView.h"

#include <algorithm>
#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Geometry/GeometricTests.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiComponents.h"
#include "Scene/World.h"
#include "Sources/GuiDelegate.h"
#include "Sources/GuiEventState.h"
#include "Sources/GuiGeometry.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiSlider.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiSpring.h"
#include "Sources/GuiSpringMotion.h"
#include "Sources/GuiWholeNumbers.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector3;

namespace {

// One table shared by the property groups; the first group constructed fills it.
Component::PropertyDefault scrollViewDefaults;

// A local static, so the list exists from the first call on. OnEnable appends a view; OnDisable
// and the destructor take it out.
std::vector<EGuiScrollView*>& ScrollViewList() {
    static std::vector<EGuiScrollView*> views;
    return views;
}

// A changed value takes effect when it is next read.
bool AcceptScrollSetting(void*, Component::TypeBase*) {
    return true;
}

// Zero has its own sign, so Scroll treats a delta of 0 as a change of direction while the wheel
// speed is not 0.
int SignOf(float value) {
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

float LengthOf(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Without a current World the step is 0, so a bar's alpha then changes only by being clamped.
float ScrollFrameTime() {
    Scene::World* world = EGuiGlobals::GetWorld();
    return world != nullptr ? static_cast<float>(world->GetFrameTimer().GetFrameTime()) : 0.0f;
}

bool ContainerEnabled(Component::Container* c) {
    return c != nullptr && c->GetInstance().enabled.value;
}

}  // namespace

EGuiScrollViewPropertyUI::EGuiScrollViewPropertyUI() {
    // The group's stored name is spelled so in saved files.
    static const InternString groupName("EGUIScrollVeiw");
    name = groupName;
    // The starting values are set before BuildDefaults runs for the first group, and that group's
    // table is the one later groups point to.
    movement.value = MovementHorizontal;
    dragEffect.value = DragEffectMomentumAndSpring;
    using Component::Property;
    AddProperty(new Property("movement", "", "", &movement, 0, 0, ""));
    AddProperty(new Property("dragEffect", "", "", &dragEffect, 0, 0, ""));
    if (scrollViewDefaults.IsEmpty()) {
        BuildDefaults(scrollViewDefaults);
    }
    defaults = &scrollViewDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiScrollViewPropertyUI::~EGuiScrollViewPropertyUI() {
    RemoveAllProperties();
}

EGuiScrollView::EGuiScrollView() {
    AddPropertyGroup(&group);
    group.movement.changed.Add(this, &AcceptScrollSetting);
    group.dragEffect.changed.Add(this, &AcceptScrollSetting);
}

// The delegates hold a raw pointer to this view and a bar can outlive it, so both links are
// silenced before the view goes. OnDisable does not do this: a disabled view stays subscribed.
EGuiScrollView::~EGuiScrollView() {
    Unsubscribe(horizontal);
    Unsubscribe(vertical);
    std::vector<EGuiScrollView*>& views = ScrollViewList();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

InternString EGuiScrollView::ClassName() {
    return EngineNames::EGuiScrollView;
}

bool EGuiScrollView::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiScrollView || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiScrollView::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiScrollView || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiScrollView::GetClassName() const {
    return EngineNames::EGuiScrollView;
}

Component::ComponentBase* EGuiScrollView::Create() {
    return new EGuiScrollView;
}

const std::vector<EGuiScrollView*>& EGuiScrollView::ActiveScrollViews() {
    return ScrollViewList();
}

// The version goes in front of the base record, and Load has to read the two in the same order.
bool EGuiScrollView::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return EGuiBaseObject::Save(ar);
}

bool EGuiScrollView::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 797, "Sources\\EGuiScrollView")) {
        return false;
    }
    return EGuiBaseObject::Load(ar);
}

// The scrolled group is component 0 of the container. Callers must expect null: without an owner,
// with an empty container, or when the first component is of another type.
Scene::TransformGroup* EGuiScrollView::MainGroup() const {
    if (owner == nullptr || owner->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0));
}

EGuiPanel* EGuiScrollView::GetPanel() const {
    return GetComponent<EGuiPanel>(owner);
}

// A panel without clipping would be left out of the edge handling, since the callers of PullInside
// skip ClipNone. Switching it to the constraining type gives the content edges to be held to
// without cutting it off.
void EGuiScrollView::Awake() {
    EGuiPanel* panel = GetPanel();
    if (panel != nullptr && panel->GetPanelGroup().clipType.value == ClipNone) {
        panel->GetPanelGroup().clipType.value = ClipConstrainButDontClip;
        panel->InvalidateClipping();
    }
}

void EGuiScrollView::OnEnable() {
    ScrollViewList().push_back(this);
    // Before Start the bars are left alone, as Start connects them itself. On a later enable this
    // picks up a bar that was assigned in the meantime.
    if (startDone) {
        ConnectBars();
    }
}

void EGuiScrollView::OnDisable() {
    std::vector<EGuiScrollView*>& views = ScrollViewList();
    auto found = std::find(views.begin(), views.end(), this);
    if (found != views.end()) {
        views.erase(found);
    }
    // A press does not survive disabling; otherwise LateUpdate would go on treating the pointer as
    // down after the view is enabled again.
    pressed = false;
}

void EGuiScrollView::Start() {
    startDone = true;
    ConnectBars();
}

// Only records the bar. The subscription follows in ConnectBars, called by Start or by a later
// OnEnable.
void EGuiScrollView::SetHorizontalBar(EGuiProgressBar* bar) {
    horizontal.bar = bar;
}

void EGuiScrollView::SetVerticalBar(EGuiProgressBar* bar) {
    vertical.bar = bar;
}

EGuiProgressBar* EGuiScrollView::GetHorizontalBar() const {
    // The link stores the base type, so this cast relies on the setter having put a progress bar
    // there.
    return static_cast<EGuiProgressBar*>(horizontal.bar.Get());
}

EGuiProgressBar* EGuiScrollView::GetVerticalBar() const {
    return static_cast<EGuiProgressBar*>(vertical.bar.Get());
}

// Does nothing when the link already listens to this very bar, so ConnectBars can run on each
// enable without a second callback. When the bar was exchanged, the old delegate is silenced
// before the new one is appended.
void EGuiScrollView::Subscribe(BarLink& link) {
    EGuiBaseObject* bar = link.bar.Get();
    if (bar == nullptr || link.subscribedTo.Get() == bar) {
        return;
    }
    Unsubscribe(link);
    auto delegate = std::make_shared<GuiDelegate>();
    delegate->callable = [this](Component::Container*) { OnScrollBarChanged(); };
    static_cast<EGuiProgressBar*>(bar)->changeDelegates.Append(delegate);
    link.delegate = delegate;
    link.subscribedTo = bar;
}

// The bar may be gone already: only the shared delegate is touched, never the bar.
void EGuiScrollView::Unsubscribe(BarLink& link) {
    if (link.delegate) {
        // The delegate stays in the old bar's list; emptying its callable is what cuts the way
        // back to this view.
        link.delegate->callable = nullptr;
        link.delegate.reset();
    }
    link.subscribedTo = nullptr;
}

// Sets the alpha at once instead of fading: full when showScrollBars is 0 or the content
// overflows, otherwise 0. From then on LateUpdate fades the bars, unless showScrollBars is 0.
void EGuiScrollView::ConnectBars() {
    if (EGuiProgressBar* bar = GetHorizontalBar()) {
        Subscribe(horizontal);
        bar->SetAlpha(showScrollBars == 0 || OverflowsHorizontally() ? 1.0f : 0.0f);
    }
    if (EGuiProgressBar* bar = GetVerticalBar()) {
        Subscribe(vertical);
        bar->SetAlpha(showScrollBars == 0 || OverflowsVertically() ? 1.0f : 0.0f);
    }
}

// Compares the content width with the clip width, or with the main view's width when nothing
// clips. Soft clipping counts its border on both sides: content 300 wide with softness 10 becomes
// 320 and overflows a clip width of 310, which it would fit without the softness.
bool EGuiScrollView::OverflowsHorizontally() {
    EGuiPanel* panel = GetPanel();
    if (panel == nullptr) {
        return false;
    }
    const Geometry::BoundingBox b = GetContentBounds();
    float size = b.max.x - b.min.x;
    if (panel->GetClipType() == ClipSoft) {
        size += 2.0f * panel->GetPanelGroup().clipSoftness.value.x;
    }
    Scene::Camera* main = EGuiGlobals::GetMainView();
    const float view = panel->GetClipType() != ClipNone
                           ? panel->GetPanelGroup().clipRange.value.z
                           : (main ? static_cast<float>(main->viewportWidth) : 0.0f);
    // The difference is rounded first, so an excess of 0.3 does not count as overflow.
    return RoundedInt(size - view) > 0;
}

// The same test as for the width, with the y softness and the clip height in w.
bool EGuiScrollView::OverflowsVertically() {
    EGuiPanel* panel = GetPanel();
    if (panel == nullptr) {
        return false;
    }
    const Geometry::BoundingBox b = GetContentBounds();
    float size = b.max.y - b.min.y;
    if (panel->GetClipType() == ClipSoft) {
        size += 2.0f * panel->GetPanelGroup().clipSoftness.value.y;
    }
    Scene::Camera* main = EGuiGlobals::GetMainView();
    // With neither clipping nor a main view the size is 0, so content of at least a whole unit
    // counts as overflowing.
    const float view = panel->GetClipType() != ClipNone
                           ? panel->GetPanelGroup().clipRange.value.w
                           : (main ? static_cast<float>(main->viewportHeight) : 0.0f);
    return RoundedInt(size - view) > 0;
}

// Fades in within a sixth of a second and out within a third, never below 0.01.
float EGuiScrollView::FadeBar(EGuiProgressBar* bar, bool visible, float deltaTime) {
    float a = bar->GetAlpha() + (visible ? 6.0f * deltaTime : -3.0f * deltaTime);
    // With a step of 0.1 a hidden bar at alpha 0.2 would reach -0.1 and is held at 0.01. A bar
    // that ConnectBars set to 0 is lifted to 0.01 by its first fade.
    a = std::max(std::min(1.0f, a), 0.01f);
    if (a != bar->GetAlpha()) {
        bar->SetAlpha(a);
    }
    return a;
}

// Fades the bars first, even when nothing moves, and then handles one of three states: held by the
// pointer, coasting, or just come to rest.
void EGuiScrollView::LateUpdate() {
    const float d = ScrollFrameTime();
    EGuiProgressBar* hBar = GetHorizontalBar();
    EGuiProgressBar* vBar = GetVerticalBar();
    if (showScrollBars != 0 && (hBar != nullptr || vBar != nullptr)) {
        bool h = false;
        bool v = false;
        // Mode 2 shows the bars only while a touch drags or momentum is left; then both flags stay
        // false and the bars fade out. Other nonzero modes go by overflow alone.
        if (!(showScrollBars == 2 && dragTouchId == -10 && LengthOf(momentum) <= 0.01f)) {
            h = OverflowsHorizontally();
            v = OverflowsVertically();
        }
        if (hBar != nullptr) {
            FadeBar(hBar, h, d);
        }
        if (vBar != nullptr) {
            FadeBar(vBar, v, d);
        }
    }
    Scene::TransformGroup* transform = MainGroup();
    EGuiPanel* panel = GetPanel();
    if (!moving || transform == nullptr || panel == nullptr) {
        return;
    }
    if (pressed) {
        // The pointer moves the content; the momentum only dies away.
        wheelSpeed = 0.0f;
        SpringDampen(momentum, 9.0f, d);
        return;
    }
    if (LengthOf(momentum) > 0.0001f || std::fabs(wheelSpeed) > 0.0001f) {
        // The wheel feeds the momentum and does not move the content directly. The push is
        // subtracted: on an unrotated group a wheel speed of 10 gives 0.5, which lowers momentum.x
        // by 0.5 under horizontal movement.
        const float s = wheelSpeed * 0.05f;
        Vector3 wheel(0.0f, 0.0f, 0.0f);
        switch (group.movement.value) {
            case MovementHorizontal:
                wheel.x = s;
                break;
            case MovementVertical:
                wheel.y = s;
                break;
            case MovementUnrestricted:
                wheel = Vector3(s, s, 0.0f);
                break;
            default:
                wheel = Vector3(s * customMovement.x, s * customMovement.y, 0.0f);
                break;
        }
        const Vector3 push = TransformDirection(transform, wheel);
        momentum = Vector3(momentum.x - push.x, momentum.y - push.y, momentum.z - push.z);
        wheelSpeed = SpringLerp(wheelSpeed, 0.0f, 20.0f, d);
        // SpringDampen shrinks the momentum and returns the way to go in this frame. The pull to
        // the edge must follow the move, because it measures where the content has ended up.
        MoveWorld(SpringDampen(momentum, decayStrength, d));
        if (keepInsidePanel && panel->GetClipType() != ClipNone) {
            PullInside(false, AllowsHorizontal(), AllowsVertical());
        }
        Notify(notifyCoasting);
        return;
    }
    // The small remainders are cleared so that they don't leak into the next scroll. The state is
    // settled before the notification, so a handler that starts a new scroll is not overwritten,
    // and a view at rest does not report again.
    wheelSpeed = 0.0f;
    momentum = Vector3(0.0f, 0.0f, 0.0f);
    moving = false;
    Notify(notifyStopped);
}

void EGuiScrollView::OnMoveBy(const Math3D::Vector2* delta) {
    if (delta == nullptr) {
        return;
    }
    EGuiProgressBar* hBar = GetHorizontalBar();
    EGuiProgressBar* vBar = GetVerticalBar();
    if (hBar != nullptr) {
        hBar->OnMoveBy(delta);
    }
    // The horizontal bar's handler may have changed the vertical one.
    vBar = GetVerticalBar();
    if (vBar != nullptr) {
        vBar->OnMoveBy(delta);
    }
    // With a bar present the bars take the movement. Without one, the single wheel speed can serve
    // only one axis, and horizontal wins when both are allowed. hBar is only compared with null
    // here, since its handler has already run.
    if (hBar == nullptr && vBar == nullptr) {
        if (AllowsHorizontal()) {
            Scroll(delta->x);
        } else if (AllowsVertical()) {
            Scroll(delta->y);
        }
    }
}

// The offset is a direction, but TransformCoord also applies the translation; subtracting the
// transformed origin removes it. With an inverse matrix that halves and adds 5, an offset of 10
// gives 10 - 5 = 5.
void EGuiScrollView::MoveWorld(const Vector3& offset) {
    Scene::TransformGroup* transform = MainGroup();
    if (transform == nullptr) {
        return;
    }
    Vector3 a;
    Vector3 o;
    Math3D::TransformCoord(a, offset, transform->inverseWorldMatrix);
    Math3D::TransformCoord(o, Vector3(0.0f, 0.0f, 0.0f), transform->inverseWorldMatrix);
    MoveLocal(Vector3(a.x - o.x, a.y - o.y, a.z - o.z));
}

void EGuiScrollView::Press(bool isPressed) {
    // Done ahead of the checks below, so even a press that is then refused clears the previous
    // drag.
    if (smoothStart && isPressed) {
        dragBegun = false;
        dragOrigin = Math3D::Vector2(0.0f, 0.0f);
    }
    if (!IsEnabled() || !ContainerEnabled(owner)) {
        return;
    }
    EGuiPanel* panel = GetPanel();
    Scene::TransformGroup* transform = MainGroup();
    if (panel == nullptr || transform == nullptr) {
        return;
    }
    EGuiEventState& state = EventState();
    // -10 stands for no dragging touch; LateUpdate and ScrollToFraction test for it. Only the
    // touch that owns the drag gives it up.
    if (!isPressed && dragTouchId == state.currentTouchId) {
        dragTouchId = -10;
    }
    // The content may have changed since the last press, and CanDrag below must measure it anew.
    boundsValid = false;
    moving = CanDrag();
    if (!moving) {
        return;
    }
    pressed = isPressed;
    if (isPressed) {
        momentum = Vector3(0.0f, 0.0f, 0.0f);
        wheelSpeed = 0.0f;
        // A spring still running would keep moving the content against the pointer.
        StopSpring();
        lastPosition = state.lastHitPosition;
        // The drag plane goes through the touched point and faces along the group's rotated -z
        // axis. Without rotation and with a hit at z = 5 the normal is (0, 0, -1) and the last
        // term is 5, so the point satisfies -5 + 5 = 0.
        const Vector3 n = RotateVectorByQuaternion(transform->GetLocalRotation(), Vector3(0.0f, 0.0f, -1.0f));
        dragPlane = Math3D::Vector4(n.x, n.y, n.z,
                                    -(n.x * lastPosition.x + n.y * lastPosition.y + n.z * lastPosition.z));
        // The drag starts on whole units.
        panel->SetClipOffset(
            Math3D::Vector2(std::round(panel->clipOffset.x), std::round(panel->clipOffset.y)));
        // std::round treats both signs alike, so opposite values stay opposite: a position of 10.5
        // and a clip offset of -10.5 become 11 and -11. The depth is not rounded.
        const Vector3 at = transform->transform.position.value;
        transform->SetLocalPosition(std::round(at.x), std::round(at.y), at.z);
        // Without smoothStart the press itself begins the drag; with it, the first Drag call does.
        if (!smoothStart) {
            dragBegun = true;
            dragOrigin = Math3D::Vector2(0.0f, 0.0f);
            Notify(notifyDragBegin);
        }
        return;
    }
    // With smoothStart a press that never moved has no drag to end, so it neither pulls the
    // content nor reports an end.
    if (dragBegun) {
        if (keepInsidePanel && panel->GetClipType() != ClipNone) {
            PullInside(group.dragEffect.value == DragEffectNone, AllowsHorizontal(), AllowsVertical());
        }
        Notify(notifyDragEnd);
    }
    // The view was movable further up, so this holds only when something run since, such as a
    // notified handler, has cleared the flag.
    if (!moving) {
        Notify(notifyStopped);
    }
}

// Needs a preceding Press that was accepted, since that sets the plane and the last position used
// here.
void EGuiScrollView::Drag() {
    if (!pressed || !IsEnabled() || !ContainerEnabled(owner) || !moving) {
        return;
    }
    EGuiPanel* panel = GetPanel();
    Scene::TransformGroup* transform = MainGroup();
    EGuiEventState& state = EventState();
    EGuiMouseOrTouch* touch = state.currentTouch;
    if (panel == nullptr || transform == nullptr || touch == nullptr) {
        return;
    }
    if (dragTouchId == -10) {
        dragTouchId = state.currentTouchId;
    }
    // Still a click unless the travel exceeds the click threshold.
    touch->clickMode = 2;
    Math3D::Vector2 point = touch->position;
    // Travel made before the drag began is taken off each position, so the content doesn't jump at
    // the start. If 12 units were travelled when the pointer stood at 112, that reads as 100, and
    // a following 115 reads as 103.
    if (smoothStart) {
        if (!dragBegun) {
            dragBegun = true;
            dragOrigin = touch->totalDelta;
            Notify(notifyDragBegin);
        }
        point = Math3D::Vector2(point.x - dragOrigin.x, point.y - dragOrigin.y);
    }
    Scene::Camera* camera = state.eventCamera.Get();
    if (camera == nullptr) {
        return;
    }
    const EGuiRay ray = ScreenPointToRay(camera, Vector3(point.x, point.y, 0.0f));
    Vector3 hit;
    // When the ray misses the plane, lastPosition stays as it was, so the next hit covers the
    // skipped distance as well.
    if (!Geometry::IntersectRayPlaneMatrix(dragPlane, ray.origin, ray.direction, hit)) {
        return;
    }
    Vector3 offset(hit.x - lastPosition.x, hit.y - lastPosition.y, hit.z - lastPosition.z);
    lastPosition = hit;
    // Blocked axes are defined in the group's own space: the offset is turned into that space,
    // filtered, and turned back to world space for MoveWorld.
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
        Vector3 local;
        Math3D::TransformNormal(local, offset, transform->inverseWorldMatrix);
        offset = TransformDirection(transform, KeepMovableAxes(local));
    }
    const int effect = group.dragEffect.value;
    if (effect == DragEffectNone) {
        momentum = Vector3(0.0f, 0.0f, 0.0f);
    } else {
        // The two weighted parts add up to the old momentum plus 0.67 of the new share. From rest,
        // with momentumPercent 50 and an offset of 10, the momentum becomes 10 * 0.5 * 0.67 =
        // 3.35.
        const float share = momentumPercent * 0.01f;
        momentum = Vector3((momentum.x + offset.x * share) * 0.67f + momentum.x * 0.33f,
                           (momentum.y + offset.y * share) * 0.67f + momentum.y * 0.33f,
                           (momentum.z + offset.z * share) * 0.67f + momentum.z * 0.33f);
    }
    if (softEdges && effect == DragEffectMomentumAndSpring) {
        const Geometry::BoundingBox b = GetContentBounds();
        // Only movable axes count, so content that sticks out on a locked axis does not slow the
        // drag.
        const Vector3 c = KeepMovableAxes(panel->ComputeConstrainOffset(b.min.x, b.min.y, b.max.x, b.max.y));
        if (LengthOf(c) > 1.0f) {
            // Beyond the edge: half speed, half momentum.
            MoveWorld(Vector3(offset.x * 0.5f, offset.y * 0.5f, offset.z * 0.5f));
            momentum = Vector3(momentum.x * 0.5f, momentum.y * 0.5f, momentum.z * 0.5f);
        } else {
            MoveWorld(offset);
        }
    } else {
        MoveWorld(offset);
    }
    // The spring effect is left out, because it lets the content pass the edge and brings it back
    // on release.
    if (keepInsideWhileDragging && keepInsidePanel && panel->GetClipType() != ClipNone &&
        effect != DragEffectMomentumAndSpring) {
        PullInside(true, AllowsHorizontal(), AllowsVertical());
    }
}

// Custom movement scales instead of just selecting: (10, 4) with factors (1, 0.5) gives (10, 2).
// The depth is dropped in each mode.
Vector3 EGuiScrollView::KeepMovableAxes(const Vector3& v) const {
    switch (group.movement.value) {
        case MovementHorizontal:
            return Vector3(v.x, 0.0f, 0.0f);
        case MovementVertical:
            return Vector3(0.0f, v.y, 0.0f);
        case MovementUnrestricted:
            return Vector3(v.x, v.y, 0.0f);
        default:
            return Vector3(v.x * customMovement.x, v.y * customMovement.y, 0.0f);
    }
}

void EGuiScrollView::RefreshBar(EGuiProgressBar* bar, float contentMin, float contentMax, float contentSize,
                                float viewSize) {
    // Because of the lower limit the two fractions add up to at least 0.02, so a bar is never
    // sized above 0.98.
    auto clampFraction = [](float f) { return std::max(std::min(1.0f, f), 0.01f); };
    // Setting the value may raise the bar's change event, which would scroll the content again;
    // OnScrollBarChanged returns while this is set.
    settingBars = true;
    float mn = contentMin / contentSize;
    float mx = contentMax / contentSize;
    float padding = 0.0f;
    // contentMin and contentMax are the lengths hidden beyond the two edges. With content 400,
    // view 200 and 50 and 150 hidden, the fractions are 0.125 and 0.375, the value is 0.125 / 0.5
    // = 0.25 and the bar size 0.5.
    if (contentSize > viewSize) {
        mn = clampFraction(mn);
        mx = clampFraction(mx);
        padding = mn + mx;
        bar->SetValue(padding > 0.001f ? mn / padding : 1.0f);
    } else {
        // Content that fits has negative hidden lengths, the gaps beside it. With content 100 and
        // gaps of 30 and 70 the value is 0.3; the second division then brings both fractions down
        // to 0.01, and the bar fills 0.98.
        mn = clampFraction(-mn);
        mx = clampFraction(-mx);
        padding = mn + mx;
        bar->SetValue(padding > 0.001f ? mn / padding : 1.0f);
        if (contentSize > 0.0f) {
            mn = clampFraction(mn / contentSize);
            mx = clampFraction(mx / contentSize);
            padding = mn + mx;
        }
    }
    if (auto* scrollBar = dynamic_cast<EGuiScrollBar*>(bar)) {
        scrollBar->SetBarSize(1.0f - padding);
    }
    settingBars = false;
}

// Either bar may have raised this, so both are read; a missing bar counts as 0. The bars are the
// source here and are not written back.
void EGuiScrollView::OnScrollBarChanged() {
    if (settingBars) {
        return;
    }
    settingBars = true;
    EGuiProgressBar* hBar = GetHorizontalBar();
    EGuiProgressBar* vBar = GetVerticalBar();
    ScrollToFraction(hBar ? hBar->GetValue() : 0.0f, vBar ? vBar->GetValue() : 0.0f, false);
    settingBars = false;
}

bool EGuiScrollView::AllowsHorizontal() const {
    const int movement = group.movement.value;
    return movement == MovementHorizontal || movement == MovementUnrestricted ||
           (movement == MovementCustom && customMovement.x != 0.0f);
}

bool EGuiScrollView::AllowsVertical() const {
    const int movement = group.movement.value;
    return movement == MovementVertical || movement == MovementUnrestricted ||
           (movement == MovementCustom && customMovement.y != 0.0f);
}

// The bounds are measured relative to the group itself, so scrolling doesn't outdate them. Only a
// change of the content calls for clearing boundsValid.
Geometry::BoundingBox EGuiScrollView::GetContentBounds() {
    if (!boundsValid) {
        boundsValid = true;
        Scene::TransformGroup* transform = MainGroup();
        bounds = CalculateRelativeBounds(transform, transform);
    }
    return bounds;
}

bool EGuiScrollView::CanDrag() {
    if (!noDragWhenFits) {
        return true;
    }
    EGuiPanel* panel = GetPanel();
    if (panel == nullptr) {
        return false;
    }
    const Math3D::Vector4 clip = panel->GetFinalClipRegion();
    const Geometry::BoundingBox b = GetContentBounds();
    Scene::Camera* view = EGuiGlobals::GetMainView();
    const float hx = clip.z != 0.0f ? clip.z * 0.5f : (view ? static_cast<float>(view->viewportWidth) : 0.0f);
    const float hy =
        clip.w != 0.0f ? clip.w * 0.5f : (view ? static_cast<float>(view->viewportHeight) : 0.0f);
    // One side sticking out is enough: with a clip centred on 0 and 200 wide, content from -90 to
    // 90 fits, while -90 to 120 can be dragged.
    if (AllowsHorizontal() && (clip.x - hx > b.min.x || b.max.x > clip.x + hx)) {
        return true;
    }
    return AllowsVertical() && (clip.y - hy > b.min.y || b.max.y > clip.y + hy);
}

void EGuiScrollView::RefreshBars(bool recalculateBounds) {
    if (GetPanel() == nullptr) {
        return;
    }
    EGuiPanel* panel = GetPanel();
    EGuiProgressBar* hBar = GetHorizontalBar();
    EGuiProgressBar* vBar = GetVerticalBar();
    if (hBar == nullptr && vBar == nullptr) {
        // With no bar to set, the stale bounds are only marked; the next reader measures them
        // again.
        if (recalculateBounds) {
            boundsValid = false;
        }
        return;
    }
    if (recalculateBounds) {
        boundsValid = false;
        moving = CanDrag();
    }
    const Geometry::BoundingBox b = GetContentBounds();
    const bool soft = panel->GetClipType() == ClipSoft;
    const Math3D::Vector2 softness = panel->GetPanelGroup().clipSoftness.value;
    if (hBar != nullptr && b.max.x > b.min.x) {
        const Math3D::Vector4 clip = panel->GetFinalClipRegion();
        // Rounds the width to an even whole number so that its half is whole too: 301 becomes 300
        // and the half 150. Softness 10 then narrows the visible half to 140.
        int n = RoundedInt(clip.z);
        n -= n & 1;
        float half = std::round(n * 0.5f);
        if (soft) {
            half -= softness.x;
        }
        // With the clip centred on 0, a half of 140 and content from -100 to 300, the hidden
        // lengths are -40 and 160; together with the view of 280 they make up the content size of
        // 400.
        RefreshBar(hBar, (clip.x - half) - b.min.x, b.max.x - (clip.x + half), b.max.x - b.min.x,
                   2.0f * half);
    }
    if (vBar != nullptr && b.max.y > b.min.y) {
        const Math3D::Vector4 clip = panel->GetFinalClipRegion();
        int n = RoundedInt(clip.w);
        n -= n & 1;
        float half = std::round(n * 0.5f);
        if (soft) {
            half -= softness.y;
        }
        RefreshBar(vBar, (clip.y - half) - b.min.y, b.max.y - (clip.y + half), b.max.y - b.min.y,
                   2.0f * half);
    }
}

// Both steps belong together: an offset of 25 puts the group 25 further and the clip offset 25
// back, which keeps the window in place. Moving the group alone would carry the window along with
// the content.
void EGuiScrollView::MoveLocal(const Vector3& offset) {
    Scene::TransformGroup* transform = MainGroup();
    EGuiPanel* panel = GetPanel();
    if (transform == nullptr || panel == nullptr) {
        return;
    }
    const Vector3 at = transform->transform.position.value;
    transform->SetLocalPosition(at.x + offset.x, at.y + offset.y, at.z + offset.z);
    panel->SetClipOffset(Math3D::Vector2(panel->clipOffset.x - offset.x, panel->clipOffset.y - offset.y));
    RefreshBars(false);
}

// Moves the content back within the clip area on the axes asked for, at once or by a spring.
// Returns false when it was near enough already or no spring could be started.
bool EGuiScrollView::PullInside(bool instant, bool horizontal, bool vertical) {
    EGuiPanel* panel = GetPanel();
    Scene::TransformGroup* transform = MainGroup();
    if (panel == nullptr || transform == nullptr) {
        return false;
    }
    const Geometry::BoundingBox b = GetContentBounds();
    Vector3 c = panel->ComputeConstrainOffset(b.min.x, b.min.y, b.max.x, b.max.y);
    if (!horizontal) {
        c.x = 0.0f;
    }
    if (!vertical) {
        c.y = 0.0f;
    }
    // Compares squared lengths, so up to one unit of overhang is left alone: (0.6, 0.6) gives 0.72
    // and stays, (1.5, 0) gives 2.25 and is pulled.
    if (c.x * c.x + c.y * c.y + c.z * c.z <= 1.0f) {
        return false;
    }
    if (!instant && group.dragEffect.value == DragEffectMomentumAndSpring) {
        const Vector3 at = transform->transform.position.value;
        const Vector3 target(std::round(at.x + c.x), std::round(at.y + c.y), at.z + c.z);
        // Answers whether a spring really started.
        return EGuiSpringPanel::Begin(owner, target, kPullSpringStrength) != nullptr;
    }
    MoveLocal(c);
    // Only a corrected axis loses its momentum; the other may coast on. The wheel speed is one
    // number for both axes and is dropped entirely.
    if (std::fabs(c.x) > 0.01f) {
        momentum.x = 0.0f;
    }
    if (std::fabs(c.y) > 0.01f) {
        momentum.y = 0.0f;
    }
    if (std::fabs(c.z) > 0.01f) {
        momentum.z = 0.0f;
    }
    wheelSpeed = 0.0f;
    return true;
}

void EGuiScrollView::StopSpring() {
    if (EGuiSpringPanel* spring = GetComponent<EGuiSpringPanel>(owner)) {
        spring->SetEnabled(false);
    }
}

// Only collects speed; LateUpdate does the moving, and only while the moving flag is set. A
// wheelFactor of 0 switches the wheel off.
void EGuiScrollView::Scroll(float delta) {
    if (!IsEnabled() || owner == nullptr || !owner->GetInstance().enabled.value || wheelFactor == 0.0f) {
        return;
    }
    StopSpring();
    moving = moving || CanDrag();
    // A turn of direction takes effect at once instead of first using up the old speed. With speed
    // 3 and factor 2, a delta of 1 gives 5, while a delta of -1 gives -2.
    if (SignOf(wheelSpeed) != SignOf(delta)) {
        wheelSpeed = 0.0f;
    }
    wheelSpeed += delta * wheelFactor;
}

void EGuiScrollView::ScrollToFraction(float x, float y, bool updateScrollBars) {
    EGuiPanel* panel = GetPanel();
    Scene::TransformGroup* transform = MainGroup();
    if (panel == nullptr || transform == nullptr) {
        return;
    }
    StopSpring();
    const Geometry::BoundingBox b = GetContentBounds();
    // Content without extent on either axis has no range to scroll through.
    if (b.min.x == b.max.x || b.min.y == b.max.y) {
        return;
    }
    const Math3D::Vector4 clip = panel->GetFinalClipRegion();
    // These are the outermost centres the window may take. For content from 0 to 400 and a clip
    // width of 100 they are 50 and 350, so x = 0.5 centres the window on 200; softness 10 widens
    // the range to 40 and 360.
    float left = b.min.x + clip.z * 0.5f;
    float right = b.max.x - clip.z * 0.5f;
    float bottom = b.min.y + clip.w * 0.5f;
    float top = b.max.y - clip.w * 0.5f;
    if (panel->GetClipType() == ClipSoft) {
        const Math3D::Vector2 softness = panel->GetPanelGroup().clipSoftness.value;
        left -= softness.x;
        right += softness.x;
        bottom -= softness.y;
        top += softness.y;
    }
    const float ox = left * (1.0f - x) + right * x;
    // y counts from the top: 0 shows the upper end, 1 the lower.
    const float oy = top * (1.0f - y) + bottom * y;
    const bool horizontal = AllowsHorizontal();
    const bool vertical = AllowsVertical();
    // When the bars are to be updated, the group stays where it is and only the clip offset
    // changes. Otherwise the group moves against the window: from centre 100 to 200 it shifts by
    // -100.
    if (!updateScrollBars) {
        Vector3 at = transform->transform.position.value;
        if (horizontal) {
            at.x += clip.x - ox;
        }
        if (vertical) {
            at.y += clip.y - oy;
        }
        transform->SetLocalPosition(at.x, at.y, at.z);
    }
    const Math3D::Vector4& range = panel->GetPanelGroup().clipRange.value;
    // The clip offset is counted from the centre of clipRange, so that centre is taken off the
    // wanted one. A locked axis keeps its present centre.
    panel->SetClipOffset(
        Math3D::Vector2((horizontal ? ox : clip.x) - range.x, (vertical ? oy : clip.y) - range.y));
    if (updateScrollBars) {
        // The bounds are measured anew only while no touch is dragging.
        RefreshBars(dragTouchId == -10);
    }
}

void EGuiScrollView::OnClipRegionChanged() {
    EGuiProgressBar* hBar = GetHorizontalBar();
    EGuiProgressBar* vBar = GetVerticalBar();
    // Scrolling from here or from a bar sets the clip offset itself; the flag keeps such a change
    // from starting another round.
    if (settingBars || (hBar == nullptr && vBar == nullptr)) {
        return;
    }
    settingBars = true;
    boundsValid = false;
    const Math3D::Vector2 pivot = PivotOffset(contentPivot);
    // Keeps the place the bars show after the region has changed. An axis without a bar falls back
    // to the content pivot, with y turned round because ScrollToFraction counts it from the top.
    ScrollToFraction(hBar ? hBar->GetValue() : pivot.x, vBar ? vBar->GetValue() : 1.0f - pivot.y, false);
    // Has to follow the scrolling, as RefreshBar leaves settingBars off when it returns.
    RefreshBars(true);
    settingBars = false;
}

}  // namespace Gui
}  // namespace Tovra
