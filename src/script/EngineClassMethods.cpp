#include "script/EngineClassMethods.h"

namespace Tovra {
namespace Script {
namespace EngineClassMethods {

using EngineClassTexts::ClassMethod;

const ClassMethod kTransformGroup[] = {{}};
const ClassMethod kRigidMesh[] = {{}};
const ClassMethod kCube[] = {{}};
const ClassMethod kSphere[] = {{}};
const ClassMethod kAnimation[] = {{}};
const ClassMethod kCamera[] = {{}};
const ClassMethod kFbx[] = {{}};
const ClassMethod kFbxNodeBase[] = {{}};
const ClassMethod kFbxNodeMesh[] = {{}};
const ClassMethod kScriptComponent[] = {{}};
const ClassMethod kWorld[] = {{}};
const ClassMethod kSound[] = {{}};
const ClassMethod kListener[] = {{}};
const ClassMethod kVRDeviceComponent[] = {{}};
const ClassMethod kKinectAvatarComponent[] = {{}};
const ClassMethod kKinectImageComponent[] = {{}};
const ClassMethod kKinectSkeletonComponent[] = {{}};
const ClassMethod kGestureComponent[] = {{}};
const ClassMethod kMotionDeviceComponent[] = {{}};
const ClassMethod kNeuronComponent[] = {{}};
const ClassMethod kTaskYardComponent[] = {{}};
const ClassMethod kEGuiWidget[] = {{}};
const ClassMethod kEGuiLabel[] = {{}};
const ClassMethod kEGuiTexture[] = {{}};
const ClassMethod kEGuiProgressBar[] = {{}};
const ClassMethod kEGuiSlider[] = {{}};
const ClassMethod kEGuiButton[] = {{}};
const ClassMethod kColorFilter[] = {{}};
const ClassMethod kBlur[] = {{}};
const ClassMethod kBloom[] = {{}};
const ClassMethod kAntiAliasing[] = {{}};

}  // namespace EngineClassMethods
}  // namespace Script
}  // namespace Tovra
