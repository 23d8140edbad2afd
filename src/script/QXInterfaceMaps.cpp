// The interface maps: each stores its class's engine functions into the library's variables of the
// same names, in the order of the class's declaration list.
#include "script/QXInterface.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

// Fills the library's function variables class by class, with the entries kept in list files
// instead of in the code. Each function pulls in four files inside its braces: the macro forms,
// the list opening, the class's own list and the list end. The forms must come before the list,
// since they decide what an entry expands to at that point. Because the text lands in a function
// body, a list may hold only what is valid there. The functions take no arguments and return
// nothing, so a caller gets no result to test.
void MapComponentArchivable() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentArchivable.inc"
#include "script/QXApiListEnd.h"
}

void MapComponentBase() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentBase.inc"
#include "script/QXApiListEnd.h"
}

// The body holds no entries of its own; an entry added to the class's list arrives here on the
// next build without an edit to this function.
void MapContainer() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainer.inc"
#include "script/QXApiListEnd.h"
}

void MapContainerComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainerComponent.inc"
#include "script/QXApiListEnd.h"
}

// The name after Map is also the name of the list file. When copying a function for a new class,
// change both: with the old list left in place it would map the wrong class and could still
// compile.
void MapTransformGroup() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"
}

void MapScriptComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapTaskYardComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapAnimation() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"
}

// Fbx and FbxNodeMesh have a list each, and neither function includes the other's, so both must be
// run for both sets of variables to be filled.
void MapFbx() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"
}

void MapFbxNodeMesh() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"
}

// Macros do not end at a function's closing brace. Whatever the end header leaves defined is still
// there for the next function, which is why the end header must stay last.
void MapGestureComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListGestureComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapKinectImageComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListKinectImageComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapKinectSkeletonComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListKinectSkeletonComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapNeuronComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListNeuronComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapKinectAvatarComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListKinectAvatarComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapFDMComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFDMComponent.inc"
#include "script/QXApiListEnd.h"
}

void MapVRDeviceComponent() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListVRDeviceComponent.inc"
#include "script/QXApiListEnd.h"
}

// Names declared by an included list are local to this function, so neighbouring functions can use
// the same ones without a clash.
void MapCamera() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListEnd.h"
}

void MapWorld() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListEnd.h"
}

void MapSound() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListSound.inc"
#include "script/QXApiListEnd.h"
}

void MapListener() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListListener.inc"
#include "script/QXApiListEnd.h"
}

void MapColorFilter() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListEnd.h"
}

void MapAntiAliasing() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListEnd.h"
}

void MapBloom() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListEnd.h"
}

void MapBlur() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListEnd.h"
}

// RigidMesh, Cube and Sphere are mapped apart, each from its own list; nothing in this body brings
// in the entries of the other two.
void MapRigidMesh() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListRigidMesh.inc"
#include "script/QXApiListEnd.h"
}

void MapCube() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListCube.inc"
#include "script/QXApiListEnd.h"
}

void MapSphere() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListSphere.inc"
#include "script/QXApiListEnd.h"
}

void MapLight() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListLight.inc"
#include "script/QXApiListEnd.h"
}

// The widget entries are not pulled in here or in the texture, label and button functions; they
// come through MapEGuiWidget.
void MapEGuiProgressBar() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiProgressBar.inc"
#include "script/QXApiListEnd.h"
}

void MapEGuiTexture() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiTexture.inc"
#include "script/QXApiListEnd.h"
}

void MapEGuiLabel() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiLabel.inc"
#include "script/QXApiListEnd.h"
}

void MapEGuiWidget() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiWidget.inc"
#include "script/QXApiListEnd.h"
}

void MapEFxParticleSystem() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEFxParticleSystem.inc"
#include "script/QXApiListEnd.h"
}

// Its place after the particle system has no effect, as a function's position in the file does not
// decide when it runs.
void MapEGuiButton() {
#include "script/QXApiMapForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiButton.inc"
#include "script/QXApiListEnd.h"
}

// Stores nothing. It has the same signature as the other maps, so it can be used wherever a map
// function is expected but there is nothing to fill.
void MapNothing() {}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
