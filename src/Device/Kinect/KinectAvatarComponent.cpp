/*
 * Drives an avatar's joint parts from one tracked body. Components in the process share a claim
 * table, so that each takes a body no other holds; the claim ends when the body is lost, the
 * device closes or the component is destroyed. Each Update fetches a reply, settles the body, then
 * walks the joints in index order, derives a rotation for each, blends it with the last sample and
 * notifies listeners. The order matters, because some joints take over the rotation of the joint
 * before them.
 */
#include "Device/Kinect/KinectAvatarComponent.h"

#include "Component/ArchiveFields.h"
#include "Device/Kinect/KinectAvatarMath.h"
#include "Device/Message/VRMessage.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;
using Math3D::Quaternion;
using Math3D::Vector3;

namespace {

constexpr int kFreeBody = -1;
constexpr int kClaimedBody = 1;
// Each entry needs its explicit start value: one left at zero would equal neither constant, so its
// body would count as unclaimed and still never be chosen.
int bodyClaims[kKinectBodyCount] = {kFreeBody, kFreeBody, kFreeBody, kFreeBody, kFreeBody, kFreeBody};

bool ReadOrientation(const Message::VRMessage& reply, int body, int joint, Quaternion& out) {
    float value[4];
    if (!reply.GetFloat4(KinectKey("OriData", body, joint), value))
        return false;
    out = Quaternion(value[0], value[1], value[2], value[3]);
    return true;
}

// Leaves the output untouched when the key is missing, so callers can preset a fallback.
bool ReadPosition(const Message::VRMessage& reply, int body, int joint, Vector3& out) {
    float value[3];
    if (!reply.GetVector3(KinectKey("BodyData", body, joint), value))
        return false;
    out = Vector3(value[0], value[1], value[2]);
    return true;
}

template <class Value, class Type>
void AssignAndNotify(Type& property, const Value& value) {
    if (property.value != value)
        property.value = value;
    // Fires even when the value did not change, so listeners hear of a joint on each frame that
    // supplies it.
    property.changed.Invoke(&property);
}

}  // namespace

KinectAvatarComponent::KinectAvatarComponent() {
    deviceProperty.deviceId.value = kDefaultDeviceId;
    for (int j = 0; j < kKinectJointCount; ++j) {
        parts[j].owner = this;
        AddPropertyGroup(&parts[j]);
    }
}

KinectAvatarComponent::~KinectAvatarComponent() {
    ReleaseClaim();
}

bool KinectAvatarComponent::IsBodyClaimed(int body) {
    return body >= 0 && body < kKinectBodyCount && bodyClaims[body] == kClaimedBody;
}

// Can be called repeatedly: once the index is -1, a further call frees nothing and so cannot
// release a body that another component has claimed since.
void KinectAvatarComponent::ReleaseClaim() {
    if (bodyIndex >= 0 && bodyIndex < kKinectBodyCount)
        bodyClaims[bodyIndex] = kFreeBody;
    bodyIndex = -1;
}

bool KinectAvatarComponent::CloseDevice() {
    ReleaseClaim();
    return VRDeviceComponent::CloseDevice();
}

bool KinectAvatarComponent::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return VRDeviceComponent::Save(ar);
}

bool KinectAvatarComponent::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, __LINE__, "Device\\KinectAvatarComponent"))
        return false;
    return version == 0 || VRDeviceComponent::Load(ar);
}

bool KinectAvatarComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::KinectAvatarComponent || VRDeviceComponent::IsKindOfClass(className);
}

bool KinectAvatarComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString KinectAvatarComponent::GetClassName() const {
    return EngineNames::KinectAvatarComponent;
}

Component::ComponentBase* KinectAvatarComponent::Create() {
    return new KinectAvatarComponent;
}

