/*
 * Describes, as constant data, the Python classes that stand for the engine's components and the
 * steps in which they are defined. A PropertyClass joins a class name to a function that writes
 * its accessors from a temporary C++ group; a ComponentClass gives the base, the constructor to
 * call, the engine modules, the property members and the method tables of EngineClassMethods; a
 * ClassStep lists property classes to define ahead of one component class. Entries point at each
 * other, so one property class can serve several components. Steps depend on order: a Python base
 * must exist before a class derived from it.
 */
#include "script/EngineClassTable.h"

#include "Device/Kinect/PropertyGesture.h"
#include "Device/Kinect/PropertyKinectAvatar.h"
#include "Device/Kinect/PropertyKinectImage.h"
#include "Device/Kinect/PropertyKinectSkeleton.h"
#include "Device/Motion/PropertyNeuron.h"
#include "Device/PropertyVRDevice.h"
#include "Object/Animation/PropertyAnimation.h"
#include "Object/Fbx/PropertyFbxAnimation.h"
#include "Object/Fbx/PropertyFbxAnimationList.h"
#include "Object/Fbx/PropertyFbxFile.h"
#include "Object/Fbx/PropertyFbxNodeMesh.h"
#include "Object/PropertyRigidMesh.h"
#include "Object/PropertyShapes.h"
#include "Object/Sound/PropertyListener.h"
#include "Object/Sound/PropertySound.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyTransform.h"
#include "Sources/GuiButton.h"
#include "Sources/GuiLabelPropertyUI.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiTexturePropertyUI.h"
#include "Sources/GuiWidgetPropertyUI.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "script/EngineClassMethods.h"
#include "script/PropertyScript.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace EngineClassTable {

