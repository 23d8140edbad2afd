// The tweens of the object's transform group (position, rotation, scale, transform), of its
// camera (field of view, orthographic size), and the volume tween.
#include "Component/Container.h"
#include "Component/PropertyDefault.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiTweens.h"

#include <iterator>

namespace Tovra {
namespace Gui {

namespace {

// Filled by the first EGuiTweenScalePropertyUI constructed and shared by the later ones, which
// find it no longer empty.
Component::PropertyDefault tweenScaleDefaults;

// Weights the two ends by 1 - v and v for each axis: from 2 to 6 at v 0.25 gives 2 * 0.75 + 6 *
// 0.25 = 3. v is not clamped here, so a value outside 0 to 1 runs past the ends.
Math3D::Vector3 BlendTweenVector(const Math3D::Vector3& from, const Math3D::Vector3& to, float v) {
    const float w = 1.0f - v;
    return Math3D::Vector3(from.x * w + to.x * v, from.y * w + to.y * v, from.z * w + to.z * v);
}

// Looks only at component 0, so a transform group in any later place is not found. The count is
// checked before the access, and the cast gives null when the first component is something else.
Scene::TransformGroup* TweenMainGroup(Component::Container* container) {
    if (container == nullptr || container->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(container->GetComponent(0));
}

}  // namespace

// Keeps the group after the first successful search. A miss stores null, so the next call searches
// again and picks up a group added later.
Scene::TransformGroup* GuiTweenGroupTarget::GetGroup() {
    Scene::TransformGroup* found = group.Get();
    if (found == nullptr) {
        found = TweenMainGroup(owner);
        group.Set(found);
    }
    return found;
}

// Position.

Math3D::Vector3 EGuiTweenPosition::CurrentValue() {
    Scene::TransformGroup* target = GetGroup();
    if (target == nullptr) {
        return Math3D::Vector3();
    }
    // The world position comes through the getter, the local one straight from the stored
    // property; ApplySample makes the same choice, so a captured value goes back in the space it
    // was read in.
    return worldSpace ? target->GetPosition() : target->transform.position.value;
}

void EGuiTweenPosition::ApplySample(float value, bool) {
    Scene::TransformGroup* target = GetGroup();
    if (target == nullptr) {
        return;
    }
    const Math3D::Vector3 position = BlendTweenVector(from, to, value);
    // Both setters refuse on a locked container.
    if (worldSpace) {
        target->SetPosition(position);
    } else {
        target->SetLocalPosition(position.x, position.y, position.z);
    }
}

// Without a group CurrentValue gives the zero vector, so from is overwritten even then; the
// rotation and scale captures keep their old value instead.
void EGuiTweenPosition::CaptureStartValue() {
    from = CurrentValue();
}

void EGuiTweenPosition::CaptureEndValue() {
    to = CurrentValue();
}

// Rotation: finds its group, applies nothing.

void EGuiTweenRotation::ApplySample(float, bool) {
    GetGroup();
}

// Stores the local rotation as Euler angles and leaves from alone when there is no group.
void EGuiTweenRotation::CaptureStartValue() {
    if (Scene::TransformGroup* target = GetGroup()) {
        from = target->GetLocalRotation().ToEuler();
    }
}

void EGuiTweenRotation::CaptureEndValue() {
    if (Scene::TransformGroup* target = GetGroup()) {
        to = target->GetLocalRotation().ToEuler();
    }
}

// Scale.

EGuiTweenScalePropertyUI::EGuiTweenScalePropertyUI() {
    static const BasicType::InternString groupName("EGuiTweenScale");
    name = groupName;
    // Both values are set before BuildDefaults runs below, so they are already zero when the
    // shared defaults are built.
    from.value = Math3D::Vector3();
    to.value = Math3D::Vector3();
    if (tweenScaleDefaults.IsEmpty()) {
        BuildDefaults(tweenScaleDefaults);
    }
    defaults = &tweenScaleDefaults;
}

// The property records go first, while the from and to values they were declared with still exist;
// members are destroyed only after this body.
EGuiTweenScalePropertyUI::~EGuiTweenScalePropertyUI() {
    RemoveAllProperties();
}

// The entries hold the addresses of this object's own values, and the length is taken from the
// array, so a further entry needs no separate count.
int EGuiTweenScalePropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"From", &from, 0, ""},
        {"To", &to, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

// Both handlers are registered under this object's address, the same key the destructor removes
// them by.
EGuiTweenScale::EGuiTweenScale() {
    AddPropertyGroup(&scaleGroup);
    scaleGroup.from.changed.Add(this, &OnValueChanged);
    scaleGroup.to.changed.Add(this, &OnValueChanged);
}

EGuiTweenScale::~EGuiTweenScale() {
    scaleGroup.from.changed.Remove(this);
    scaleGroup.to.changed.Remove(this);
}

// The incoming value is already the property's: the tween's own from and to stay as they are.
bool EGuiTweenScale::OnValueChanged(void*, Component::TypeBase*) {
    return true;
}

void EGuiTweenScale::OnDisable() {
    DisableKeepingStart();
}

void EGuiTweenScale::ApplySample(float value, bool) {
    Scene::TransformGroup* target = GetGroup();
    if (target == nullptr) {
        return;
    }
    const Math3D::Vector3 scale = BlendTweenVector(from, to, value);
    target->SetLocalScale(scale.x, scale.y, scale.z);
    // Comes after the new scale is set, so the request follows the change it is about. Without a
    // group the early return skips it as well.
    tableStep.Run(owner);
}

void EGuiTweenScale::CaptureStartValue() {
    if (Scene::TransformGroup* target = GetGroup()) {
        from = target->transform.scale.value;
    }
}

void EGuiTweenScale::CaptureEndValue() {
    if (Scene::TransformGroup* target = GetGroup()) {
        to = target->transform.scale.value;
    }
}

// Transform.

void EGuiTweenTransform::ApplySample(float value, bool finished) {
    // Without a target nothing is touched, and the start pose is not recorded yet either.
    Scene::TransformGroup* target = to.Get();
    if (target == nullptr) {
        return;
    }
    // An empty group marks the first sample with a target. The start pose is taken here, before
    // anything is written; read on a later sample, it would be the pose this tween had already
    // moved.
    Scene::TransformGroup* own = group.Get();
    if (own == nullptr) {
        own = TweenMainGroup(owner);
        if (own == nullptr) {
            return;
        }
        group.Set(own);
        // The position is kept in world space but rotation and scale are local, matching the
        // setters used below.
        startPosition = own->GetPosition();
        startRotation = own->GetLocalRotation();
        startScale = own->transform.scale.value;
    }
    // A from object takes the place of the recorded start pose. It and the target are read anew on
    // every sample, so the blend follows them if they move.
    Scene::TransformGroup* source = from.Get();
    const Math3D::Vector3 sourcePosition = source != nullptr ? source->GetPosition() : startPosition;
    const Math3D::Vector3 sourceScale = source != nullptr ? source->transform.scale.value : startScale;
    const Math3D::Quaternion sourceRotation = source != nullptr ? source->GetLocalRotation() : startRotation;

    own->SetPosition(BlendTweenVector(sourcePosition, target->GetPosition(), value));
    const Math3D::Vector3 scale = BlendTweenVector(sourceScale, target->transform.scale.value, value);
    own->SetLocalScale(scale.x, scale.y, scale.z);
    Math3D::Quaternion rotation;
    Math3D::Quaternion::Slerp(rotation, sourceRotation, target->GetLocalRotation(), value);
    own->SetLocalRotation(rotation.x, rotation.y, rotation.z, rotation.w);
    // The pose is written before the parent changes, and only the finishing sample gets here. Both
    // containers must exist, as the target's container becomes the new parent.
    if (adoptOnFinish && finished && owner != nullptr && target->owner != nullptr) {
        Reparent(owner, target->owner);
    }
}

// Field of view: finds its camera, applies nothing.

Scene::Camera* EGuiTweenFOV::GetCamera() {
    Scene::Camera* found = camera.Get();
    if (found == nullptr) {
        found = GetComponent<Scene::Camera>(owner);
        camera.Set(found);
    }
    return found;
}

void EGuiTweenFOV::ApplySample(float, bool) {
    GetCamera();
}

void EGuiTweenFOV::CaptureStartValue() {
    GetCamera();
    // The camera's field of view is not read: from becomes 0 whether or not a camera was found.
    from = 0.0f;
}

void EGuiTweenFOV::CaptureEndValue() {
    GetCamera();
    to = 0.0f;
}

// Orthographic size.

Scene::Camera* EGuiTweenOrthoSize::GetCamera() {
    // Searches only the tween's own container. A camera that is found is kept, while a miss is
    // tried again on the next call.
    Scene::Camera* found = camera.Get();
    if (found == nullptr) {
        found = GetComponent<Scene::Camera>(owner);
        camera.Set(found);
    }
    return found;
}

void EGuiTweenOrthoSize::ApplySample(float value, bool) {
    if (Scene::Camera* target = GetCamera()) {
        // Written into the value directly: no change notification.
        target->GetProperty().orthographicViewSize.value = from * (1.0f - value) + to * value;
    }
}

// Without a camera from keeps the value it had.
void EGuiTweenOrthoSize::CaptureStartValue() {
    if (Scene::Camera* target = GetCamera()) {
        from = target->GetProperty().orthographicViewSize.value;
    }
}

void EGuiTweenOrthoSize::CaptureEndValue() {
    if (Scene::Camera* target = GetCamera()) {
        to = target->GetProperty().orthographicViewSize.value;
    }
}

// Volume: no target.

void EGuiTweenVolume::ApplySample(float, bool) {}

// There is no volume to read, so a capture resets the end to 0 and drops any value set before.
void EGuiTweenVolume::CaptureStartValue() {
    from = 0.0f;
}

void EGuiTweenVolume::CaptureEndValue() {
    to = 0.0f;
}

}  // namespace Gui
}  // namespace Tovra
