/*
 * Gives the program one narrow set of calls into the Python host, so that callers need none of the
 * script headers. The only data here is the table that pairs each engine module's name with its
 * init function; AppendEngineModules hands it over whole, and the other functions pass straight on
 * to Script::PythonGlue. No state is kept here, so whether an interpreter runs is known to
 * PythonGlue alone.
 */
#include "app/PythonHooks.h"

#include "script/CoreModules.h"
#include "script/EngineModules.h"
#include "script/PythonGlue.h"
#include "script/PythonModules.h"

namespace Tovra {
namespace Tool {
namespace PythonHooks {

namespace {
namespace EngineModules = Script::EngineModules;
using Script::PythonModules::ModuleEntry;

// The engine classes' modules, in table order.
const ModuleEntry kEngineModules[] = {
    {"EngineTransformGroup", &EngineModules::InitEngineTransformGroup},
    {"EngineRigidMesh", &EngineModules::InitEngineRigidMesh},
    {"EngineCube", &EngineModules::InitEngineCube},
    {"EngineSphere", &EngineModules::InitEngineSphere},
    {"EngineAnimation", &EngineModules::InitEngineAnimation},
    {"EngineCamera", &EngineModules::InitEngineCamera},
    {"EngineFbx", &EngineModules::InitEngineFbx},
    {"EngineFbxNodeBase", &EngineModules::InitEngineFbxNodeBase},
    {"EngineFbxNodeMesh", &EngineModules::InitEngineFbxNodeMesh},
    {"EngineScriptComponent", &EngineModules::InitEngineScriptComponent},
    {"EngineWorld", &EngineModules::InitEngineWorld},
    {"EngineSound", &EngineModules::InitEngineSound},
    {"EngineListener", &EngineModules::InitEngineListener},
    {"EngineVRDeviceComponent", &EngineModules::InitEngineVRDeviceComponent},
    {"EngineKinectAvatarComponent", &EngineModules::InitEngineKinectAvatarComponent},
    {"EngineKinectImageComponent", &EngineModules::InitEngineKinectImageComponent},
    {"EngineKinectSkeletonComponent", &EngineModules::InitEngineKinectSkeletonComponent},
    {"EngineGestureComponent", &EngineModules::InitEngineGestureComponent},
    {"EngineMotionDeviceComponent", &EngineModules::InitEngineMotionDeviceComponent},
    {"EngineNeuronComponent", &EngineModules::InitEngineNeuronComponent},
    {"EngineComponent", &Script::CoreModules::InitEngineComponent},
    {"EngineTaskYardComponent", &EngineModules::InitEngineTaskYardComponent},
    {"EngineDeviceInput", &EngineModules::InitEngineDeviceInput},
    {"EngineColorFilter", &EngineModules::InitEngineColorFilter},
    {"EngineBlur", &EngineModules::InitEngineBlur},
    {"EngineBloom", &EngineModules::InitEngineBloom},
    {"EngineAntiAliasing", &EngineModules::InitEngineAntiAliasing},
    {"EngineEGuiWidget", &EngineModules::InitEngineEGuiWidget},
    {"EngineEGuiLabel", &EngineModules::InitEngineEGuiLabel},
    {"EngineEGuiTexture", &EngineModules::InitEngineEGuiTexture},
    {"EngineEGuiProgressBar", &EngineModules::InitEngineEGuiProgressBar},
    {"EngineEGuiSlider", &EngineModules::InitEngineEGuiSlider},
    {"EngineEGuiButton", &EngineModules::InitEngineEGuiButton},
};
// Adding or removing a module stops the build until this number is changed too, which catches an
// entry dropped by accident.
static_assert(sizeof(kEngineModules) / sizeof(kEngineModules[0]) == 33, "one entry per engine module");
}  // namespace

// The count comes from the array's own size, so it follows the table. The table is a constant with
// static lifetime, so its address stays valid after the call.
void AppendEngineModules() {
    Script::PythonModules::AppendModules(
        kEngineModules, static_cast<int>(sizeof(kEngineModules) / sizeof(kEngineModules[0])));
}

// Starts at once, unlike StartOnFirstScript, which leaves the start to the first script.
void StartInterpreter() {
    Script::PythonGlue::StartInterpreter();
}

// A step of its own: StartInterpreter above does not call it, so a caller that wants the class
// definitions at a chosen moment asks for them here.
void DefineEngineClasses() {
    Script::PythonGlue::DefineEngineClasses();
}

// Only switches the on-demand mode on; nothing here switches it off again.
void StartOnFirstScript() {
    Script::PythonGlue::StartOnDemand(true);
}

// The decision whether the interpreter really ends is left to PythonGlue, so a caller must not
// take its end for granted.
void Finalize() {
    Script::PythonGlue::Finalize();
}

}  // namespace PythonHooks
}  // namespace Tool
}  // namespace Tovra
