#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

namespace {

void DefineFileTool() {
    RunCode("import EngineFileTool\n");
}

struct ClassStep {
    const char* name;
    void (*define)();  // null while the class's binding is not built
};

// The class texts of the engine classes, in the order they may refer to each other.
const ClassStep kSteps[] = {
    {"PropertyGroup, ComponentBase", nullptr},
    {"ComponentArchivable", nullptr},
    {"ContainerComponent", nullptr},
    {"Container", nullptr},
    {"PropertyMaterial", nullptr},
    {"TransformGroup", nullptr},
    {"RigidMesh", nullptr},
    {"Cube", nullptr},
    {"Sphere", nullptr},
    {"Animation", nullptr},
    {"Camera", nullptr},
    {"Fbx", nullptr},
    {"FbxNodeBase", nullptr},
    {"FbxNodeMesh", nullptr},
    {"ScriptComponent", nullptr},
    {"World", nullptr},
    {"Sound", nullptr},
    {"Listener", nullptr},
    {"VRDeviceComponent", nullptr},
    {"KinectAvatarComponent", nullptr},
    {"KinectImageComponent", nullptr},
    {"KinectSkeletonComponent", nullptr},
    {"GestureComponent", nullptr},
    {"MotionDeviceComponent", nullptr},
    {"NeuronComponent", nullptr},
    {"GetWorldContainer", nullptr},
    {"TaskYardComponent", nullptr},
    {"EngineFileTool", &DefineFileTool},
    {"EGuiWidget", nullptr},
    {"EGuiLabel", nullptr},
    {"EGuiTexture", nullptr},
    {"EGuiProgressBar", nullptr},
    {"EGuiSlider", nullptr},
    {"EGuiButton", nullptr},
    {"ColorFilter", nullptr},
    {"Blur", nullptr},
    {"Bloom", nullptr},
    {"AntiAliasing", nullptr},
};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == 38, "one step per engine class text");

}  // namespace

void DefineEngineClasses() {
    if (!IsRunning()) {
        return;
    }
    // A failing step has printed its error; the next one runs.
    for (const ClassStep& step : kSteps) {
        if (step.define != nullptr) {
            step.define();
        }
    }
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
