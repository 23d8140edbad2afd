#include "app/RegisterEngine.h"

#include "Component/ComponentBase.h"
#include "Component/ComponentModule.h"
#include "Component/Container.h"
#include "Object/PrimitiveShapes.h"
#include "Object/RigidMesh.h"
#include "Object/Sound/Listener.h"
#include "Object/Sound/Sound.h"
#include "Scene/WorldModule.h"
#include "app/AppFlags.h"
#include "app/PythonHooks.h"
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Tool {

namespace {
int crashFilterInstalls = 0;
bool registered = false;

struct RuntimeClassEntry {
    const char* className;
    const char* group;
    RuntimeClass::ObjectFactory factory;
    RuntimeClass::KindTest isKindOf;
};

// The runtime classes after the scene graph's own four (Camera, World,
// TransformGroup, Light), in registration order. A class whose code has not
// been built yet has no factory and is skipped; its later work fills the
// entry: ColorFilter, Blur,
// Bloom, DepthOfField, AntiAliasing (post effects); ShaderTester, Cube,
// Cylinder, Sphere, RigidMesh (objects); UIComponent, UIImage (UI); Fbx and
// its node classes (imported models); Sound, Listener (sound); Panorama,
// Hotspot (VR360); Animation and the curve editors; ScriptComponent;
// TaskYardComponent and the device components.
const RuntimeClassEntry kRuntimeClasses[] = {
    {"ColorFilter", "PostEffect", nullptr, nullptr},
    {"Blur", "PostEffect", nullptr, nullptr},
    {"Bloom", "PostEffect", nullptr, nullptr},
    {"DepthOfField", "PostEffect", nullptr, nullptr},
    {"AntiAliasing", "PostEffect", nullptr, nullptr},
    {"ShaderTester", "Object", nullptr, nullptr},
    {"Cube", "Object", &Scene::Cube::Create, &Scene::Cube::IsKindOfClass},
    {"Cylinder", "Object", &Scene::Cylinder::Create, &Scene::Cylinder::IsKindOfClass},
    {"UIComponent", "UI2D", nullptr, nullptr},
    {"UIImage", "UI2D", nullptr, nullptr},
    {"Sphere", "Object", &Scene::Sphere::Create, &Scene::Sphere::IsKindOfClass},
    {"RigidMesh", "Object", &Scene::RigidMesh::Create, &Scene::RigidMesh::IsKindOfClass},
    {"Fbx", "Fbx", nullptr, nullptr},
    {"FbxNodeBase", "Fbx", nullptr, nullptr},
    {"FbxNodeBone", "Fbx", nullptr, nullptr},
    {"FbxNodeMesh", "Fbx", nullptr, nullptr},
    {"FbxNodeRoot", "Fbx", nullptr, nullptr},
    {"Sound", "SoundDevice", &Scene::Sound::Create, &Scene::Sound::IsKindOfClass},
    {"Listener", "SoundDevice", &Scene::Listener::Create, &Scene::Listener::IsKindOfClass},
    {"Panorama", "VR360", nullptr, nullptr},
    {"Hotspot", "VR360", nullptr, nullptr},
    {"Animation", "Animation", nullptr, nullptr},
    {"CurveEditorRoot", "Animation", nullptr, nullptr},
    {"CurveEditor", "Animation", nullptr, nullptr},
    {"TangentEditor", "Animation", nullptr, nullptr},
    {"TransformEditor", "Animation", nullptr, nullptr},
    {"ScriptComponent", "Script", nullptr, nullptr},
    {"TaskYardComponent", "etc", nullptr, nullptr},
    {"VRDeviceComponent", "VRDevice", nullptr, nullptr},
    {"KinectSkeletonComponent", "VRDevice", nullptr, nullptr},
    {"KinectImageComponent", "VRDevice", nullptr, nullptr},
    {"MotionDeviceComponent", "VRDevice", nullptr, nullptr},
    {"GestureComponent", "VRDevice", nullptr, nullptr},
    {"NeuronComponent", "VRDevice", nullptr, nullptr},
    {"KinectAvatarComponent", "VRDevice", nullptr, nullptr},
    {"FDMComponent", "VRDevice", nullptr, nullptr},
};

// The unhandled-crash filter comes with the crash handling of later work.
void InstallCrashFilter() {
    ++crashFilterInstalls;
}

void RegisterRuntimeClasses() {
    // Camera, World, TransformGroup and Light, with the camera and light creators.
    Scene::RegisterWorldModule();
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    for (const RuntimeClassEntry& entry : kRuntimeClasses) {
        if (entry.factory) {
            registry->RegisterConstructor(BasicType::InternString(entry.className), entry.factory,
                                          entry.isKindOf, BasicType::InternString(entry.group));
        }
    }
}

// The creators of the creatable scene objects: "Container" here; "Camera" and
// the three lights come with the scene graph's classes; "Fbx" with its
// object's later work; then "Sphere", "Cylinder" and "Cube".
void RegisterCreators() {
    Component::Container::RegisterCreator();
    Scene::Sphere::RegisterCreator();
    Scene::Cylinder::RegisterCreator();
    Scene::Cube::RegisterCreator();
}
}  // namespace

int GetCrashFilterInstallCount() {
    return crashFilterInstalls;
}

void RegisterEngine() {
    InstallCrashFilter();
    if (registered) {
        return;
    }
    registered = true;
    Component::RegisterComponentModule();
    RegisterRuntimeClasses();
    // The script-interface generator and map sets are filled by the script
    // bindings of later work (two groups of 20 and 36 entries).
    RegisterCreators();
    if (PythonEnabled) {
        PythonHooks::AppendEngineModules();
    }
}

}  // namespace Tool
}  // namespace Tovra