namespace {

using EngineClassTexts::ClassStep;
using EngineClassTexts::ComponentClass;
using EngineClassTexts::PropertyClass;

// The accessors of a group as a default-constructed instance names them (its name and key -1).
template <class Group>
std::string AccessorsOf() {
    // The group lives just for this call and belongs to no component. Its type must be default
    // constructible and must list its properties from the constructor on, because the text is made
    // from this instance.
    Group group;
    return PythonGlue::PropertyAccessorText(group);
}

// Does the work of AccessorsOf for a group that is constructed with an argument, here a null
// pointer. It takes no parameters and returns a string like the template's instances, so its
// address fits the same field of PropertyClass.
std::string AnimationAccessors() {
    Animation::PropertyAnimation group(nullptr);
    return PythonGlue::PropertyAccessorText(group);
}

// The third field is the address of a function, not its text, so no group is constructed while
// these tables are being initialised; that waits until the pointer is called. RigidMesh and
// FbxNodeMesh both use this entry for their PropMaterial member, though its second text is
// fbxNodeMesh.
const PropertyClass kPropertyMaterial = {"PropertyMaterial", "fbxNodeMesh",
                                         &AccessorsOf<Resource::PropertyMaterial>};
const PropertyClass kPropertyTransform = {"PropertyTransform", "TransformGroup",
                                          &AccessorsOf<Scene::PropertyTransform>};
// The second text is written out per entry and follows no single spelling: rigidMesh and cube
// begin in lower case, TransformGroup and Camera do not. It cannot be derived from the class name,
// so a new entry has to state it.
const PropertyClass kPropertyRigidMesh = {"PropertyRigidMesh", "rigidMesh",
                                          &AccessorsOf<Scene::PropertyRigidMesh>};
const PropertyClass kPropertyCube = {"PropertyCube", "cube", &AccessorsOf<Scene::PropertyCube>};
const PropertyClass kPropertySphere = {"PropertySphere", "sphere", &AccessorsOf<Scene::PropertySphere>};
// Uses the separate function above in place of an AccessorsOf instance.
const PropertyClass kPropertyAnimation = {"PropertyAnimation", "animation", &AnimationAccessors};
const PropertyClass kPropertyCamera = {"PropertyCamera", "Camera", &AccessorsOf<Scene::PropertyCamera>};
// The second of the camera's two groups. It shares the text Camera with PropertyCamera, and
// kCameraStep defines the two together.
const PropertyClass kPropertyShadowMap = {"PropertyShadowMap", "Camera",
                                          &AccessorsOf<Scene::PropertyShadowMap>};
// Used by two component classes, Fbx and FbxNodeBase, while kFbxStep alone lists it for
// definition.
const PropertyClass kPropertyFbxFile = {"PropertyFbxFile", "Fbx", &AccessorsOf<Fbx::PropertyFbxFile>};
const PropertyClass kPropertyFbxAnimation = {"PropertyFbxAnimation", "Fbx",
                                             &AccessorsOf<Fbx::PropertyFbxAnimation>};
const PropertyClass kPropertyFbxAnimationList = {"PropertyFbxAnimationList", "Fbx",
                                                 &AccessorsOf<Fbx::PropertyFbxAnimationList>};
const PropertyClass kPropertyFbxNodeMesh = {"PropertyFbxNodeMesh", "fbxNodeMesh",
                                            &AccessorsOf<Fbx::PropertyFbxNodeMesh>};
const PropertyClass kPropertyScript = {"PropertyScript", "script", &AccessorsOf<Script::PropertyScript>};
// Carries componentBase although the component that holds it is World; the second text need not
// match the owning class.
const PropertyClass kPropertyFog = {"PropertyFog", "componentBase", &AccessorsOf<Scene::PropertyFog>};
const PropertyClass kPropertySound = {"PropertySound", "Sound", &AccessorsOf<Scene::PropertySound>};
const PropertyClass kPropertyListener = {"PropertyListener", "componentBase",
                                         &AccessorsOf<Scene::PropertyListener>};
const PropertyClass kPropertyVRDevice = {"PropertyVRDevice", "componentBase",
                                         &AccessorsOf<Device::PropertyVRDevice>};
const PropertyClass kPropertyKinectAvatar = {"PropertyKinectAvatar", "componentBase",
                                             &AccessorsOf<Device::PropertyKinectAvatar>};
const PropertyClass kPropertyKinectImage = {"PropertyKinectImage", "componentBase",
                                            &AccessorsOf<Device::PropertyKinectImage>};
// Serves both KinectSkeletonComponent and GestureComponent, which each have a PropSkeleton member
// pointing here.
const PropertyClass kPropertyKinectSkeleton = {"PropertyKinectSkeleton", "componentBase",
                                               &AccessorsOf<Device::PropertyKinectSkeleton>};
const PropertyClass kPropertyGBD = {"PropertyGBD", "componentBase", &AccessorsOf<Device::PropertyGBD>};
const PropertyClass kPropertyGesture = {"PropertyGesture", "componentBase",
                                        &AccessorsOf<Device::PropertyGesture>};
const PropertyClass kPropertyNeuron = {"PropertyNeuron", "componentBase",
                                       &AccessorsOf<Device::PropertyNeuron>};
const PropertyClass kPropertyColorFilter = {"PropertyColorFilter", "componentBase",
                                            &AccessorsOf<Renderer::PropertyColorFilter>};
const PropertyClass kPropertyBlur = {"PropertyBlur", "componentBase", &AccessorsOf<Renderer::PropertyBlur>};
const PropertyClass kPropertyBloom = {"PropertyBloom", "componentBase",
                                      &AccessorsOf<Renderer::PropertyBloom>};
const PropertyClass kPropertyAntiAliasing = {"PropertyAntiAliasing", "componentBase",
                                             &AccessorsOf<Renderer::PropertyAntiAliasing>};
// The script-side name and the C++ type differ here: scripts see PropertyEGuiWidget, while the
// accessors come from EGuiWidgetPropertyUI. The label and texture entries do the same, but the
// progress bar and the button keep the C++ name.
const PropertyClass kPropertyEGuiWidget = {"PropertyEGuiWidget", "EGuiWidget",
                                           &AccessorsOf<Gui::EGuiWidgetPropertyUI>};
const PropertyClass kPropertyEGuiLabel = {"PropertyEGuiLabel", "EGuiLabel",
                                          &AccessorsOf<Gui::EGuiLabelPropertyUI>};
const PropertyClass kPropertyEGuiTexture = {"PropertyEGuiTexture", "EGuiTexture",
                                            &AccessorsOf<Gui::EGUITexturePropertyUI>};
// The accessor function named here is also the slider's, so a property added to the C++ progress
// bar group shows up in both script classes.
const PropertyClass kEGuiProgressBarPropertyUI = {"EGuiProgressBarPropertyUI", "EGuiProgressBar",
                                                  &AccessorsOf<Gui::EGuiProgressBarPropertyUI>};
// The slider's own group is not the one its class text offers: it has the progress bar's accessors.
const PropertyClass kPropertyEGuiSlider = {"PropertyEGuiSlider", "EGuiSlider",
                                           &AccessorsOf<Gui::EGuiProgressBarPropertyUI>};
const PropertyClass kEGuiButtonPropertyUI = {"EGuiButtonPropertyUI", "EGuiButton",
                                             &AccessorsOf<Gui::EGuiButtonPropertyUI>};

// Several classes call ComponentBase.__init__ instead of their base's constructor, so their objects
// lack what the skipped constructors add (PropInstance, a Sphere's mesh attributes).
const ComponentClass kTransformGroup = {"TransformGroup",
                                        "ContainerComponent",
                                        "ContainerComponent",
                                        {"EngineTransformGroup"},
                                        {{"PropTransform", &kPropertyTransform, 0}},
                                        EngineClassMethods::kTransformGroup,
                                        EngineClassMethods::kTransformGroupOwn};
// Fields in order: class name, base class, class whose constructor is called, engine modules,
// property members, generated methods, own methods. A null last field means that there are no
// hand-written methods. The method table must be written with its namespace, since the
// ComponentClass in this file bears the same name kRigidMesh.
const ComponentClass kRigidMesh = {
    "RigidMesh",
    "ContainerComponent",
    "ContainerComponent",
    {"EngineRigidMesh"},
    {{"PropRigidMesh", &kPropertyRigidMesh, 0}, {"PropMaterial", &kPropertyMaterial, 0}},
    EngineClassMethods::kRigidMesh,
    nullptr};
// Base and constructor are both RigidMesh, so a Cube also receives PropRigidMesh and PropMaterial
// and lists just the member it adds. The module list, by contrast, names the base's
// EngineRigidMesh as well as its own.
const ComponentClass kCube = {"Cube",
                              "RigidMesh",
                              "RigidMesh",
                              {"EngineRigidMesh", "EngineCube"},
                              {{"PropCube", &kPropertyCube, 0}},
                              EngineClassMethods::kCube,
                              nullptr};
// Compare with Cube: the base is RigidMesh, yet the constructor called is that of ComponentBase. A
// Sphere thus inherits the mesh methods but gets neither PropRigidMesh nor PropMaterial;
// PropSphere is the one property member set up from this entry.
const ComponentClass kSphere = {"Sphere",
                                "RigidMesh",
                                "ComponentBase",
                                {"EngineRigidMesh", "EngineSphere"},
                                {{"PropSphere", &kPropertySphere, 0}},
                                EngineClassMethods::kSphere,
                                nullptr};
const ComponentClass kAnimation = {"Animation",
                                   "ContainerComponent",
                                   "ComponentBase",
                                   {"EngineAnimation"},
                                   {{"PropAnimation", &kPropertyAnimation, 0}},
                                   EngineClassMethods::kAnimation,
                                   nullptr};
// Two groups become two separate members, and both method sources are in use: the generated rows
// and kCameraOwn. Only TransformGroup and Camera fill the last field with a table.
const ComponentClass kCamera = {
    "Camera",
    "ContainerComponent",
    "ComponentBase",
    {"EngineCamera"},
    {{"PropCamera", &kPropertyCamera, 0}, {"PropShadowMap", &kPropertyShadowMap, 0}},
    EngineClassMethods::kCamera,
    EngineClassMethods::kCameraOwn};
// The first text of each member is the attribute name that scripts use, and it is independent of
// the property class: PropertyFbxAnimationList appears as AnimationList, without the Prop that
// begins the other two.
const ComponentClass kFbx = {"Fbx",
                             "ContainerComponent",
                             "ComponentBase",
                             {"EngineFbx"},
                             {{"PropFbxFile", &kPropertyFbxFile, 0},
                              {"PropFbxAnimation", &kPropertyFbxAnimation, 0},
                              {"AnimationList", &kPropertyFbxAnimationList, 0}},
                             EngineClassMethods::kFbx,
                             nullptr};
// Shares PropertyFbxFile with Fbx. Each object has its own PropFbxFile attribute; what the two
// classes share is the Python class behind it.
const ComponentClass kFbxNodeBase = {"FbxNodeBase",
                                     "ContainerComponent",
                                     "ComponentBase",
                                     {"EngineFbxNodeBase"},
                                     {{"PropFbxFile", &kPropertyFbxFile, 0}},
                                     EngineClassMethods::kFbxNodeBase,
                                     nullptr};
// Derives from FbxNodeBase but skips its constructor, so PropFbxFile is not set on these objects.
// The number in a member belongs to the member and not to the property class: PropMaterial stands
// with 10 here and with 0 in RigidMesh, while both point at kPropertyMaterial.
const ComponentClass kFbxNodeMesh = {
    "FbxNodeMesh",
    "FbxNodeBase",
    "ComponentBase",
    {"EngineFbxNodeBase", "EngineFbxNodeMesh"},
    {{"PropFbxNodeMesh", &kPropertyFbxNodeMesh, 0}, {"PropMaterial", &kPropertyMaterial, 10}},
    EngineClassMethods::kFbxNodeMesh,
    nullptr};
const ComponentClass kScriptComponent = {"ScriptComponent",
                                         "ContainerComponent",
                                         "ComponentBase",
                                         {"EngineScriptComponent"},
                                         {{"PropScript", &kPropertyScript, 0}},
                                         EngineClassMethods::kScriptComponent,
                                         nullptr};
// Calls the constructor of its own base, ContainerComponent, so unlike Camera or Fbx a World has
// what that constructor adds, with PropFog on top.
const ComponentClass kWorld = {"World",
                               "ContainerComponent",
                               "ContainerComponent",
                               {"EngineWorld"},
                               {{"PropFog", &kPropertyFog, 0}},
                               EngineClassMethods::kWorld,
                               nullptr};
const ComponentClass kSound = {"Sound",
                               "ContainerComponent",
                               "ContainerComponent",
                               {"EngineSound"},
                               {{"PropSound", &kPropertySound, 0}},
                               EngineClassMethods::kSound,
                               nullptr};
// Derives from ComponentBase directly, as the four image effect classes at the end of this group
// do. Naming ComponentBase as the constructor therefore skips nothing here.
const ComponentClass kListener = {"Listener",
                                  "ComponentBase",
                                  "ComponentBase",
                                  {"EngineListener"},
                                  {{"PropListener", &kPropertyListener, 0}},
                                  EngineClassMethods::kListener,
                                  nullptr};
// The root of the device classes below. Those call this class's constructor, which in turn calls
// that of ContainerComponent, so they carry PropVRDevice without listing it.
const ComponentClass kVRDeviceComponent = {"VRDeviceComponent",
                                           "ContainerComponent",
                                           "ContainerComponent",
                                           {"EngineVRDeviceComponent"},
                                           {{"PropVRDevice", &kPropertyVRDevice, 0}},
                                           EngineClassMethods::kVRDeviceComponent,
                                           nullptr};
// Names the module of VRDeviceComponent ahead of its own, as the other classes derived from that
// base do.
const ComponentClass kKinectAvatarComponent = {"KinectAvatarComponent",
                                               "VRDeviceComponent",
                                               "VRDeviceComponent",
                                               {"EngineVRDeviceComponent", "EngineKinectAvatarComponent"},
                                               {{"PropKinectAvatar", &kPropertyKinectAvatar, 25}},
                                               EngineClassMethods::kKinectAvatarComponent,
                                               nullptr};
const ComponentClass kKinectImageComponent = {"KinectImageComponent",
                                              "VRDeviceComponent",
                                              "VRDeviceComponent",
                                              {"EngineVRDeviceComponent", "EngineKinectImageComponent"},
                                              {{"PropKinectImage", &kPropertyKinectImage, 0}},
                                              EngineClassMethods::kKinectImageComponent,
                                              nullptr};
const ComponentClass kKinectSkeletonComponent = {"KinectSkeletonComponent",
                                                 "VRDeviceComponent",
                                                 "VRDeviceComponent",
                                                 {"EngineVRDeviceComponent", "EngineKinectSkeletonComponent"},
                                                 {{"PropSkeleton", &kPropertyKinectSkeleton, 6}},
                                                 EngineClassMethods::kKinectSkeletonComponent,
                                                 nullptr};
// The one device class with three members of its own. PropSkeleton has the same name, property
// class and number as in KinectSkeletonComponent, but GestureComponent is no subclass of it and so
// has to list the member itself.
const ComponentClass kGestureComponent = {"GestureComponent",
                                          "VRDeviceComponent",
                                          "VRDeviceComponent",
                                          {"EngineVRDeviceComponent", "EngineGestureComponent"},
                                          {{"PropGBD", &kPropertyGBD, 0},
                                           {"PropGesture", &kPropertyGesture, 6},
                                           {"PropSkeleton", &kPropertyKinectSkeleton, 6}},
                                          EngineClassMethods::kGestureComponent,
                                          nullptr};
// An empty member list is allowed: the objects have the members that the VRDeviceComponent
// constructor sets, such as PropVRDevice, and nothing more from this entry.
const ComponentClass kMotionDeviceComponent = {"MotionDeviceComponent",
                                               "VRDeviceComponent",
                                               "VRDeviceComponent",
                                               {"EngineVRDeviceComponent", "EngineMotionDeviceComponent"},
                                               {},
                                               EngineClassMethods::kMotionDeviceComponent,
                                               nullptr};
const ComponentClass kNeuronComponent = {"NeuronComponent",
                                         "VRDeviceComponent",
                                         "VRDeviceComponent",
                                         {"EngineVRDeviceComponent", "EngineNeuronComponent"},
                                         {{"PropNeuron", &kPropertyNeuron, 59}},
                                         EngineClassMethods::kNeuronComponent,
                                         nullptr};
// Has neither property members nor a property class in its step, and it skips the
// ContainerComponent constructor; its own part is the generated methods.
const ComponentClass kTaskYardComponent = {"TaskYardComponent",
                                           "ContainerComponent",
                                           "ComponentBase",
                                           {"EngineTaskYardComponent"},
                                           {},
                                           EngineClassMethods::kTaskYardComponent,
                                           nullptr};
// For the EGui classes the member name is the same text as the property class name, here
// PropertyEGuiWidget for both. One is an attribute of the object, the other a class, so renaming
// one does not rename the other.
const ComponentClass kEGuiWidget = {"EGuiWidget",
                                    "ContainerComponent",
                                    "ContainerComponent",
                                    {"EngineEGuiWidget"},
                                    {{"PropertyEGuiWidget", &kPropertyEGuiWidget, 0}},
                                    EngineClassMethods::kEGuiWidget,
                                    nullptr};
// Unlike Cube, this entry lists its own module alone although its base EGuiWidget has one too. The
// PropertyEGuiWidget member still arrives through the base constructor.
const ComponentClass kEGuiLabel = {"EGuiLabel",
                                   "EGuiWidget",
                                   "EGuiWidget",
                                   {"EngineEGuiLabel"},
                                   {{"PropertyEGuiLabel", &kPropertyEGuiLabel, 0}},
                                   EngineClassMethods::kEGuiLabel,
                                   nullptr};
const ComponentClass kEGuiTexture = {"EGuiTexture",
                                     "EGuiWidget",
                                     "EGuiWidget",
                                     {"EngineEGuiTexture"},
                                     {{"PropertyEGuiTexture", &kPropertyEGuiTexture, 0}},
                                     EngineClassMethods::kEGuiTexture,
                                     nullptr};
// Its base is ContainerComponent and not EGuiWidget, so neither a progress bar nor the slider
// derived from it has the PropertyEGuiWidget member.
const ComponentClass kEGuiProgressBar = {"EGuiProgressBar",
                                         "ContainerComponent",
                                         "ContainerComponent",
                                         {"EngineEGuiProgressBar"},
                                         {{"EGuiProgressBarPropertyUI", &kEGuiProgressBarPropertyUI, 0}},
                                         EngineClassMethods::kEGuiProgressBar,
                                         nullptr};
// A slider ends up with two members that offer the same accessors: EGuiProgressBarPropertyUI from
// the base constructor and PropertyEGuiSlider from this entry.
const ComponentClass kEGuiSlider = {"EGuiSlider",
                                    "EGuiProgressBar",
                                    "EGuiProgressBar",
                                    {"EngineEGuiSlider"},
                                    {{"PropertyEGuiSlider", &kPropertyEGuiSlider, 0}},
                                    EngineClassMethods::kEGuiSlider,
                                    nullptr};
const ComponentClass kEGuiButton = {"EGuiButton",
                                    "ContainerComponent",
                                    "ContainerComponent",
                                    {"EngineEGuiButton"},
                                    {{"EGuiButtonPropertyUI", &kEGuiButtonPropertyUI, 0}},
                                    EngineClassMethods::kEGuiButton,
                                    nullptr};
// The four effect classes, from ColorFilter to AntiAliasing, have one shape: ComponentBase as base
// and constructor, one module, one group, and methods from their own list.
const ComponentClass kColorFilter = {"ColorFilter",
                                     "ComponentBase",
                                     "ComponentBase",
                                     {"EngineColorFilter"},
                                     {{"PropColorFilter", &kPropertyColorFilter, 0}},
                                     EngineClassMethods::kColorFilter,
                                     nullptr};
const ComponentClass kBlur = {"Blur",
                              "ComponentBase",
                              "ComponentBase",
                              {"EngineBlur"},
                              {{"PropBlur", &kPropertyBlur, 0}},
                              EngineClassMethods::kBlur,
                              nullptr};
const ComponentClass kBloom = {"Bloom",
                               "ComponentBase",
                               "ComponentBase",
                               {"EngineBloom"},
                               {{"PropBloom", &kPropertyBloom, 0}},
                               EngineClassMethods::kBloom,
                               nullptr};
const ComponentClass kAntiAliasing = {"AntiAliasing",
                                      "ComponentBase",
                                      "ComponentBase",
                                      {"EngineAntiAliasing"},
                                      {{"PropAntiAliasing", &kPropertyAntiAliasing, 0}},
                                      EngineClassMethods::kAntiAliasing,
                                      nullptr};

}  // namespace

