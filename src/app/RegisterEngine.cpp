/*
 * Brings the engine's parts together at start-up: RegisterEngine is the entry point, and the rest
 * of the code is its tables and helpers. Each call installs the crash filter, but only the first
 * goes on to register. That first call walks the runtime class table into the RuntimeContext,
 * sorts the script-interface tables into a generator set and a map set, and registers the object
 * creators between the two tables. Resource loaders, gizmo editing and the device client loader
 * follow, and the Python modules come last, if Python is enabled. Two file-level variables hold
 * the state: the install count and the registered flag.
 */
#include "app/RegisterEngine.h"

#include "Component/ComponentBase.h"
#include "Component/ComponentModule.h"
#include "Component/Container.h"
#include "Device/Client/VRDIClientLoader.h"
#include "Device/Kinect/GestureComponent.h"
#include "Device/Kinect/KinectAvatarComponent.h"
#include "Device/Kinect/KinectImageComponent.h"
#include "Device/Kinect/KinectSkeletonComponent.h"
#include "Device/Motion/FDMComponent.h"
#include "Device/Motion/MotionDeviceComponent.h"
#include "Device/Motion/NeuronComponent.h"
#include "Device/VRDeviceComponent.h"
#include "Object/Animation/Animation.h"
#include "Object/Animation/Base/AnimationResourceLoader.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"
#include "Object/Fbx/Base/FbxResourceLoaders.h"
#include "Object/Fbx/Fbx.h"
#include "Object/Fbx/FbxNodeBone.h"
#include "Object/Fbx/FbxNodeMesh.h"
#include "Object/Fbx/FbxNodeRoot.h"
#include "Object/Gizmo/GizmoEditing.h"
#include "Object/Hotspot/Hotspot.h"
#include "Object/Panorama/Panorama.h"
#include "Object/PrimitiveShapes.h"
#include "Object/RigidMesh.h"
#include "Object/ShaderTester/ShaderTester.h"
#include "Object/Sound/Listener.h"
#include "Object/Sound/Sound.h"
#include "Object/UI/UIComponent.h"
#include "Object/UI/UIImage.h"
#include "Scene/WorldModule.h"
#include "app/AppFlags.h"
#include "app/PythonHooks.h"
#include "foundation/CallbackSet.h"
#include "foundation/RuntimeContext.h"
#include "platform/crash/CrashFilter.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/DepthOfField.h"
#include "render/ColorFilter.h"
#include "script/QXInterface.h"
#include "script/ScriptComponent.h"
#include "Object/TaskYardComponent/TaskYardComponent.h"

