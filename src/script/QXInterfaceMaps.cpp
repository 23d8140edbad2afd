// The interface maps: each stores its class's engine functions into the library's variables of the
// same names, in the order of the class's declaration list.
#include "script/QXInterface.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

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

void MapNothing() {}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