// Each step's property classes come first; a property class that an earlier step defined is not run
// again (FbxNodeBase, GestureComponent's skeletons, the materials of RigidMesh and FbxNodeMesh).
const ClassStep kPropertyMaterialStep = {{&kPropertyMaterial}, nullptr};
// A step refers to its classes by address, so the same kPropertyTransform object is named here for
// definition and in kTransformGroup as a member. A property class that is listed in no step would
// be named by its component but not defined by these steps.
const ClassStep kTransformGroupStep = {{&kPropertyTransform}, &kTransformGroup};
// Lists PropertyRigidMesh alone although RigidMesh also has a PropMaterial member; that class
// comes from kPropertyMaterialStep, which has to be run as well.
const ClassStep kRigidMeshStep = {{&kPropertyRigidMesh}, &kRigidMesh};
// Needs kRigidMeshStep before it, because Python evaluates the base class when the class statement
// runs and RigidMesh must be known by then. The same holds for kSphereStep, even though Sphere
// does not call the RigidMesh constructor.
const ClassStep kCubeStep = {{&kPropertyCube}, &kCube};
const ClassStep kSphereStep = {{&kPropertySphere}, &kSphere};
const ClassStep kAnimationStep = {{&kPropertyAnimation}, &kAnimation};
const ClassStep kCameraStep = {{&kPropertyCamera, &kPropertyShadowMap}, &kCamera};
// Defines three property classes ahead of Fbx. The first, PropertyFbxFile, is also what
// kFbxNodeBaseStep relies on.
const ClassStep kFbxStep = {{&kPropertyFbxFile, &kPropertyFbxAnimation, &kPropertyFbxAnimationList}, &kFbx};
// The empty list does not mean that the class has no members: its PropFbxFile uses the class that
// kFbxStep defines, so running this step without that one leaves PropertyFbxFile undefined.
const ClassStep kFbxNodeBaseStep = {{}, &kFbxNodeBase};
// Depends on two earlier steps: kFbxNodeBaseStep for the base class and kPropertyMaterialStep for
// the class behind PropMaterial.
const ClassStep kFbxNodeMeshStep = {{&kPropertyFbxNodeMesh}, &kFbxNodeMesh};
const ClassStep kScriptComponentStep = {{&kPropertyScript}, &kScriptComponent};
const ClassStep kWorldStep = {{&kPropertyFog}, &kWorld};
const ClassStep kSoundStep = {{&kPropertySound}, &kSound};
const ClassStep kListenerStep = {{&kPropertyListener}, &kListener};
// Has to precede the steps of the six classes derived from VRDeviceComponent, from
// KinectAvatarComponent to NeuronComponent.
const ClassStep kVRDeviceComponentStep = {{&kPropertyVRDevice}, &kVRDeviceComponent};
const ClassStep kKinectAvatarComponentStep = {{&kPropertyKinectAvatar}, &kKinectAvatarComponent};
const ClassStep kKinectImageComponentStep = {{&kPropertyKinectImage}, &kKinectImageComponent};
const ClassStep kKinectSkeletonComponentStep = {{&kPropertyKinectSkeleton}, &kKinectSkeletonComponent};
// PropertyKinectSkeleton is missing from the list because kKinectSkeletonComponentStep defines it.
// GestureComponent thus depends on that step although the two classes are siblings.
const ClassStep kGestureComponentStep = {{&kPropertyGBD, &kPropertyGesture}, &kGestureComponent};
// Here the empty list does match the class, which has no members of its own; the step simply
// defines MotionDeviceComponent.
const ClassStep kMotionDeviceComponentStep = {{}, &kMotionDeviceComponent};
const ClassStep kNeuronComponentStep = {{&kPropertyNeuron}, &kNeuronComponent};
const ClassStep kTaskYardComponentStep = {{}, &kTaskYardComponent};
const ClassStep kEGuiWidgetStep = {{&kPropertyEGuiWidget}, &kEGuiWidget};
const ClassStep kEGuiLabelStep = {{&kPropertyEGuiLabel}, &kEGuiLabel};
const ClassStep kEGuiTextureStep = {{&kPropertyEGuiTexture}, &kEGuiTexture};
const ClassStep kEGuiProgressBarStep = {{&kEGuiProgressBarPropertyUI}, &kEGuiProgressBar};
// Follows kEGuiProgressBarStep for the base class. PropertyEGuiSlider is still a separate Python
// class with its own definition, even though its accessor text comes from the progress bar's
// group.
const ClassStep kEGuiSliderStep = {{&kPropertyEGuiSlider}, &kEGuiSlider};
const ClassStep kEGuiButtonStep = {{&kEGuiButtonPropertyUI}, &kEGuiButton};
const ClassStep kColorFilterStep = {{&kPropertyColorFilter}, &kColorFilter};
const ClassStep kBlurStep = {{&kPropertyBlur}, &kBlur};
const ClassStep kBloomStep = {{&kPropertyBloom}, &kBloom};
const ClassStep kAntiAliasingStep = {{&kPropertyAntiAliasing}, &kAntiAliasing};

}  // namespace EngineClassTable
}  // namespace Script
}  // namespace Tovra
