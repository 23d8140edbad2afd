#pragma once
// The definition steps of the engine classes' Python texts, one per engine class (and one for the
// material's property class, which two classes share), as the class-definition order runs them.
#include "script/EngineClassTexts.h"

namespace Tovra {
namespace Script {
namespace EngineClassTable {

using EngineClassTexts::ClassStep;

extern const ClassStep kPropertyMaterialStep;
extern const ClassStep kTransformGroupStep;
extern const ClassStep kRigidMeshStep;
extern const ClassStep kCubeStep;
extern const ClassStep kSphereStep;
extern const ClassStep kAnimationStep;
extern const ClassStep kCameraStep;
extern const ClassStep kFbxStep;
extern const ClassStep kFbxNodeBaseStep;
extern const ClassStep kFbxNodeMeshStep;
extern const ClassStep kScriptComponentStep;
extern const ClassStep kWorldStep;
extern const ClassStep kSoundStep;
extern const ClassStep kListenerStep;
extern const ClassStep kVRDeviceComponentStep;
extern const ClassStep kKinectAvatarComponentStep;
extern const ClassStep kKinectImageComponentStep;
extern const ClassStep kKinectSkeletonComponentStep;
extern const ClassStep kGestureComponentStep;
extern const ClassStep kMotionDeviceComponentStep;
extern const ClassStep kNeuronComponentStep;
extern const ClassStep kTaskYardComponentStep;
extern const ClassStep kEGuiWidgetStep;
extern const ClassStep kEGuiLabelStep;
extern const ClassStep kEGuiTextureStep;
extern const ClassStep kEGuiProgressBarStep;
extern const ClassStep kEGuiSliderStep;
extern const ClassStep kEGuiButtonStep;
extern const ClassStep kColorFilterStep;
extern const ClassStep kBlurStep;
extern const ClassStep kBloomStep;
extern const ClassStep kAntiAliasingStep;

}  // namespace EngineClassTable
}  // namespace Script
}  // namespace Tovra
