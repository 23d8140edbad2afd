/*
 * Builds the method tables from which the script-side class texts of the engine components take
 * their forwarding methods. The declaration lists are read twice: once together inside the unnamed
 * namespace under the row forms, then one at a time under the method forms, each inside the
 * initialiser of its class's array. The QX_PYTHON_IN_ macros are the filter for that second
 * reading: they stand empty, and a single one is opened while its class's list is read. Two short
 * hand-written tables at the end add the methods that rows cannot express. EngineClassTable picks
 * the arrays up by address.
 */
#include "script/EngineClassMethods.h"

#include "script/QXApiPythonColumns.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace EngineClassMethods {

namespace {
using namespace PyRows;

#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListCube.inc"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListFbxNodeBase.inc"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListSound.inc"
#include "script/QXApiListListener.inc"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListEnd.h"
}  // namespace

// Each class takes the rows of its own module; a list's rows of other modules are left out.
#define QX_PYTHON_IN_TransformGroup(...)
// The starting state is that a row of any of these modules expands to nothing. A module that turns
// up in a list needs a definition here before the first table is built, because an unknown
// QX_PYTHON_IN_ name would not be removed by the preprocessor and would end up as text inside an
// array initialiser.
#define QX_PYTHON_IN_RigidMesh(...)
#define QX_PYTHON_IN_Cube(...)
#define QX_PYTHON_IN_Sphere(...)
#define QX_PYTHON_IN_Animation(...)
#define QX_PYTHON_IN_Camera(...)
#define QX_PYTHON_IN_Fbx(...)
#define QX_PYTHON_IN_FbxNodeBase(...)
#define QX_PYTHON_IN_FbxNodeMesh(...)
#define QX_PYTHON_IN_ScriptComponent(...)
#define QX_PYTHON_IN_World(...)
#define QX_PYTHON_IN_Sound(...)
#define QX_PYTHON_IN_Listener(...)
#define QX_PYTHON_IN_TaskYardComponent(...)
#define QX_PYTHON_IN_ColorFilter(...)
#define QX_PYTHON_IN_Blur(...)
#define QX_PYTHON_IN_Bloom(...)
#define QX_PYTHON_IN_AntiAliasing(...)
// From here on, the modules are never opened in this file. They are defined so that their rows
// drop out when a class's list holds them, and they are undefined again with the rest after the
// last table.
#define QX_PYTHON_IN_ComponentBase(...)
#define QX_PYTHON_IN_ComponentArchivable(...)
#define QX_PYTHON_IN_Container(...)
#define QX_PYTHON_IN_Component(...)
#define QX_PYTHON_IN_ContainerComponent(...)
#define QX_PYTHON_IN_Light(...)
#define QX_PYTHON_IN_DeviceInput(...)

