#include "app/PythonHooks.h"

#include "script/PythonGlue.h"
#include "script/PythonModules.h"

namespace Tovra {
namespace Tool {
namespace PythonHooks {

namespace {
using Script::PythonModules::ModuleEntry;

// The engine classes' modules, in table order; a module whose binding is not built yet has no
// init function and is left out.
const ModuleEntry kEngineModules[] = {
    {"EngineTransformGroup", nullptr},
    {"EngineRigidMesh", nullptr},
    {"EngineCube", nullptr},
    {"EngineSphere", nullptr},
    {"EngineAnimation", nullptr},
    {"EngineCamera", nullptr},
    {"EngineFbx", nullptr},
    {"EngineFbxNodeBase", nullptr},
    {"EngineFbxNodeMesh", nullptr},
    {"EngineScriptComponent", nullptr},
    {"EngineWorld", nullptr},
    {"EngineSound", nullptr},
    {"EngineListener", nullptr},
    {"EngineVRDeviceComponent", nullptr},
    {"EngineKinectAvatarComponent", nullptr},
    {"EngineKinectImageComponent", nullptr},
    {"EngineKinectSkeletonComponent", nullptr},
    {"EngineGestureComponent", nullptr},
    {"EngineMotionDeviceComponent", nullptr},
    {"EngineNeuronComponent", nullptr},
    {"EngineComponent", nullptr},
    {"EngineTaskYardComponent", nullptr},
    {"EngineDeviceInput", nullptr},
    {"EngineColorFilter", nullptr},
    {"EngineBlur", nullptr},
    {"EngineBloom", nullptr},
    {"EngineAntiAliasing", nullptr},
    {"EngineEGuiWidget", nullptr},
    {"EngineEGuiLabel", nullptr},
    {"EngineEGuiTexture", nullptr},
    {"EngineEGuiProgressBar", nullptr},
    {"EngineEGuiSlider", nullptr},
    {"EngineEGuiButton", nullptr},
};
static_assert(sizeof(kEngineModules) / sizeof(kEngineModules[0]) == 33, "one entry per engine module");
}  // namespace

void AppendEngineModules() {
    Script::PythonModules::AppendModules(
        kEngineModules, static_cast<int>(sizeof(kEngineModules) / sizeof(kEngineModules[0])));
}

void StartInterpreter() {
    Script::PythonGlue::StartInterpreter();
}

void DefineEngineClasses() {
    Script::PythonGlue::DefineEngineClasses();
}

void Finalize() {
    Script::PythonGlue::Finalize();
}

}  // namespace PythonHooks
}  // namespace Tool
}  // namespace Tovra
