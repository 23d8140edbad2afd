#pragma once
// Turns one tracked body of the camera into 25 avatar parts that scripts apply to a character:
// per joint a position, an orientation suited to the avatar's bones, the joint's name and the
// body it belongs to, each blended with the previous frame's raw sample. Avatar components share
// the camera: each claims the one body it follows in a process-wide table of six.
#include "Device/Kinect/KinectJoints.h"
#include "Device/Kinect/PropertyKinectAvatar.h"
#include "Device/VRDeviceComponent.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"

namespace Tovra {
namespace Device {

class KinectAvatarComponent : public VRDeviceComponent {
public:
    static constexpr int kRecordVersion = 1;
    static constexpr const char* kDefaultDeviceId = "141EAFE0-3046-4A78-A273-38D1E5462E14";

    KinectAvatarComponent();
    // Gives the claim back.
    ~KinectAvatarComponent() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool Update() override;
    // Gives the claim back, then closes the device.
    bool CloseDevice() override;

    // Whether some avatar component follows that body.
    static bool IsBodyClaimed(int body);
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    PropertyKinectAvatar parts[kKinectJointCount];
    Math3D::Vector3 previousPos[kKinectJointCount];
    Math3D::Quaternion previousRot[kKinectJointCount];
    int bodyIndex = -1;
    float blend = 0.1f;
    Math3D::Vector3 lastPos;
    Math3D::Quaternion lastRot;

private:
    void ReleaseClaim();
    // Keeps the followed body while the reply reports it tracked, else frees it; without one,
    // claims the first tracked body no other avatar follows.
    void ChooseBody(const Message::VRMessage& reply);
    // The raw orientation of joint j from the reply; false when the reply lacks what it is made of.
    bool JointOrientation(const Message::VRMessage& reply, int j, const Math3D::Vector3& position,
                          Math3D::Quaternion& rotation) const;
};

}  // namespace Device
}  // namespace Tovra
