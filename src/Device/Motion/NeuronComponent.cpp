/*
 * Copies the pose from a motion-capture plug-in into one property group per bone. Opening runs the
 * base class's open, sends "TCPConnect" and sets the flag that Update waits for. Each Update then
 * sends "GetBoneData", reads three displacements and three angles per bone from the reply, flips
 * the signs of some axes and notifies listeners of the values it copied. Closing sends
 * "DisConnect" first if no other holder of the client remains, then runs the base class's close.
 */
#include "Device/Motion/NeuronComponent.h"

#include <cstdio>

#include "Component/ArchiveFields.h"
#include "Device/Message/VRMessage.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/Quaternion.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Builds one key per axis from the name and the bone number, such as "dispX[12]", and stops at the
// first that the reply lacks as a Float. By then out may be partly filled, so its contents count
// only when the result is true.
bool ReadBoneValues(const Message::VRMessage& reply, const char* const names[3], int bone, float out[3]) {
    for (int i = 0; i < 3; ++i) {
        char key[32];
        std::snprintf(key, sizeof(key), "%s[%d]", names[i], bone);
        if (!reply.GetFloat(key, out[i]))
            return false;
    }
    return true;
}

}  // namespace

NeuronComponent::NeuronComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
    for (int i = 0; i < kBoneCount; ++i) {
        bones[i].owner = this;
        // The same number that Update puts in the reply's keys, so the group at index 12 receives
        // the values marked [12].
        bones[i].boneIndex = i;
        AddPropertyGroup(&bones[i]);
    }
}

NeuronComponent::~NeuronComponent() {}

bool NeuronComponent::OpenDevice() {
    if (!VRDeviceComponent::OpenDevice())
        return false;
    Message::VRMessage request, reply;
    request.name = "TCPConnect";
    SendRecvMessage(&request, &reply);
    // Set whatever the plug-in answered: it means that the device is open and the request was
    // made, not that the capture server accepted it.
    connected = true;
    return true;
}

bool NeuronComponent::CloseDevice() {
    if (!GetClient())
        return false;
    // Another component on the suit still reads it: only the last one says goodbye.
    if (client.HolderCount() <= 1) {
        Message::VRMessage request, reply;
        request.name = "DisConnect";
        SendRecvMessage(&request, &reply);
    }
    return VRDeviceComponent::CloseDevice();
}

bool NeuronComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool NeuronComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\NeuronComponent"))
        return false;
    // Version 0 ends the load successfully without reading a base record.
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool NeuronComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::NeuronComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool NeuronComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString NeuronComponent::GetClassName() const {
    return EngineNames::NeuronComponent;
}

Component::ComponentBase* NeuronComponent::Create() {
    return new NeuronComponent;
}

bool NeuronComponent::Update() {
    // Until OpenDevice has succeeded, no bone data is requested and the bones keep their values.
    if (!connected)
        return false;
    Message::VRMessage request, reply;
    request.name = "GetBoneData";
    SendRecvMessage(&request, &reply);
    static const char* const displacements[3] = {"dispX", "dispY", "dispZ"};
    static const char* const angles[3] = {"angX", "angY", "angZ"};
    for (int i = 0; i < kBoneCount; ++i) {
        PropertyNeuron& bone = bones[i];
        float values[3];
        // A bone the reply does not carry whole keeps its values.
        if (ReadBoneValues(reply, displacements, i, values)) {
            // Negating z mirrors the position and so switches the handedness of the axes: (1, 2,
            // 3) is stored as (1, 2, -3). The signs of the angles below have to change together
            // with this one.
            bone.bonePos.value = Math3D::Vector3(values[0], values[1], -values[2]);
            bone.bonePos.changed.Invoke(&bone.bonePos);
        }
        if (ReadBoneValues(reply, angles, i, values)) {
            Math3D::Quaternion rotation;
            // Mirroring z reverses turns about x and y but keeps those about z, hence the two
            // minus signs. The reply's angles are in degrees: an angX of 90 becomes about -1.5708
            // radians.
            rotation.FromEulerRadians(static_cast<float>(-values[0] * kRadiansPerDegree),
                                      static_cast<float>(-values[1] * kRadiansPerDegree),
                                      static_cast<float>(values[2] * kRadiansPerDegree));
            if (bone.boneAngle.value != rotation)
                bone.boneAngle.value = rotation;
            // Outside the comparison above, so listeners are told of each rotation read, even one
            // equal to the last.
            bone.boneAngle.changed.Invoke(&bone.boneAngle);
        }
    }
    return true;
}

}  // namespace Device
}  // namespace Tovra
