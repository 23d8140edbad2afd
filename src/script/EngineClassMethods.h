#pragma once
// The forwarding methods of each engine class text, made from the Python rows of the declaration
// lists in method-table order; each list ends with an entry whose module is null.
#include "script/EngineClassTexts.h"

namespace Tovra {
namespace Script {
namespace EngineClassMethods {

extern const PyRows::ClassMethod kTransformGroup[];
extern const PyRows::ClassMethod kRigidMesh[];
extern const PyRows::ClassMethod kCube[];
extern const PyRows::ClassMethod kSphere[];
extern const PyRows::ClassMethod kAnimation[];
extern const PyRows::ClassMethod kCamera[];
extern const PyRows::ClassMethod kFbx[];
extern const PyRows::ClassMethod kFbxNodeBase[];
extern const PyRows::ClassMethod kFbxNodeMesh[];
extern const PyRows::ClassMethod kScriptComponent[];
extern const PyRows::ClassMethod kWorld[];
extern const PyRows::ClassMethod kSound[];
extern const PyRows::ClassMethod kListener[];
extern const PyRows::ClassMethod kTaskYardComponent[];
extern const PyRows::ClassMethod kColorFilter[];
extern const PyRows::ClassMethod kBlur[];
extern const PyRows::ClassMethod kBloom[];
extern const PyRows::ClassMethod kAntiAliasing[];
extern const PyRows::ClassMethod kVRDeviceComponent[];
extern const PyRows::ClassMethod kKinectAvatarComponent[];
extern const PyRows::ClassMethod kKinectImageComponent[];
extern const PyRows::ClassMethod kKinectSkeletonComponent[];
extern const PyRows::ClassMethod kGestureComponent[];
extern const PyRows::ClassMethod kMotionDeviceComponent[];
extern const PyRows::ClassMethod kNeuronComponent[];
extern const PyRows::ClassMethod kEGuiWidget[];
extern const PyRows::ClassMethod kEGuiLabel[];
extern const PyRows::ClassMethod kEGuiTexture[];
extern const PyRows::ClassMethod kEGuiProgressBar[];
extern const PyRows::ClassMethod kEGuiSlider[];
extern const PyRows::ClassMethod kEGuiButton[];

// The methods the class texts state themselves.
extern const EngineClassTexts::OwnMethod kTransformGroupOwn[];
extern const EngineClassTexts::OwnMethod kCameraOwn[];

}  // namespace EngineClassMethods
}  // namespace Script
}  // namespace Tovra
