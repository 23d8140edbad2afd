/*
 * Drives a container's transform from keyframes read out of XML. A change of the XML text replaces
 * the keyframes, and a change of the panorama time samples them and writes the pose to the
 * TransformGroup in the same container. Both arrive through handlers registered in the
 * constructor, so whoever writes a property value must also invoke its changed event. OnLoaded
 * fires the events in the order the data needs: text first, then time.
 */
#include "Object/Hotspot/Hotspot.h"

#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Object/Sound/WorldUpdateJoin.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/InternString.h"

namespace Tovra {
namespace Scene {

using BasicType::InternString;

namespace {

// Runs the handlers registered on the value. Code here that writes a value directly calls this
// when listeners have to react.
void FireHotspotValue(Component::TypeBase& value) {
    value.changed.Invoke(&value);
}

}  // namespace

Hotspot::Hotspot() {
    hotspotProperty.owner = this;
    hotspotProperty.key = -1;
    AddPropertyGroup(&hotspotProperty);
    hotspotProperty.panoramaXml.changed.Add(this, &OnXmlChanged);
    hotspotProperty.panoramaTime.changed.Add(this, &OnTimeChanged);
}

Hotspot::~Hotspot() {
    // Undoes the registrations while the members they refer to still exist; the handlers hold this
    // object as their context.
    updateMember.Leave();
    hotspotProperty.panoramaXml.changed.Remove(this);
    hotspotProperty.panoramaTime.changed.Remove(this);
}

InternString Hotspot::ClassName() {
    static const InternString name("Hotspot");
    return name;
}

bool Hotspot::IsKindOfClass(InternString className) {
    return className == ClassName() || AnimatableComponent::IsKindOfClass(className);
}

bool Hotspot::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Hotspot::GetClassName() const {
    return ClassName();
}

Component::ComponentBase* Hotspot::Create() {
    return new Hotspot;
}

bool Hotspot::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return ComponentBase::Save(ar);
}

bool Hotspot::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 301, "Object\\Hotspot\\Hotspot"))
        return false;
    // A version 0 record ends after its number: it loads successfully without reading any base
    // data.
    return version == 0 || ComponentBase::Load(ar);
}

void Hotspot::OnLoaded() {
    for (int i = 0; i < propertyGroups.GetCount(); ++i)
        propertyGroups[i]->Apply();
    FireHotspotValue(hotspotProperty.position);
    // Must come before the time event, because UpdatePose returns at once while there are no
    // keyframes.
    FireHotspotValue(hotspotProperty.panoramaXml);
    FireHotspotValue(hotspotProperty.panoramaTime);
    if (!joinedWorld) {
        // Without a World at the scene root the hotspot stays out, and tries again next time.
        JoinWorldUpdateList(*this);
        joinedWorld = updateMember.membership != nullptr;
    }
}

bool Hotspot::OnXmlChanged(void* context, Component::TypeBase*) {
    Hotspot* self = static_cast<Hotspot*>(context);
    self->ParseKeyframes(self->hotspotProperty.panoramaXml.value);
    return true;
}

bool Hotspot::OnTimeChanged(void* context, Component::TypeBase*) {
    static_cast<Hotspot*>(context)->UpdatePose();
    return true;
}

void Hotspot::ParseKeyframes(const BasicType::String& text) {
    // Empty text leaves the earlier keyframes and the mode as they were.
    if (text.GetLength() <= 0)
        return;
    const KeyframeOwner owner =
        ReadPanoramaKeyframes(text.GetText(), static_cast<size_t>(text.GetLength()), keyframes);
    if (owner == KeyframeOwner::Object3D || owner == KeyframeOwner::None)
        hotspotProperty.latLongMode.value = false;
}

void Hotspot::UpdatePose() {
    // SampleKeyframes reads the first and last element unchecked, so an empty list has to stop
    // here.
    if (keyframes.empty() || !owner)
        return;
    TransformGroup* group =
        static_cast<TransformGroup*>(owner->FindComponent(EngineNames::TransformGroup, 0));
    if (!group)
        return;
    KeyframeSample sample;
    const bool visible =
        SampleKeyframes(keyframes.data(), GetKeyframeCount(), hotspotProperty.panoramaTime.value, sample);
    // Outside the keyframes' time range the group keeps its last pose and only the show flag below
    // changes.
    if (visible) {
        if (hotspotProperty.latLongMode.value) {
            // V 0 and 1 are the poles; U from 0 to 1 is one turn about the vertical axis.
            const float pi = 3.14159265358979f;
            // V tilts by -90 to +90 degrees and U turns by -180 to +180. For example, U 0.75 and V
            // 0.5 give no tilt and a quarter turn, 0.25 * 2 * pi.
            group->transform.rotation.value.FromEulerRadians((sample.V - 0.5f) * pi,
                                                             (sample.U - 0.5f) * 2.0f * pi, 0.0f);
            if (group->transform.UpdateLocalMatrix())
                group->UpdateWorldMatrix();
        } else {
            group->SetPosition(sample.position);
            if (!(group->transform.rotation.value == sample.rotation))
                group->transform.rotation.value = sample.rotation;
            if (group->transform.UpdateLocalMatrix())
                group->UpdateWorldMatrix();
            group->SetScale(sample.scale);
        }
        group->OnLoaded();
    }
    Component::TypeBool& show = group->transform.show;
    // Listeners hear only of a real change, not of every time step in which the hotspot stays
    // shown or hidden.
    if (show.value != visible) {
        show.value = visible;
        FireHotspotValue(show);
    }
}

}  // namespace Scene
}  // namespace Tovra
