/*
 * Scales a GUI tree so that a chosen number of units, the active height, spans two world units.
 * The scaling style and height limits pick that height, and ApplyScale writes the factor to the
 * transform group that Awake found. Start sets the scale alone; each later update also applies the
 * anchors below again when the scale or the view's size has changed. Enabled roots are kept in a
 * shared list, and a count of destroyed roots lets rectangles drop a cached root pointer.
 */
#include "Sources/GuiRoot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Component/Container.h"
#include "Component/PropertyDefault.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiRect.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

Component::PropertyDefault rootDefaults;
uint64_t destroyedRoots = 0;

std::vector<EGuiRoot*>& EnabledRoots() {
    // A function-local static exists from its first use, whatever the order in which static
    // objects of other files are set up.
    static std::vector<EGuiRoot*> roots;
    return roots;
}

void LeaveActiveRoots(EGuiRoot* root) {
    std::vector<EGuiRoot*>& roots = EnabledRoots();
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}

// The main view's height in pixels; -1 before the shell hands over its view.
int ScreenHeight() {
    Scene::Camera* view = EGuiGlobals::GetMainView();
    return view ? view->viewportHeight : -1;
}

}  // namespace

EGuiRootPropertyUI::EGuiRootPropertyUI() {
    name = EngineNames::EGuiRoot;
    width.value = 0;
    height.value = 1080;
    minHeight.value = 1080;
    maxHeight.value = 1080;
    scalingStyle.value = ScalingFlexible;
    // Runs after the five assignments, since the first root's values become the defaults shared by
    // all.
    if (rootDefaults.IsEmpty()) {
        BuildDefaults(rootDefaults);
    }
    defaults = &rootDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiRootPropertyUI::~EGuiRootPropertyUI() {
    RemoveAllProperties();
}

int EGuiRootPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"Width", &width, 0, ""},
        {"Height", &height, 0, ""},
        {"MinHeight", &minHeight, 0, ""},
        {"MaxHeight", &maxHeight, 0, ""},
        {"ScalingStyle", &scalingStyle, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

EGuiRoot::EGuiRoot() {
    group.owner = this;
    AddPropertyGroup(&group);
}

EGuiRoot::~EGuiRoot() {
    ++destroyedRoots;
    // Repeats what OnDisable does, so a root destroyed while still enabled leaves no pointer in
    // the list.
    LeaveActiveRoots(this);
}

const std::vector<EGuiRoot*>& EGuiRoot::ActiveRoots() {
    return EnabledRoots();
}

uint64_t EGuiRoot::GetDestroyedCount() {
    return destroyedRoots;
}

InternString EGuiRoot::ClassName() {
    return EngineNames::EGuiRoot;
}

bool EGuiRoot::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiRoot || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiRoot::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiRoot || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiRoot::GetClassName() const {
    return EngineNames::EGuiRoot;
}

Component::ComponentBase* EGuiRoot::Create() {
    return new EGuiRoot;
}

void EGuiRoot::OnEnable() {
    EGuiBaseObject::OnEnable();
    std::vector<EGuiRoot*>& roots = EnabledRoots();
    // Enabling twice without a disable between must not list the root twice.
    if (std::find(roots.begin(), roots.end(), this) == roots.end()) {
        roots.push_back(this);
    }
}

void EGuiRoot::OnDisable() {
    EGuiBaseObject::OnDisable();
    LeaveActiveRoots(this);
}

void EGuiRoot::Awake() {
    // Without a transform group as the first component this stays null, and ApplyScale then does
    // nothing.
    scaledGroup = owner != nullptr && owner->GetComponentCount() > 0
                      ? dynamic_cast<Scene::TransformGroup*>(owner->GetComponent(0))
                      : nullptr;
}

void EGuiRoot::Start() {
    ApplyScale(false);
    Scene::World* world = EGuiGlobals::GetWorld();
    if (world != nullptr && world->owner != nullptr) {
        // Overwrites whatever layer the container of the GUI World had, each time a root starts.
        world->owner->GetInstance().layer.value = kSceneRootLayerMask;
    }
}

void EGuiRoot::GuiUpdate() {
    ApplyScale(true);
}

int EGuiRoot::GetActiveScaling() const {
    const int style = group.scalingStyle.value;
    // The style for mobiles is treated as flexible here, so the height limits apply and the fixed
    // height is ignored.
    return style == ScalingFixedSizeOnMobiles ? ScalingFlexible : style;
}

int EGuiRoot::GetActiveHeight() const {
    if (GetActiveScaling() == ScalingFixedSize) {
        return group.height.value;
    }
    // With limits of 720 and 1080, a screen of 600 gives 720, 900 stays 900 and 1440 gives 1080. A
    // missing view reports -1, which falls below any MinHeight of 0 or more and so yields
    // MinHeight.
    const int screen = ScreenHeight();
    // MinHeight first: with MinHeight above MaxHeight a small screen still gets MinHeight.
    if (screen < group.minHeight.value) {
        return group.minHeight.value;
    }
    if (screen > group.maxHeight.value) {
        return group.maxHeight.value;
    }
    return screen;
}

float EGuiRoot::GetPixelSizeAdjustment(int height) const {
    // Keeps the divisor above zero for empty or negative heights.
    height = std::max(height, 2);
    const float h = static_cast<float>(height);
    if (GetActiveScaling() == ScalingFixedSize) {
        return static_cast<float>(GetActiveHeight()) / h;
    }
    // The factor is the limit divided by the height: with both limits at 1080, a height of 540
    // gives 2 and one of 2160 gives 0.5. Between the limits one unit is one pixel.
    if (height < group.minHeight.value) {
        return static_cast<float>(group.minHeight.value) / h;
    }
    if (height > group.maxHeight.value) {
        return static_cast<float>(group.maxHeight.value) / h;
    }
    return 1.0f;
}

float EGuiRoot::GetPixelSizeAdjustment() const {
    const int height = ScreenHeight();
    return height == -1 ? 1.0f : GetPixelSizeAdjustment(height);
}

void EGuiRoot::ApplyScale(bool updateAnchors) {
    if (scaledGroup == nullptr) {
        return;
    }
    const int height = GetActiveHeight();
    // A height of zero or less would give an infinite or negative scale, so the old one is kept.
    if (height <= 0) {
        return;
    }
    // A height of 1080 gives about 0.00185, so 1080 units come to 2 in world space.
    const float scale = 2.0f / static_cast<float>(height);
    const Math3D::Vector3& current = scaledGroup->transform.scale.value;
    constexpr float kEpsilon = 1.1920929e-7f;
    const bool sameScale = std::fabs(current.x - scale) <= kEpsilon &&
                           std::fabs(current.y - scale) <= kEpsilon &&
                           std::fabs(current.z - scale) <= kEpsilon;
    // A resized view with the same height still moves whatever is anchored to the view's sides.
    Scene::Camera* view = EGuiGlobals::GetMainView();
    const int viewWidth = view ? view->viewportWidth : -1;
    const int viewHeight = view ? view->viewportHeight : -1;
    const bool sameView = viewWidth == lastViewWidth && viewHeight == lastViewHeight;
    // Stored before the early returns, so the size seen by Start counts as known and the first
    // update does not take it for a resize.
    lastViewWidth = viewWidth;
    lastViewHeight = viewHeight;
    if (sameScale && sameView) {
        return;
    }
    if (!sameScale) {
        scaledGroup->SetLocalScale(scale, scale, scale);
    }
    if (!updateAnchors) {
        return;
    }
    const int frame = EGuiGlobals::GetFrame();
    ForEachRectInChildren<EGuiRect>(owner, [frame](EGuiRect* rect) {
        if (rect->IsAnchored()) {
            // Calling RefreshAnchors directly passes over both the schedule and the once-per-frame
            // check of GuiUpdate, so rectangles that apply their anchors just on enable or start
            // follow a resize too.
            rect->lastAnchorFrame = -1;
            rect->anchorsPending = true;
            rect->RefreshAnchors(frame);
        }
    });
}

}  // namespace Gui
}  // namespace Tovra