#undef QX_PYTHON_IN_TransformGroup
// Opens the filter for one module by letting its rows through unchanged. The #undef before it is
// required, since a macro may not be redefined with a different body while it is still defined.
#define QX_PYTHON_IN_TransformGroup(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// A namespace-level const has internal linkage by default; the extern declaration in the header is
// what makes this array visible to the class table. A new array therefore needs its extern line
// there too. The trailing empty entry has a null module and marks the end, so it must stay last,
// after the included rows.
const PyRows::ClassMethod kTransformGroup[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_TransformGroup
// Closes the filter again. Left open, it would let TransformGroup rows found in a later list slip
// into that other class's table.
#define QX_PYTHON_IN_TransformGroup(...)

#undef QX_PYTHON_IN_RigidMesh
#define QX_PYTHON_IN_RigidMesh(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kRigidMesh[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_RigidMesh
#define QX_PYTHON_IN_RigidMesh(...)

#undef QX_PYTHON_IN_Cube
#define QX_PYTHON_IN_Cube(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// Holds the rows of the Cube module alone. The class table gives Cube the base RigidMesh, so the
// methods from kRigidMesh reach a Cube by inheritance and need no copy here.
const PyRows::ClassMethod kCube[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListCube.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Cube
#define QX_PYTHON_IN_Cube(...)

#undef QX_PYTHON_IN_Sphere
#define QX_PYTHON_IN_Sphere(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// One list is read per table, so a Sphere row written in another class's list would not arrive
// here; it has to stand in the Sphere list.
const PyRows::ClassMethod kSphere[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Sphere
#define QX_PYTHON_IN_Sphere(...)

#undef QX_PYTHON_IN_Animation
#define QX_PYTHON_IN_Animation(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kAnimation[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Animation
#define QX_PYTHON_IN_Animation(...)

#undef QX_PYTHON_IN_Camera
#define QX_PYTHON_IN_Camera(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// The generated part of the camera's methods. GetPickedObject is stated by hand in kCameraOwn
// below, and the class table hands both arrays to the Camera entry.
const PyRows::ClassMethod kCamera[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Camera
#define QX_PYTHON_IN_Camera(...)

#undef QX_PYTHON_IN_Fbx
#define QX_PYTHON_IN_Fbx(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kFbx[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Fbx
#define QX_PYTHON_IN_Fbx(...)

#undef QX_PYTHON_IN_FbxNodeBase
#define QX_PYTHON_IN_FbxNodeBase(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// Opening Fbx does not open FbxNodeBase or FbxNodeMesh: the three are separate macros, and each of
// the three tables is filled under its own.
const PyRows::ClassMethod kFbxNodeBase[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeBase.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_FbxNodeBase
#define QX_PYTHON_IN_FbxNodeBase(...)

#undef QX_PYTHON_IN_FbxNodeMesh
#define QX_PYTHON_IN_FbxNodeMesh(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kFbxNodeMesh[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_FbxNodeMesh
#define QX_PYTHON_IN_FbxNodeMesh(...)

#undef QX_PYTHON_IN_ScriptComponent
#define QX_PYTHON_IN_ScriptComponent(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kScriptComponent[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_ScriptComponent
#define QX_PYTHON_IN_ScriptComponent(...)

#undef QX_PYTHON_IN_World
#define QX_PYTHON_IN_World(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kWorld[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_World
#define QX_PYTHON_IN_World(...)

#undef QX_PYTHON_IN_Sound
#define QX_PYTHON_IN_Sound(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kSound[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListSound.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Sound
#define QX_PYTHON_IN_Sound(...)

#undef QX_PYTHON_IN_Listener
#define QX_PYTHON_IN_Listener(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kListener[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListListener.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Listener
#define QX_PYTHON_IN_Listener(...)

#undef QX_PYTHON_IN_TaskYardComponent
#define QX_PYTHON_IN_TaskYardComponent(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
// TaskYardComponent has no property members in the class table, so these rows are what its class
// text adds to the inherited methods.
const PyRows::ClassMethod kTaskYardComponent[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_TaskYardComponent
#define QX_PYTHON_IN_TaskYardComponent(...)

#undef QX_PYTHON_IN_ColorFilter
#define QX_PYTHON_IN_ColorFilter(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kColorFilter[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_ColorFilter
#define QX_PYTHON_IN_ColorFilter(...)

#undef QX_PYTHON_IN_Blur
#define QX_PYTHON_IN_Blur(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kBlur[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Blur
#define QX_PYTHON_IN_Blur(...)

#undef QX_PYTHON_IN_Bloom
#define QX_PYTHON_IN_Bloom(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kBloom[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_Bloom
#define QX_PYTHON_IN_Bloom(...)

#undef QX_PYTHON_IN_AntiAliasing
#define QX_PYTHON_IN_AntiAliasing(...) __VA_ARGS__
#include "script/QXApiPythonMethodForms.h"
const PyRows::ClassMethod kAntiAliasing[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListEnd.h"
    {},
};
#undef QX_PYTHON_IN_AntiAliasing
// Puts the last module back to empty, which keeps this block the same shape as the others, so that
// a further class can be appended after it. The #undef run that follows then ends the use of the
// filter names in this file.
#define QX_PYTHON_IN_AntiAliasing(...)

#undef QX_PYTHON_IN_Animation
#undef QX_PYTHON_IN_AntiAliasing
#undef QX_PYTHON_IN_Bloom
#undef QX_PYTHON_IN_Blur
#undef QX_PYTHON_IN_Camera
#undef QX_PYTHON_IN_ColorFilter
#undef QX_PYTHON_IN_Component
#undef QX_PYTHON_IN_ComponentArchivable
#undef QX_PYTHON_IN_ComponentBase
#undef QX_PYTHON_IN_Container
#undef QX_PYTHON_IN_ContainerComponent
#undef QX_PYTHON_IN_Cube
#undef QX_PYTHON_IN_DeviceInput
#undef QX_PYTHON_IN_Fbx
#undef QX_PYTHON_IN_FbxNodeBase
#undef QX_PYTHON_IN_FbxNodeMesh
#undef QX_PYTHON_IN_Light
#undef QX_PYTHON_IN_Listener
#undef QX_PYTHON_IN_RigidMesh
#undef QX_PYTHON_IN_ScriptComponent
#undef QX_PYTHON_IN_Sound
#undef QX_PYTHON_IN_Sphere
#undef QX_PYTHON_IN_TaskYardComponent
#undef QX_PYTHON_IN_TransformGroup
#undef QX_PYTHON_IN_World

// Classes whose engine class has no declaration list: no rows.
const PyRows::ClassMethod kVRDeviceComponent[] = {{}};
// The one value-initialised entry is first and last at once: a reader that stops at the null
// module finds no methods. The array still has an address, so the class table can fill the same
// field for these classes as for those with rows.
const PyRows::ClassMethod kKinectAvatarComponent[] = {{}};
const PyRows::ClassMethod kKinectImageComponent[] = {{}};
const PyRows::ClassMethod kKinectSkeletonComponent[] = {{}};
const PyRows::ClassMethod kGestureComponent[] = {{}};
const PyRows::ClassMethod kMotionDeviceComponent[] = {{}};
const PyRows::ClassMethod kNeuronComponent[] = {{}};
// For the EGui classes, what the class text offers beyond its base therefore comes from the
// property members named in the class table.
const PyRows::ClassMethod kEGuiWidget[] = {{}};
const PyRows::ClassMethod kEGuiLabel[] = {{}};
const PyRows::ClassMethod kEGuiTexture[] = {{}};
const PyRows::ClassMethod kEGuiProgressBar[] = {{}};
const PyRows::ClassMethod kEGuiSlider[] = {{}};
const PyRows::ClassMethod kEGuiButton[] = {{}};

// Where the rows cannot say it: TransformGroup.OnWork forwards to the container component's
// module; the camera's GetPickedObject has named parameters, None for the scene root and int()
// coordinates.
const EngineClassTexts::OwnMethod kTransformGroupOwn[] = {
    {"EngineContainerComponent", "OnWork", PyRows::ClassForm::Return, "a", nullptr},
    {},
};
// The five letters go with the five names by position: o with obj, n with x and with y, a with
// usePolygon and with getFbxParent. A parameter added or removed must change both texts together.
const EngineClassTexts::OwnMethod kCameraOwn[] = {
    {"EngineCamera", "GetPickedObject", PyRows::ClassForm::Return, "onnaa",
     "obj,x,y,usePolygon,getFbxParent"},
    {},
};

}  // namespace EngineClassMethods
}  // namespace Script
}  // namespace Tovra
