#pragma once
// The "KinectSkeleton" group: one tracked body, whether it is tracked, its hand states and its
// 25 joint positions as the plug-in reports them.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeInt.h"
#include "Component/TypeVector.h"
#include "Device/Kinect/KinectJoints.h"
#include "render/ContextObject.h"

namespace Tovra {
namespace Message {
class VRMessage;
}
namespace Device {

class PropertyKinectSkeleton : public Component::PropertyGroup, public Context::ContextObject {
public:
    PropertyKinectSkeleton();
    ~PropertyKinectSkeleton() override;

    Component::TypeBool tracked;
    Component::TypeInt leftHand;
    Component::TypeInt rightHand;
    Component::TypeVector3 joints[kKinectJointCount];
    int bodyIndex = 0;  // not saved
};

// The copying step of the skeleton and gesture components: for each body its hand states and
// Tracked, then, for a tracked body, every joint, notifying listeners after each value. A value
// the reply lacks (or carries with another tag) leaves its property as it was.
void CopyKinectBodies(const Message::VRMessage& reply, PropertyKinectSkeleton* bodies);

}  // namespace Device
}  // namespace Tovra
