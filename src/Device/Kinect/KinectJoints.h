#pragma once
// The bodies and joints a body-tracking camera reports, in the plug-in's joint order, and the
// formatting of the reply keys that carry them.
#include <cstdio>

namespace Tovra {
namespace Device {

constexpr int kKinectBodyCount = 6;
constexpr int kKinectJointCount = 25;

enum KinectJoint {
    SpineBase,
    SpineMid,
    Neck,
    Head,
    ShoulderLeft,
    ElbowLeft,
    WristLeft,
    HandLeft,
    ShoulderRight,
    ElbowRight,
    WristRight,
    HandRight,
    HipLeft,
    KneeLeft,
    AnkleLeft,
    FootLeft,
    HipRight,
    KneeRight,
    AnkleRight,
    FootRight,
    SpineShoulder,
    HandTipLeft,
    ThumbLeft,
    HandTipRight,
    ThumbRight
};

// The joint's name, null outside 0..24.
const char* KinectJointName(int joint);

// A reply key such as "Tracked[2]" or "BodyData[2][5]".
struct KinectKey {
    KinectKey(const char* base, int first) { std::snprintf(text, sizeof(text), "%s[%d]", base, first); }
    KinectKey(const char* base, int first, int second) {
        std::snprintf(text, sizeof(text), "%s[%d][%d]", base, first, second);
    }
    operator const char*() const { return text; }
    char text[48];
};

}  // namespace Device
}  // namespace Tovra
