/*
 * Holds one body's tracking flag, hand states and joint positions as properties, and fills six
 * such groups from a reply. CopyKinectBodies looks each value up by a key with the body's index; a
 * value the reply lacks keeps its old content and raises no change event.
 */
#include "Device/Kinect/PropertyKinectSkeleton.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Device/Message/VRMessage.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Device {

namespace {
Component::PropertyDefault kinectSkeletonDefaults;
}  // namespace

PropertyKinectSkeleton::PropertyKinectSkeleton() {
    name = EngineNames::KinectSkeleton;
    key = -1;
    tracked.value = false;
    leftHand.value = 0;
    rightHand.value = 0;
    AddProperty(new Component::Property("Tracked", "", "", &tracked, 0, 0, "Tracked"));
    AddProperty(new Component::Property("LeftHand", "", "", &leftHand, 0, 0, "LeftHand"));
    AddProperty(new Component::Property("RightHand", "", "", &rightHand, 0, 0, "RightHand"));
    for (int j = 0; j < kKinectJointCount; ++j) {
        joints[j].value = Math3D::Vector3(0.0f, 0.0f, 0.0f);
        // The joint's name serves as both key and description; j stays within the table, so it is
        // not null here.
        const char* jointName = KinectJointName(j);
        AddProperty(new Component::Property(jointName, "", "", &joints[j], 0, 0, jointName));
    }
    if (kinectSkeletonDefaults.IsEmpty())
        BuildDefaults(kinectSkeletonDefaults);
    defaults = &kinectSkeletonDefaults;
}

PropertyKinectSkeleton::~PropertyKinectSkeleton() {}

void CopyKinectBodies(const Message::VRMessage& reply, PropertyKinectSkeleton* bodies) {
    for (int b = 0; b < kKinectBodyCount; ++b) {
        PropertyKinectSkeleton& body = bodies[b];
        int32_t number = 0;
        // The KinectKey is a temporary whose text lives until the call has returned.
        if (reply.GetInt32(KinectKey("LeftHand", b), number)) {
            body.leftHand.value = number;
            body.leftHand.changed.Invoke(&body.leftHand);
        }
        if (reply.GetInt32(KinectKey("RightHand", b), number)) {
            body.rightHand.value = number;
            body.rightHand.changed.Invoke(&body.rightHand);
        }
        if (reply.GetInt32(KinectKey("Tracked", b), number)) {
            body.tracked.value = number != 0;
            body.tracked.changed.Invoke(&body.tracked);
        }
        // Tests the stored flag, so a body without a Tracked key in this reply goes by its earlier
        // state. An untracked body keeps its last joint positions.
        if (!body.tracked.value)
            continue;
        for (int j = 0; j < kKinectJointCount; ++j) {
            float position[3];
            // One missing joint is skipped alone; body 2, joint 5 is looked up as
            // "BodyData[2][5]", its left elbow.
            if (!reply.GetVector3(KinectKey("BodyData", b, j), position))
                continue;
            Component::TypeVector3& joint = body.joints[j];
            const Math3D::Vector3 reported(position[0], position[1], position[2]);
            if (joint.value != reported)
                joint.value = reported;
            // Raised for every joint the reply reports, even when the position is the same as
            // before.
            joint.changed.Invoke(&joint);
        }
    }
}

}  // namespace Device
}  // namespace Tovra
