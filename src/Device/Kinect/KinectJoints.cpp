/*
 * Turns a joint number into its name through a constant table, so the caller never frees the text.
 */
#include "Device/Kinect/KinectJoints.h"

namespace Tovra {
namespace Device {

const char* KinectJointName(int joint) {
    // The order must match the KinectJoint enumeration: 5 is ElbowLeft in both.
    static const char* const names[kKinectJointCount] = {
        "SpineBase",     "SpineMid",    "Neck",      "Head",          "ShoulderLeft",
        "ElbowLeft",     "WristLeft",   "HandLeft",  "ShoulderRight", "ElbowRight",
        "WristRight",    "HandRight",   "HipLeft",   "KneeLeft",      "AnkleLeft",
        "FootLeft",      "HipRight",    "KneeRight", "AnkleRight",    "FootRight",
        "SpineShoulder", "HandTipLeft", "ThumbLeft", "HandTipRight",  "ThumbRight"};
    return joint >= 0 && joint < kKinectJointCount ? names[joint] : nullptr;
}

}  // namespace Device
}  // namespace Tovra