namespace Tovra {
namespace Tool {

namespace {
// Counts installs over the whole process. It is kept apart from the flag below because the filter
// is installed again on calls that register nothing.
int crashFilterInstalls = 0;
// Set by the first RegisterEngine call and never cleared, so the registrations last until the
// process ends and cannot be repeated.
bool registered = false;

// One row of the class table: what the registry needs to make an object of a class by name and to
// test an object's kind. Rows are constants, so a new class is added by a new row and needs no
// change to the loop that reads them.
struct RuntimeClassEntry {
    // The key the class is registered under, which is separate from the C++ name: renaming the
    // class in C++ leaves this text as it was.
    const char* className;
    // Several classes share one group; Cube, Cylinder, Sphere, RigidMesh and ShaderTester, for
    // example, all carry "Object".
    const char* group;
    // Null marks a class that cannot be made yet; RegisterRuntimeClasses passes over such a row
    // without a message.
    RuntimeClass::ObjectFactory factory;
    // Must come from the same class as the factory. The compiler cannot check this, because every
    // class's test has the same type, so a copied row needs both pointers changed.
    RuntimeClass::KindTest isKindOf;
};

// The runtime classes after the scene graph's own four (Camera, World and
// TransformGroup in "Reserved", Light), in registration order. A class whose code has not
// been built yet has no factory and is skipped; its later work fills the
// entry: ColorFilter, Blur,
// Bloom, DepthOfField, AntiAliasing (post effects); ShaderTester, Cube,
// Cylinder, Sphere, RigidMesh (objects); UIComponent, UIImage (UI); Fbx and
// its node classes (imported models); Sound, Listener (sound); Panorama,
// Hotspot (VR360); Animation and the curve editors; ScriptComponent;
// TaskYardComponent and the device components.
const RuntimeClassEntry kRuntimeClasses[] = {
    {"ColorFilter", "PostEffect", &Renderer::ColorFilter::Create, &Renderer::ColorFilter::IsKindOfClass},
    {"Blur", "PostEffect", &Renderer::Blur::Create, &Renderer::Blur::IsKindOfClass},
    {"Bloom", "PostEffect", &Renderer::Bloom::Create, &Renderer::Bloom::IsKindOfClass},
    {"DepthOfField", "PostEffect", &Renderer::DepthOfField::Create, &Renderer::DepthOfField::IsKindOfClass},
    {"AntiAliasing", "PostEffect", &Renderer::AntiAliasing::Create, &Renderer::AntiAliasing::IsKindOfClass},
    {"ShaderTester", "Object", &Scene::ShaderTester::Create, &Scene::ShaderTester::IsKindOfClass},
    {"Cube", "Object", &Scene::Cube::Create, &Scene::Cube::IsKindOfClass},
    {"Cylinder", "Object", &Scene::Cylinder::Create, &Scene::Cylinder::IsKindOfClass},
    {"UIComponent", "UI2D", &UI::UIComponent::Create, &UI::UIComponent::IsKindOfClass},
    {"UIImage", "UI2D", &UI::UIImage::Create, &UI::UIImage::IsKindOfClass},
    {"Sphere", "Object", &Scene::Sphere::Create, &Scene::Sphere::IsKindOfClass},
    {"RigidMesh", "Object", &Scene::RigidMesh::Create, &Scene::RigidMesh::IsKindOfClass},
    {"Fbx", "Fbx", &Fbx::Fbx::Create, &Fbx::Fbx::IsKindOfClass},
    {"FbxNodeBase", "Fbx", &Fbx::FbxNodeBase::Create, &Fbx::FbxNodeBase::IsKindOfClass},
    {"FbxNodeBone", "Fbx", &Fbx::FbxNodeBone::Create, &Fbx::FbxNodeBone::IsKindOfClass},
    {"FbxNodeMesh", "Fbx", &Fbx::FbxNodeMesh::Create, &Fbx::FbxNodeMesh::IsKindOfClass},
    {"FbxNodeRoot", "Fbx", &Fbx::FbxNodeRoot::Create, &Fbx::FbxNodeRoot::IsKindOfClass},
    {"Sound", "SoundDevice", &Scene::Sound::Create, &Scene::Sound::IsKindOfClass},
    {"Listener", "SoundDevice", &Scene::Listener::Create, &Scene::Listener::IsKindOfClass},
    {"Panorama", "VR360", &Scene::Panorama::Create, &Scene::Panorama::IsKindOfClass},
    {"Hotspot", "VR360", &Scene::Hotspot::Create, &Scene::Hotspot::IsKindOfClass},
    {"Animation", "Animation", &Animation::Animation::Create, &Animation::Animation::IsKindOfClass},
    {"CurveEditorRoot", "Animation", &Animation::CurveEditorRoot::Create,
     &Animation::CurveEditorRoot::IsKindOfClass},
    {"CurveEditor", "Animation", &Animation::CurveEditor::Create, &Animation::CurveEditor::IsKindOfClass},
    {"TangentEditor", "Animation", &Animation::TangentEditor::Create,
     &Animation::TangentEditor::IsKindOfClass},
    {"TransformEditor", "Animation", &Animation::TransformEditor::Create,
     &Animation::TransformEditor::IsKindOfClass},
    {"ScriptComponent", "Script", &Script::ScriptComponent::Create, &Script::ScriptComponent::IsKindOfClass},
    {"TaskYardComponent", "etc", &Script::TaskYardComponent::Create, &Script::TaskYardComponent::IsKindOfClass},
    {"VRDeviceComponent", "VRDevice", &Device::VRDeviceComponent::Create,
     &Device::VRDeviceComponent::IsKindOfClass},
    {"KinectSkeletonComponent", "VRDevice", &Device::KinectSkeletonComponent::Create, &Device::KinectSkeletonComponent::IsKindOfClass},
    {"KinectImageComponent", "VRDevice", &Device::KinectImageComponent::Create, &Device::KinectImageComponent::IsKindOfClass},
    {"MotionDeviceComponent", "VRDevice", &Device::MotionDeviceComponent::Create, &Device::MotionDeviceComponent::IsKindOfClass},
    {"GestureComponent", "VRDevice", &Device::GestureComponent::Create, &Device::GestureComponent::IsKindOfClass},
    {"NeuronComponent", "VRDevice", &Device::NeuronComponent::Create, &Device::NeuronComponent::IsKindOfClass},
    {"KinectAvatarComponent", "VRDevice", &Device::KinectAvatarComponent::Create, &Device::KinectAvatarComponent::IsKindOfClass},
    {"FDMComponent", "VRDevice", &Device::FDMComponent::Create, &Device::FDMComponent::IsKindOfClass},
};

// The crash filter: signal and terminate handlers that write a dump into
// "DumpFile" and start the crash reporter on it.
void InstallCrashFilter() {
    // Installed first and counted after, so the count covers only installs whose call has
    // returned.
    Crash::InstallCrashHandlers();
    ++crashFilterInstalls;
}

// Fills the runtime class registry: first the scene graph's own classes through their module, then
// the table's rows from top to bottom. Moving a row therefore changes the registration order.
void RegisterRuntimeClasses() {
    // Has to stay ahead of the loop to keep the scene graph's classes in front of those from the
    // table.
    Scene::RegisterWorldModule();
    RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
    for (const RuntimeClassEntry& entry : kRuntimeClasses) {
        // Only the factory is tested, so a row that has one must have its kind test filled in as
        // well.
        if (entry.factory) {
            // Both names go in as interned strings. For the Cube row the call passes "Cube",
            // Cube's Create, Cube's IsKindOfClass and the group "Object".
            registry->RegisterConstructor(BasicType::InternString(entry.className), entry.factory,
                                          entry.isKindOf, BasicType::InternString(entry.group));
        }
    }
}

// One script-interface entry: a generator of a property group's interface
// or a class's interface map. The script bindings fill the functions; an
// entry without one is skipped.
struct InterfaceEntry {
    const char* className;
    // Decides alone which set the entry joins, so a generator whose group is left null would land
    // among the maps and run when a library is bound.
    const char* generatedGroup;  // null for a map entry
    // A plain function without arguments. The map functions have this shape already; a generator
    // is given it by RunGenerator, which takes the generator as a template argument, so each
    // generator has a wrapper function of its own.
    void (*function)();
};

// Adds each filled entry to its set in table order, generators to the
// generator set and maps to the map set; nothing runs here: the maps run when
// a library is bound, the generators never at run time.
void AddInterfaceEntries(const InterfaceEntry* entries, int count) {
    // The caller's count is trusted as the table's length: one too small leaves out the last
    // entries, one too large reads past the end.
    for (int i = 0; i < count; ++i) {
        // Skipping here keeps null pointers out of both sets, so whoever runs a set meets no empty
        // entry from these tables.
        if (!entries[i].function) {
            continue;
        }
        // The Cube entry with "PropertyCube" goes to the generator set, and the Cube entry with a
        // null group goes to the map set. The reference matters: Add has to change the shared set
        // and not a copy of it.
        DataCollection::CallbackSet& set =
            entries[i].generatedGroup ? Script::QXInterface::GeneratorSet() : Script::QXInterface::MapSet();
        set.Add(entries[i].function);
    }
}

using Script::QXInterface::RunGenerator;

// First group: 20 entries.
const InterfaceEntry kInterfaceEntriesFirst[] = {
    {"TransformGroup", "PropertyTransform",
     &RunGenerator<&Script::QXInterface::GenerateTransformGroupPropertyTransform>},
    {"TransformGroup", nullptr, &Script::QXInterface::MapTransformGroup},
    {"Camera", "PropertyCamera", &RunGenerator<&Script::QXInterface::GenerateCameraPropertyCamera>},
    {"Camera", "PropertyShadowMap", &RunGenerator<&Script::QXInterface::GenerateCameraPropertyShadowMap>},
    {"Camera", nullptr, &Script::QXInterface::MapCamera},
    {"GestureComponent", "PropertyGBD",
     &RunGenerator<&Script::QXInterface::GenerateGestureComponentPropertyGBD>},
    {"GestureComponent", "PropertyGesture",
     &RunGenerator<&Script::QXInterface::GenerateGestureComponentPropertyGesture>},
    {"GestureComponent", nullptr, &Script::QXInterface::MapGestureComponent},
    {"KinectImageComponent", "PropertyKinectImage",
     &RunGenerator<&Script::QXInterface::GenerateKinectImageComponentPropertyKinectImage>},
    {"KinectImageComponent", nullptr, &Script::QXInterface::MapKinectImageComponent},
    {"KinectSkeletonComponent", "PropertyKinectSkeleton",
     &RunGenerator<&Script::QXInterface::GenerateKinectSkeletonComponentPropertyKinectSkeleton>},
    {"KinectSkeletonComponent", nullptr, &Script::QXInterface::MapKinectSkeletonComponent},
    {"", nullptr, &Script::QXInterface::MapNothing},  // the empty map entry
    {"NeuronComponent", "PropertyNeuron",
     &RunGenerator<&Script::QXInterface::GenerateNeuronComponentPropertyNeuron>},
    {"NeuronComponent", nullptr, &Script::QXInterface::MapNeuronComponent},
    {"KinectAvatarComponent", "PropertyKinectAvatar",
     &RunGenerator<&Script::QXInterface::GenerateKinectAvatarComponentPropertyKinectAvatar>},
    {"KinectAvatarComponent", nullptr, &Script::QXInterface::MapKinectAvatarComponent},
    {"FDMComponent", nullptr, &Script::QXInterface::MapFDMComponent},
    {"VRDeviceComponent", "PropertyVRDevice",
     &RunGenerator<&Script::QXInterface::GenerateVRDeviceComponentPropertyVRDevice>},
    {"VRDeviceComponent", nullptr, &Script::QXInterface::MapVRDeviceComponent},
};
// RegisterEngine passes this same 20 as a literal. When an entry is added the build stops here;
// change the number in both places, or the last entry is never added.
static_assert(sizeof(kInterfaceEntriesFirst) / sizeof(kInterfaceEntriesFirst[0]) == 20, "first group");

// Second group: 36 entries.
const InterfaceEntry kInterfaceEntriesSecond[] = {
    {"World", "PropertyFog", &RunGenerator<&Script::QXInterface::GenerateWorldPropertyFog>},
    {"World", nullptr, &Script::QXInterface::MapWorld},
    {"Sound", "PropertySound", &RunGenerator<&Script::QXInterface::GenerateSoundPropertySound>},
    {"Sound", nullptr, &Script::QXInterface::MapSound},
    {"Listener", "PropertyListener", &RunGenerator<&Script::QXInterface::GenerateListenerPropertyListener>},
    {"Listener", nullptr, &Script::QXInterface::MapListener},
    {"ColorFilter", "PropertyColorFilter",
     &RunGenerator<&Script::QXInterface::GenerateColorFilterPropertyColorFilter>},
    {"ColorFilter", nullptr, &Script::QXInterface::MapColorFilter},
    {"AntiAliasing", "PropertyAntiAliasing",
     &RunGenerator<&Script::QXInterface::GenerateAntiAliasingPropertyAntiAliasing>},
    {"AntiAliasing", nullptr, &Script::QXInterface::MapAntiAliasing},
    {"Bloom", "PropertyBloom", &RunGenerator<&Script::QXInterface::GenerateBloomPropertyBloom>},
    {"Bloom", nullptr, &Script::QXInterface::MapBloom},
    {"Blur", "PropertyBlur", &RunGenerator<&Script::QXInterface::GenerateBlurPropertyBlur>},
    {"Blur", nullptr, &Script::QXInterface::MapBlur},
    {"Animation", "PropertyAnimation",
     &RunGenerator<&Script::QXInterface::GenerateAnimationPropertyAnimation>},
    {"Animation", nullptr, &Script::QXInterface::MapAnimation},
    {"TaskYardComponent", nullptr, &Script::QXInterface::MapTaskYardComponent},
    {"Fbx", "PropertyFbxFile", &RunGenerator<&Script::QXInterface::GenerateFbxPropertyFbxFile>},
    {"Fbx", "PropertyFbxAnimation", &RunGenerator<&Script::QXInterface::GenerateFbxPropertyFbxAnimation>},
    {"Fbx", "PropertyFbxAnimationList",
     &RunGenerator<&Script::QXInterface::GenerateFbxPropertyFbxAnimationList>},
    {"Fbx", nullptr, &Script::QXInterface::MapFbx},
    {"FbxNodeBase", "PropertyFbxFile",
     &RunGenerator<&Script::QXInterface::GenerateFbxNodeBasePropertyFbxFile>},
    {"", nullptr, &Script::QXInterface::MapNothing},  // with the empty map entry
    {"FbxNodeMesh", "PropertyMaterial",
     &RunGenerator<&Script::QXInterface::GenerateFbxNodeMeshPropertyMaterial>},
    {"FbxNodeMesh", "PropertyFbxNodeMesh",
     &RunGenerator<&Script::QXInterface::GenerateFbxNodeMeshPropertyFbxNodeMesh>},
    {"FbxNodeMesh", nullptr, &Script::QXInterface::MapFbxNodeMesh},
    {"ScriptComponent", "PropertyScript",
     &RunGenerator<&Script::QXInterface::GenerateScriptComponentPropertyScript>},
    {"ScriptComponent", nullptr, &Script::QXInterface::MapScriptComponent},
    {"RigidMesh", "PropertyRigidMesh",
     &RunGenerator<&Script::QXInterface::GenerateRigidMeshPropertyRigidMesh>},
    {"RigidMesh", nullptr, &Script::QXInterface::MapRigidMesh},
    {"Cube", "PropertyCube", &RunGenerator<&Script::QXInterface::GenerateCubePropertyCube>},
    {"Cube", nullptr, &Script::QXInterface::MapCube},
    {"Sphere", "PropertySphere", &RunGenerator<&Script::QXInterface::GenerateSpherePropertySphere>},
    {"Sphere", nullptr, &Script::QXInterface::MapSphere},
    {"Light", "PropertyLight", &RunGenerator<&Script::QXInterface::GenerateLightPropertyLight>},
    {"Light", nullptr, &Script::QXInterface::MapLight},
};
// Tied to the literal 36 in RegisterEngine in the same way. Of these entries 19 are generators and
// 17 are maps, the empty one included.
static_assert(sizeof(kInterfaceEntriesSecond) / sizeof(kInterfaceEntriesSecond[0]) == 36, "second group");

// The creators of the creatable scene objects, in this order; "Fbx" comes
// between the lights and the sphere.
void RegisterCreators() {
    // The order of these calls is the order of registration. There is no table behind it, so a new
    // creator takes its place by where its line stands.
    Component::Container::RegisterCreator();
    // One call for all the creators that the world module brings, which keeps them together ahead
    // of Fbx.
    Scene::RegisterWorldCreators();
    Fbx::Fbx::RegisterCreator();
    Scene::Sphere::RegisterCreator();
    Scene::Cylinder::RegisterCreator();
    Scene::Cube::RegisterCreator();
}
}  // namespace

// Lets a caller see how often the filter went in: after two calls of RegisterEngine it answers 2,
// although the classes were registered once. Before the first call it answers 0.
int GetCrashFilterInstallCount() {
    return crashFilterInstalls;
}

// May be called more than once. The first call does everything; a later one renews the crash
// filter and returns. Nothing is reported back, so a caller cannot tell from the call itself which
// of the two happened.
void RegisterEngine() {
    // Stands before the guard for two reasons: every call installs the handlers anew, and on the
    // first call they are already in place while the registrations below run.
    InstallCrashFilter();
    if (registered) {
        return;
    }
    // Set before the work and not after it, so that a call made from within one of the steps below
    // would return at the guard and not register everything twice.
    registered = true;
    Component::RegisterComponentModule();
    // By this point the component module is registered; the world module follows inside this call,
    // ahead of the table's classes.
    RegisterRuntimeClasses();
    // Only stores function pointers. The two groups are added by separate calls so that the
    // creators are registered between them, and within each set the first group's entries are
    // added before the second's.
    AddInterfaceEntries(kInterfaceEntriesFirst, 20);
    RegisterCreators();
    // The second group goes into the same two sets as the first, so afterwards they hold 29
    // generator and 27 map entries' worth of additions from both tables.
    AddInterfaceEntries(kInterfaceEntriesSecond, 36);
    // From here on each step is a single install call that takes no arguments and returns nothing
    // that is looked at, so a failure inside one would not stop the steps after it unless it
    // throws.
    Fbx::FbxResourceLoaders::Install();
    Animation::AnimationResourceLoader::Install();
    Scene::InstallGizmoEditing();
    Client::VRDIClientLoader::Install();
    // Looked at only on the call that registers, since later calls have returned at the guard.
    // With the flag off, the engine modules are not handed to the Python host, while the
    // script-interface entries above are added all the same.
    if (PythonEnabled) {
        PythonHooks::AppendEngineModules();
    }
}

}  // namespace Tool
}  // namespace Tovra
