// The engine functions of the device components and the flight model, made from their declaration
// lists.
#include "script/QXApiBodies.h"
#include "script/QXApiDeviceBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListGestureComponent.inc"
#include "script/QXApiListKinectImageComponent.inc"
#include "script/QXApiListKinectSkeletonComponent.inc"
#include "script/QXApiListNeuronComponent.inc"
#include "script/QXApiListKinectAvatarComponent.inc"
#include "script/QXApiListFDMComponent.inc"
#include "script/QXApiListVRDeviceComponent.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
