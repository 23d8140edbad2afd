/*
 * Gives drawables their default answers for visibility, culling, extent and placement, which
 * derived classes override. Most of them rest on GetTransformGroup, which climbs from the owner
 * container to the nearest filled slot 0. GetWorldBox takes the local box, moves it by that
 * group's world matrix and keeps the result until the local corners or the matrix change.
 */
#include "Scene/DrawableComponent.h"

#include <cstring>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;

DrawableComponent::DrawableComponent() : shown(false) {}

DrawableComponent::~DrawableComponent() = default;

// Answers for this class and passes other names to the base. The draw walk casts components to
// DrawableComponent on the strength of this answer.
bool DrawableComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::DrawableComponent || AnimatableComponent::IsKindOfClass(className);
}

bool DrawableComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString DrawableComponent::GetClassName() const {
    return EngineNames::DrawableComponent;
}

bool DrawableComponent::Draw(Camera*, Renderer::ShaderComponentLinkSet*) {
    return false;
}

bool DrawableComponent::IsVisible() {
    if (!shown) {
        return false;
    }
    TransformGroup* group = GetTransformGroup();
    return group != nullptr && group->transform.show.value;
}

bool DrawableComponent::IsCullable() {
    TransformGroup* group = GetTransformGroup();
    if (group == nullptr || group->transform.cullType.value == CullTypeNone) {
        return false;
    }
    return !IsSelected();
}

bool DrawableComponent::DrawsBeforeBackground(Camera*) {
    return false;
}

bool DrawableComponent::IsTransparent() {
    return false;
}

Geometry::BoundingBox& DrawableComponent::GetLocalBox(Geometry::BoundingBox& out) {
    out.Reset();
    return out;
}

Geometry::BoundingBox& DrawableComponent::GetWorldBox(Geometry::BoundingBox& out) {
    GetLocalBox(out);
    if (!out.IsValid()) {
        return out;
    }
    TransformGroup* group = GetTransformGroup();
    if (group == nullptr) {
        return out;
    }
    // A box with a frame of its own is re-bounded every time (never the case for a local box so far).
    if (out.hasMatrix) {
        out.TransformBy(group->worldMatrix);
        return out;
    }
    // Compared by their bits: the same bits give the same box.
    if (!keptWorldBox) {
        keptWorldBox.reset(new KeptWorldBox);
    }
    KeptWorldBox& kept = *keptWorldBox;
    const Math3D::Matrix& world = group->worldMatrix;
    // valid is tested first because a newly made block has no earlier result to compare with.
    if (kept.valid && std::memcmp(&kept.localMin, &out.min, sizeof kept.localMin) == 0 &&
        std::memcmp(&kept.localMax, &out.max, sizeof kept.localMax) == 0 &&
        std::memcmp(kept.world.m, world.m, sizeof kept.world.m) == 0) {
        // Boxes with a matrix have already returned above, so the two corners are all that needs
        // restoring.
        out.min = kept.min;
        out.max = kept.max;
        return out;
    }
    // The local corners must be saved before TransformBy, which overwrites them in out with the
    // world ones.
    kept.localMin = out.min;
    kept.localMax = out.max;
    kept.world = world;
    out.TransformBy(world);
    kept.min = out.min;
    kept.max = out.max;
    kept.valid = true;
    return out;
}

// By default there is no hit, and distance is left as the caller set it.
bool DrawableComponent::IntersectRay(const Math3D::Vector3&, const Math3D::Vector3&, float&) {
    return false;
}

TransformGroup* DrawableComponent::GetDrawGroup(const Camera* camera) const {
    // The camera's group is used only while its current list entry is this very drawable; for
    // another drawable, or without a camera, the climb through the containers decides.
    if (camera != nullptr && camera->listDrawable == this && camera->listGroup != nullptr)
        return camera->listGroup;
    return GetTransformGroup();
}

TransformGroup* DrawableComponent::GetTransformGroup() const {
    // The climb starts at the owner itself and passes containers whose slot 0 is empty. A
    // component without an owner never enters the loop and gets null, which IsVisible and
    // IsCullable answer with false.
    for (Component::Container* c = owner; c != nullptr; c = c->GetParentContainer()) {
        Component::ContainerComponent* main = c->GetComponentBySlot(0);
        if (main != nullptr) {
            return static_cast<TransformGroup*>(main);
        }
    }
    return nullptr;
}

}  // namespace Scene
}  // namespace Tovra