void KinectAvatarComponent::ChooseBody(const Message::VRMessage& reply) {
    int32_t tracked = 0;
    if (bodyIndex >= 0) {
        // A reply without the key counts as a lost body, just like a zero.
        if (!reply.GetInt32(KinectKey("Tracked", bodyIndex), tracked) || tracked == 0)
            ReleaseClaim();  // another body may be chosen from the next frame on
        return;
    }
    // Takes the lowest index that is both free and tracked: with bodies 1 and 3 tracked and 1
    // claimed elsewhere, this component gets 3.
    for (int i = 0; i < kKinectBodyCount; ++i) {
        if (bodyClaims[i] == kFreeBody && reply.GetInt32(KinectKey("Tracked", i), tracked) && tracked != 0) {
            bodyIndex = i;
            bodyClaims[i] = kClaimedBody;
            return;
        }
    }
}

// Returns false when the reply lacks the orientation needed or the joint has no rule here. Most
// cases read a neighbouring joint's orientation and then turn its axes.
bool KinectAvatarComponent::JointOrientation(const Message::VRMessage& reply, int j, const Vector3& position,
                                             Quaternion& rotation) const {
    const int b = bodyIndex;
    switch (j) {
        case SpineBase:
        case SpineMid:
        case Neck:
        case Head:
        case SpineShoulder: {
            // Maps a joint to the one whose orientation is read: joint 1 reads joint 20, joint 20
            // reads joint 2. The zeros of joints outside these five cases are not used.
            static const int first[kKinectJointCount] = {1, 20, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0,  0, 0, 0, 0, 0, 2, 0, 0, 0, 0};
            // Both reads write to the same output, so the second wins when both succeed, and
            // either one is enough.
            const bool firstRead = ReadOrientation(reply, b, first[j], rotation);
            // SpineBase, Neck and Head take their own orientation when there is one.
            const bool ownRead =
                (j == SpineBase || j == Neck || j == Head) && ReadOrientation(reply, b, SpineBase, rotation);
            if (!firstRead && !ownRead)
                return false;
            rotation = AvatarProduct(AvatarTurn(-kAvatarPi, AvatarAxisY(rotation)), rotation);
            return true;
        }
        case ShoulderLeft:
        case ElbowLeft:
        case WristLeft:
        case ShoulderRight:
        case ElbowRight:
        case WristRight: {
            const float side = j <= WristLeft ? 1.0f : -1.0f;
            if (!ReadOrientation(reply, b, j + 1, rotation))
                return false;
            // Falls back to the child's last known position. As joints run in ascending order,
            // that entry still dates from an earlier frame.
            Vector3 child = previousPos[j + 1];
            ReadPosition(reply, b, j + 1, child);
            const Vector3 axisX = AvatarAxisX(rotation);
            const Vector3 d(side * axisX.x, side * axisX.y, side * axisX.z);
            // Points from the child joint back to this one. With the child at (0,0,0) and this
            // joint at (0,2,0) the length is 2 and the unit vector (0,1,0); two coinciding points
            // give a zero vector instead of a division by zero.
            Vector3 u(position.x - child.x, position.y - child.y, position.z - child.z);
            const float length = AvatarLength(u);
            u = length > 0.0f ? Vector3(u.x / length, u.y / length, u.z / length) : Vector3(0.0f, 0.0f, 0.0f);
            const float angle = AvatarAngleBetween(u, d);
            // Swings the signed X axis onto the bone direction, about the axis perpendicular to
            // both. The half turn that follows is about the bone itself, so it keeps that
            // alignment.
            rotation = AvatarProduct(AvatarTurn(angle, AvatarCross(d, u)), rotation);
            rotation = AvatarProduct(AvatarTurn(kAvatarPi, u), rotation);
            return true;
        }
        case HipLeft:
        case KneeLeft:
        case HipRight:
        case KneeRight: {
            if (!ReadOrientation(reply, b, j + 1, rotation))
                return false;
            // The same as multiplying by (0,0,1,0) on the right, a half turn about the
            // orientation's own Z axis: the identity (0,0,0,1) becomes (0,0,1,0).
            rotation = Quaternion(rotation.y, -rotation.x, rotation.w, -rotation.z);
            // Left and right legs turn a quarter in opposite directions.
            const float angle = j <= KneeLeft ? kAvatarPi / 2.0f : -kAvatarPi / 2.0f;
            rotation = AvatarProduct(AvatarTurn(angle, AvatarAxisY(rotation)), rotation);
            return true;
        }
        case AnkleLeft:
        case AnkleRight:
            return ReadOrientation(reply, b, j + 1, rotation);
        default:
            // Hands, feet, tips and thumbs end up here; Update gives them the carried rotation
            // instead.
            return false;
    }
}

