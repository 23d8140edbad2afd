/*
 * Defines the engine's Python classes by walking one ordered table after the interpreter has
 * started. Each row either calls a function or runs a class's texts through EngineClassTexts. Rows
 * run strictly in table order, since later classes may refer to earlier ones. When the walk is
 * over, the cache of compiled engine code is saved.
 */
#include "script/PythonGlue.h"

#include "script/CoreModules.h"
#include "script/EngineCodeCache.h"
#include "script/EngineClassTable.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

namespace {

// Wraps the import in a function so that it fits the define pointer of a step. RunEngineCode
// evaluates it in the main module, which makes EngineFileTool a global name for scripts. The
// module is looked up along sys.path, to which StartInterpreter adds the engine's python folder.
void DefineFileTool() {
    RunEngineCode("import EngineFileTool\n");
}

// A step runs either a function of the script host's core classes or an engine class's texts.
struct DefinitionStep {
    // Labels the row for readers of the table; the loop that runs the steps does not use it.
    const char* name;
    // Exactly one of define and texts is set in a row. The loop tests only define and dereferences
    // texts when it is null, so a row with both null would crash.
    void (*define)();
    const EngineClassTexts::ClassStep* texts;
};

// The class texts of the engine classes, in the order they may refer to each other.
const DefinitionStep kSteps[] = {
    {"PropertyGroup, ComponentBase", &CoreModules::DefineComponentBaseClass, nullptr},
    {"ComponentArchivable", &CoreModules::DefineComponentArchivableClass, nullptr},
    {"ContainerComponent", &CoreModules::DefineContainerComponentClass, nullptr},
    {"Container", &CoreModules::DefineContainerClass, nullptr},
    {"PropertyMaterial", nullptr, &EngineClassTable::kPropertyMaterialStep},
    {"TransformGroup", nullptr, &EngineClassTable::kTransformGroupStep},
    {"RigidMesh", nullptr, &EngineClassTable::kRigidMeshStep},
    {"Cube", nullptr, &EngineClassTable::kCubeStep},
    {"Sphere", nullptr, &EngineClassTable::kSphereStep},
    {"Animation", nullptr, &EngineClassTable::kAnimationStep},
    {"Camera", nullptr, &EngineClassTable::kCameraStep},
    {"Fbx", nullptr, &EngineClassTable::kFbxStep},
    {"FbxNodeBase", nullptr, &EngineClassTable::kFbxNodeBaseStep},
    {"FbxNodeMesh", nullptr, &EngineClassTable::kFbxNodeMeshStep},
    {"ScriptComponent", nullptr, &EngineClassTable::kScriptComponentStep},
    {"World", nullptr, &EngineClassTable::kWorldStep},
    {"Sound", nullptr, &EngineClassTable::kSoundStep},
    {"Listener", nullptr, &EngineClassTable::kListenerStep},
    {"VRDeviceComponent", nullptr, &EngineClassTable::kVRDeviceComponentStep},
    {"KinectAvatarComponent", nullptr, &EngineClassTable::kKinectAvatarComponentStep},
    {"KinectImageComponent", nullptr, &EngineClassTable::kKinectImageComponentStep},
    {"KinectSkeletonComponent", nullptr, &EngineClassTable::kKinectSkeletonComponentStep},
    {"GestureComponent", nullptr, &EngineClassTable::kGestureComponentStep},
    {"MotionDeviceComponent", nullptr, &EngineClassTable::kMotionDeviceComponentStep},
    {"NeuronComponent", nullptr, &EngineClassTable::kNeuronComponentStep},
    {"GetWorldContainer", &CoreModules::DefineGetWorldContainer, nullptr},
    {"TaskYardComponent", nullptr, &EngineClassTable::kTaskYardComponentStep},
    {"EngineFileTool", &DefineFileTool, nullptr},
    {"EGuiWidget", nullptr, &EngineClassTable::kEGuiWidgetStep},
    {"EGuiLabel", nullptr, &EngineClassTable::kEGuiLabelStep},
    {"EGuiTexture", nullptr, &EngineClassTable::kEGuiTextureStep},
    {"EGuiProgressBar", nullptr, &EngineClassTable::kEGuiProgressBarStep},
    {"EGuiSlider", nullptr, &EngineClassTable::kEGuiSliderStep},
    {"EGuiButton", nullptr, &EngineClassTable::kEGuiButtonStep},
    {"ColorFilter", nullptr, &EngineClassTable::kColorFilterStep},
    {"Blur", nullptr, &EngineClassTable::kBlurStep},
    {"Bloom", nullptr, &EngineClassTable::kBloomStep},
    {"AntiAliasing", nullptr, &EngineClassTable::kAntiAliasingStep},
};
// Adding or removing a row stops the build until this number is changed too, which guards against
// a class dropped by accident. It checks the count only, not the order.
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == 38, "one step per engine class text");

}  // namespace

void DefineEngineClasses() {
    // Leaves before the save as well, so a program running without Python does not touch the code
    // cache.
    if (!IsRunning()) {
        return;
    }
    // A failing step has printed its error; the next one runs.
    for (const DefinitionStep& step : kSteps) {
        if (step.define != nullptr) {
            step.define();
        } else {
            EngineClassTexts::RunStep(*step.texts);
        }
    }
    // Saved once after the last step, because the steps run through RunEngineCode, which takes its
    // compiled code from this cache.
    EngineCodeCache::Save();
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
