/*
 * Moves objects towards a target a little per GUI update: one class slides a scrollable panel, the
 * other a single object. Each step turns the frame time into a blend factor with SpringLerp, sets
 * the group's local position and disables the component on arrival. Begin creates or retargets the
 * panel spring, while the position spring finds its scroll view in Start. Both end a step by
 * refreshing the bars of their scroll view, if there is one.
 */
#include "Sources/GuiSpringMotion.h"

#include "Component/Container.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiSpring.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector3;

namespace {

// Looked up on every step rather than kept: the group or panel may be removed while the spring runs.
Scene::TransformGroup* SpringMainGroup(Component::Container* container) {
    if (container == nullptr || container->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(container->GetComponent(0));
}

float SpringFrameTime() {
    Scene::World* world = EGuiGlobals::GetWorld();
    // Without a world the time is 0 and so is the blend factor, which leaves the blended position
    // where it was.
    return world != nullptr ? static_cast<float>(world->GetFrameTimer().GetFrameTime()) : 0.0f;
}

float SquaredDistance(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}

Vector3 Blend(const Vector3& from, const Vector3& to, float t) {
    return Vector3(from.x * (1.0f - t) + to.x * t, from.y * (1.0f - t) + to.y * t,
                   from.z * (1.0f - t) + to.z * t);
}

}  // namespace

// Panel spring.

InternString EGuiSpringPanel::ClassName() {
    return EngineNames::EGuiSpringPanel;
}

bool EGuiSpringPanel::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiSpringPanel || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiSpringPanel::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiSpringPanel || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiSpringPanel::GetClassName() const {
    return EngineNames::EGuiSpringPanel;
}

Component::ComponentBase* EGuiSpringPanel::Create() {
    return new EGuiSpringPanel;
}

void EGuiSpringPanel::GuiUpdate() {
    StepTowardsTarget();
}

void EGuiSpringPanel::StepTowardsTarget() {
    Scene::TransformGroup* group = SpringMainGroup(owner);
    EGuiPanel* panel = GetComponent<EGuiPanel>(owner);
    if (group == nullptr || panel == nullptr) {
        return;
    }
    const Vector3 before = group->transform.position.value;
    const float t = SpringLerp(strength, SpringFrameTime());
    Vector3 after = Blend(before, target, t);
    // Snapping comes before the position is set, so the last small jump also enters the clip
    // offset below.
    if (SquaredDistance(after, target) < kArrivalSquared) {
        after = target;
        SetEnabled(false);
    }
    group->SetLocalPosition(after.x, after.y, after.z);
    const Math3D::Vector2 offset = panel->clipOffset;
    // The clip offset takes the opposite of the step: when the content goes from x 0 to 25, an
    // offset of 10 becomes -15. Moving the group alone would carry the clip window along.
    panel->SetClipOffset(Math3D::Vector2(offset.x - (after.x - before.x), offset.y - (after.y - before.y)));
    // The view on the same object shows the new position on its bars.
    if (EGuiScrollView* view = GetComponent<EGuiScrollView>(owner)) {
        // The bounds need no recalculation: they are relative to the transform, and only the
        // transform moved.
        view->RefreshBars(false);
    }
}

EGuiSpringPanel* EGuiSpringPanel::Begin(Component::Container* object, const Vector3& target, float strength) {
    if (object == nullptr) {
        return nullptr;
    }
    // An existing spring is reused, so a second call redirects the motion rather than adding a
    // competing one.
    EGuiSpringPanel* spring = GetComponent<EGuiSpringPanel>(object);
    if (spring == nullptr) {
        spring = dynamic_cast<EGuiSpringPanel*>(object->CreateComponent(EngineNames::EGuiSpringPanel));
    }
    if (spring == nullptr) {
        return nullptr;
    }
    spring->target = target;
    spring->strength = strength;
    // Drops a callback left from an earlier run; a caller that wants one must set it after this
    // returns.
    spring->arrivalCallback = nullptr;
    spring->SetEnabled(true);
    return spring;
}

// Position spring.

InternString EGuiSpringPosition::ClassName() {
    return EngineNames::EGuiSpringPosition;
}

bool EGuiSpringPosition::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiSpringPosition || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiSpringPosition::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiSpringPosition || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiSpringPosition::GetClassName() const {
    return EngineNames::EGuiSpringPosition;
}

Component::ComponentBase* EGuiSpringPosition::Create() {
    return new EGuiSpringPosition;
}

void EGuiSpringPosition::Start() {
    // Looked up once, so refreshScrollView has to be set before Start to have an effect.
    if (refreshScrollView) {
        view = EGuiDragScrollView::FindScrollViewAbove(owner);
    }
}

EGuiScrollView* EGuiSpringPosition::GetView() const {
    return static_cast<EGuiScrollView*>(view.Get());
}

void EGuiSpringPosition::GuiUpdate() {
    Scene::TransformGroup* group = SpringMainGroup(owner);
    if (group == nullptr) {
        return;
    }
    const float t = SpringLerp(strength, SpringFrameTime());
    if (worldSpace) {
        Vector3 p = group->GetPosition();
        // A threshold of 0 means not yet derived. The first step takes it from the remaining
        // distance: 100 units give 10000 * 0.001 = 10, a squared distance, so arrival is within
        // about 3.2 units. It is kept afterwards; setting it to 0 derives it again.
        if (threshold == 0.0f) {
            threshold = SquaredDistance(target, p) * 0.001f;
        }
        p = Blend(p, target, t);
        // The setter refuses on a locked container.
        const Vector3 local = group->WorldToLocalPosition(p);
        group->SetLocalPosition(local.x, local.y, local.z);
        // Tested on the position read back, not on p, so a refused move does not count as arrival.
        if (threshold >= SquaredDistance(target, group->GetPosition())) {
            const Vector3 arrived = group->WorldToLocalPosition(target);
            group->SetLocalPosition(arrived.x, arrived.y, arrived.z);
            SetEnabled(false);
        }
    } else {
        Vector3 p = group->transform.position.value;
        // Tighter than in world space: 100 units give 0.1 squared, so arrival is within about 0.32
        // units.
        if (threshold == 0.0f) {
            threshold = SquaredDistance(target, p) * 0.00001f;
        }
        p = Blend(p, target, t);
        group->SetLocalPosition(p.x, p.y, p.z);
        if (threshold >= SquaredDistance(target, group->transform.position.value)) {
            group->SetLocalPosition(target.x, target.y, target.z);
            SetEnabled(false);
        }
    }
    // Arrived or not, the view's bars follow the moved content.
    if (EGuiScrollView* scrollView = GetView()) {
        // Unlike the panel spring, this one can move an object within the content and so change
        // its bounds, hence the recalculation.
        scrollView->RefreshBars(true);
    }
}

}  // namespace Gui
}  // namespace Tovra