bool KinectAvatarComponent::Update() {
    if (!GetClient())
        return false;
    Message::VRMessageGetUpdate request;
    Message::VRMessage reply;
    // Neither send result is checked; the keys found in the reply decide what changes.
    SendRecvMessage(&request, &reply);
    request.name = "GetTrackedBodyData";
    SendRecvMessage(&request, &reply);
    ChooseBody(reply);

    // The orientation that hands, feet, tips and thumbs take over from the joint before them.
    Quaternion carried;
    bool carriedValid = false;
    for (int j = 0; j < kKinectJointCount; ++j) {
        PropertyKinectAvatar& part = parts[j];
        // Written before any check, so a part shows -1 while no body is claimed.
        part.avatarIndex.value = bodyIndex;
        int32_t trackingState = 0;
        // A reply that says nothing about the joint leaves the part as it was.
        if (!reply.GetInt32(KinectKey("TrackingState", bodyIndex, j), trackingState)) {
            // Breaks the chain: the next joint must not inherit a rotation from across the gap.
            carriedValid = false;
            continue;
        }
        // Repeats the last stored sample, which is the unblended one, and still notifies.
        if (trackingState == -1) {
            AssignAndNotify(part.partPos, previousPos[j]);
            AssignAndNotify(part.partAngle, previousRot[j]);
            carried = previousRot[j];
            carriedValid = true;
            continue;
        }
        int32_t jointType = -1;
        if (reply.GetInt32(KinectKey("JointType", bodyIndex, j), jointType) && KinectJointName(jointType))
            part.partName.value = KinectJointName(jointType);

        // Preset with the last position, so that the arm rotations have a point to work from when
        // the reply has none.
        Vector3 position = previousPos[j];
        const bool havePosition = ReadPosition(reply, bodyIndex, j, position);
        Quaternion rotation;
        bool haveRotation = JointOrientation(reply, j, position, rotation);
        const bool ownOrientation = j <= WristRight
                                        ? j != HandLeft
                                        : (j == HipLeft || j == KneeLeft || j == AnkleLeft || j == HipRight ||
                                           j == KneeRight || j == AnkleRight || j == SpineShoulder);
        if (!ownOrientation) {
            rotation = carried;
            haveRotation = carriedValid;
        }
        // Without a rotation of its own or an inherited one, the joint hands on its last known
        // rotation, so the next joint still has something to take over.
        carried = haveRotation ? rotation : previousRot[j];
        carriedValid = true;

        lastPos = position;
        if (haveRotation)
            lastRot = rotation;
        // Weights the new sample by blend and the last one by the rest: with blend 0.25, an x
        // going from 1 to 3 gives 1 * 0.75 + 3 * 0.25 = 1.5.
        const float keep = 1.0f - blend;
        if (havePosition) {
            const Vector3& before = previousPos[j];
            AssignAndNotify(part.partPos, Vector3(before.x * keep + position.x * blend,
                                                  before.y * keep + position.y * blend,
                                                  before.z * keep + position.z * blend));
            // Stores the raw position, not the blended one, so a joint that then rests at 3 shows
            // 3 on the next frame. It has to follow the blend, which reads this element by
            // reference.
            previousPos[j] = position;
        }
        if (haveRotation) {
            const Quaternion& before = previousRot[j];
            // Blended component by component with the same weights as the position, and the raw
            // rotation is stored afterwards in the same way.
            AssignAndNotify(
                part.partAngle,
                Quaternion(before.x * keep + rotation.x * blend, before.y * keep + rotation.y * blend,
                           before.z * keep + rotation.z * blend, before.w * keep + rotation.w * blend));
            previousRot[j] = rotation;
        }
    }
    return true;
}

}  // namespace Device
}  // namespace Tovra
