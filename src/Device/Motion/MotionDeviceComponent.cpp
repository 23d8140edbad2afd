/*
 * Passes the orientation of the owner's transform group on to a motion device at each Update. The
 * first Update that finds a client sends "Connect"; from then on the rotation is read, turned into
 * Euler angles in degrees and sent as one vector in a "Rotation" message. Save and Load place this
 * class's own version number in front of the base class's record.
 */
#include "Device/Motion/MotionDeviceComponent.h"

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Device/Message/VRMessage.h"
#include "Scene/TransformGroup.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/EngineNames.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
}  // namespace

float MotionDeviceComponent::ToDegrees(float radians) {
    float degrees = static_cast<float>(radians * kDegreesPerRadian);
    // Folds the upper half of the turn into negative angles: 4.712389 radians is about 270 degrees
    // and becomes about -90, while exactly 180 stays as it is. Only one turn is taken off, so the
    // input has to be below two full turns less a half for the result to stay within 180.
    if (degrees > 180.0f)
        degrees -= 360.0f;
    return degrees;
}

MotionDeviceComponent::MotionDeviceComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
}

MotionDeviceComponent::~MotionDeviceComponent() {}

bool MotionDeviceComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool MotionDeviceComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\MotionDeviceComponent"))
        return false;
    // Version 0 counts as a successful load with nothing further read, so the base fields keep
    // their present values. For another accepted version the base record follows directly, in the
    // order Save wrote it.
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool MotionDeviceComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::MotionDeviceComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool MotionDeviceComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString MotionDeviceComponent::GetClassName() const {
    return EngineNames::MotionDeviceComponent;
}

Component::ComponentBase* MotionDeviceComponent::Create() {
    return new MotionDeviceComponent;
}

bool MotionDeviceComponent::Update() {
    // Leaving before the flag is touched means "Connect" is still sent by a later Update, once
    // there is a client.
    if (!GetClient())
        return false;
    if (!connected) {
        Message::VRMessage request, reply;
        request.name = "Connect";
        if (!SendRecvMessage(&request, &reply))
            Debugger::LogFiltered(Debugger::LogResourceLoadError, "Resource::VRDIClient  %s Open Error",
                                  kDefaultDeviceId);
        // Sent once, whatever it answered.
        connected = true;
    }
    Component::ContainerComponent* found =
        owner ? owner->FindComponent(EngineNames::TransformGroup, 0) : nullptr;
    // Without an owner, or without a transform group in it, there is no rotation to send.
    // "Connect" has already gone out by then, so the device is set up even if the group is added
    // later.
    if (!found)
        return false;
    // The downcast relies on the lookup above having asked for exactly this class by name.
    const Math3D::Quaternion rotation = static_cast<Scene::TransformGroup*>(found)->transform.rotation.value;
    const Math3D::Vector3 euler = rotation.ToEuler();
    const float x = ToDegrees(euler.x), y = ToDegrees(euler.y), z = ToDegrees(euler.z);
    Debugger::Log("%.5f, %.5f, %.5f", x, y, z);
    Message::VRMessage request, reply;
    request.name = "Rotation";
    request.parameters->FindOrAdd("Rotate")->SetVector3(x, y, z);
    SendRecvMessage(&request, &reply);
    return true;
}

}  // namespace Device
}  // namespace Tovra
