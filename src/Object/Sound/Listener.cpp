#include "Object/Sound/Listener.h"

#include "Component/ArchiveFields.h"
#include "Object/Sound/WorldUpdateJoin.h"
#include "Component/Container.h"
#include "Resource/Sound/SoundDeviceAL.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;
using Resource::SoundDeviceAL;

Listener::Listener() {
    Resource::SoundDeviceAL::Instance().AddListener(this);
    listenerProperty.owner = this;
    listenerProperty.key = -1;
    AddPropertyGroup(&listenerProperty);
    listenerProperty.enable.changed.Add(this, &OnSettingChanged);
    listenerProperty.gain.changed.Add(this, &OnSettingChanged);
    listenerProperty.distanceModel.changed.Add(this, &OnSettingChanged);
}

Listener::~Listener() {
    updateMember.Leave();
    listenerProperty.enable.changed.Remove(this);
    listenerProperty.gain.changed.Remove(this);
    listenerProperty.distanceModel.changed.Remove(this);
    SoundDeviceAL::Instance().RemoveListener(this);
}

bool Listener::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Listener::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 131, "Object\\Sound\\Listener"))
        return false;
    return version == 0 || ComponentBase::Load(ar);
}

bool Listener::IsKindOfClass(InternString className) {
    return className == EngineNames::Listener || AnimatableComponent::IsKindOfClass(className);
}

bool Listener::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Listener::GetClassName() const {
    return EngineNames::Listener;
}

Component::ComponentBase* Listener::Create() {
    return new Listener;
}

bool Listener::OnAttached() {
    JoinWorldUpdateList(*this);
    return true;
}

void Listener::OnLoaded() {
    AnimatableComponent::OnLoaded();
    // Only an ear of a running scene: one read outside any World (a file checked, a record read
    // back) leaves the scene's ear alone. Of several enabled in one file, the last in the file
    // stays, as the load finishes them in its order.
    if (listenerProperty.enable.value && FindWorldMemberships(this))
        OnSettingChanged(this, &listenerProperty.enable);
}

bool Listener::OnSettingChanged(void* context, Component::TypeBase*) {
    Listener* self = static_cast<Listener*>(context);
    if (!self->listenerProperty.enable.value)
        return false;
    const bool activated = SoundDeviceAL::Instance().ActivateListener(self);
    // Placed at once: a sound started next, in the same call, is heard from this ear.
    self->FollowPlacement();
    return activated;
}

TransformGroup* Listener::FindGroup() {
    if (!cachedGroup && owner)
        cachedGroup = static_cast<TransformGroup*>(owner->FindComponent(EngineNames::TransformGroup, 0));
    return cachedGroup;
}

bool Listener::Update() {
    return FollowPlacement();
}

bool Listener::FollowPlacement() {
    if (!listenerProperty.enable.value || !FindGroup())
        return false;
    if (!SoundDeviceAL::IsOpen())
        SoundDeviceAL::Instance().OpenDevice();
    // Where the group's world matrix stands, as its turn below: a headset's pose in the group's
    // extra matrix moves the ear with the head.
    const Math3D::Vector3 p = cachedGroup->GetWorldTranslation();
    const Math3D::Vector3 f = cachedGroup->GetDirection();
    const Math3D::Vector3 u = cachedGroup->GetUp();
    const float position[3] = {p.x, p.y, p.z};
    const float orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    SoundDeviceAL::SetListenerPose(position, orientation);
    return true;
}

}  // namespace Scene
}  // namespace Tovra
