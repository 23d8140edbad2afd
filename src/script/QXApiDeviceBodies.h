#pragma once
// What the declaration lists of the device components need: their classes and groups, and the one
// call of the flight model's entry points.
#include <cstdint>

#include "Device/Kinect/GestureComponent.h"
#include "Device/Kinect/KinectAvatarComponent.h"
#include "Device/Kinect/KinectImageComponent.h"
#include "Device/Kinect/KinectJoints.h"
#include "Device/Kinect/KinectSkeletonComponent.h"
#include "Device/Motion/FDMComponent.h"
#include "Device/Motion/NeuronComponent.h"
#include "Device/VRDeviceComponent.h"
#include "script/QXApiAccessors.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Flight {

// The entry point's int, or -1 without one. The arguments must match the entry point's parameters
// type for type (deduced from both), so no float is ever passed as an int or the other way round.
template <class... Parameters>
int32_t Call(int32_t (*entry)(Parameters...), Parameters... arguments) {
    return entry != nullptr ? entry(arguments...) : -1;
}

}  // namespace Flight
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
