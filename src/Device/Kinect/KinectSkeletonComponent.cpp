/*
 * Polls the device client in Update and hands the reply to CopyKinectBodies, which fills the array
 * of body groups. The constructor ties each group to this component and to its body number, so an
 * index means the same body in the array and in the reply keys. Save and Load put this class's own
 * version number ahead of the base class record.
 */
#include "Device/Kinect/KinectSkeletonComponent.h"

#include "Component/ArchiveFields.h"
#include "Device/Message/VRMessage.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;

KinectSkeletonComponent::KinectSkeletonComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
    for (int b = 0; b < kKinectBodyCount; ++b) {
        bodies[b].owner = this;
        bodies[b].bodyIndex = b;
        // The base class is given the address of an array member, which lives as long as the
        // component's own members do.
        AddPropertyGroup(&bodies[b]);
    }
}

KinectSkeletonComponent::~KinectSkeletonComponent() {}

bool KinectSkeletonComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool KinectSkeletonComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\KinectSkeletonComponent"))
        return false;
    // Version 0 counts as loaded, with nothing read for the base class.
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool KinectSkeletonComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::KinectSkeletonComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool KinectSkeletonComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString KinectSkeletonComponent::GetClassName() const {
    return EngineNames::KinectSkeletonComponent;
}

Component::ComponentBase* KinectSkeletonComponent::Create() {
    return new KinectSkeletonComponent;
}

bool KinectSkeletonComponent::Update() {
    if (!GetClient())
        return false;
    Message::VRMessageGetUpdate request;
    Message::VRMessage reply;
    // A failed call leaves the reply as it was.
    SendRecvMessage(&request, &reply);
    // The same request object is sent again under a new name.
    request.name = "GetTrackedBodyData";
    SendRecvMessage(&request, &reply);
    CopyKinectBodies(reply, bodies);
    // True even when a call failed: the results are not checked, and values the reply lacks stay
    // as they were.
    return true;
}

}  // namespace Device
}  // namespace Tovra
