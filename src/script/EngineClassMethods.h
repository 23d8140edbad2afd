#pragma once
// The forwarding methods of each engine class text, made from the Python rows of the declaration
// lists; each list ends with an entry whose module is null.
#include "script/EngineClassTexts.h"

namespace Tovra {
namespace Script {
namespace EngineClassMethods {

extern const EngineClassTexts::ClassMethod kTransformGroup[];
extern const EngineClassTexts::ClassMethod kRigidMesh[];
extern const EngineClassTexts::ClassMethod kCube[];
extern const EngineClassTexts::ClassMethod kSphere[];
extern const EngineClassTexts::ClassMethod kAnimation[];
extern const EngineClassTexts::ClassMethod kCamera[];
extern const EngineClassTexts::ClassMethod kFbx[];
extern const EngineClassTexts::ClassMethod kFbxNodeBase[];
extern const EngineClassTexts::ClassMethod kFbxNodeMesh[];
extern const EngineClassTexts::ClassMethod kScriptComponent[];
extern const EngineClassTexts::ClassMethod kWorld[];
extern const EngineClassTexts::ClassMethod kSound[];
extern const EngineClassTexts::ClassMethod kListener[];
extern const EngineClassTexts::ClassMethod kVRDeviceComponent[];
extern const EngineClassTexts::ClassMethod kKinectAvatarComponent[];
extern const EngineClassTexts::ClassMethod kKinectImageComponent[];
extern const EngineClassTexts::ClassMethod kKinectSkeletonComponent[];
extern const EngineClassTexts::ClassMethod kGestureComponent[];
extern const EngineClassTexts::ClassMethod kMotionDeviceComponent[];
extern const EngineClassTexts::ClassMethod kNeuronComponent[];
extern const EngineClassTexts::ClassMethod kTaskYardComponent[];
extern const EngineClassTexts::ClassMethod kEGuiWidget[];
extern const EngineClassTexts::ClassMethod kEGuiLabel[];
extern const EngineClassTexts::ClassMethod kEGuiTexture[];
extern const EngineClassTexts::ClassMethod kEGuiProgressBar[];
extern const EngineClassTexts::ClassMethod kEGuiSlider[];
extern const EngineClassTexts::ClassMethod kEGuiButton[];
extern const EngineClassTexts::ClassMethod kColorFilter[];
extern const EngineClassTexts::ClassMethod kBlur[];
extern const EngineClassTexts::ClassMethod kBloom[];
extern const EngineClassTexts::ClassMethod kAntiAliasing[];

}  // namespace EngineClassMethods
}  // namespace Script
}  // namespace Tovra
