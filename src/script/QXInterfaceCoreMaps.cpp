// The interface maps of the four core classes: each stores its engine functions into the library's
// variables of the same names, in this order.
#include "script/ContainerApi.h"
#include "script/CoreLibraryApi.h"
#include "script/QXInterface.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

// Connects the engine's functions to variables of the script library, so that script code can
// reach components and containers. Each entry pairs a function type with one name, and that name
// stands for both the engine function and the library variable. Entries that share a type must
// share a signature, so a change to one function's parameters has to be followed through every
// entry that uses its type. The four functions are flat lists without branches or calls to each
// other. They return nothing, so a caller gets no result to test.
void MapComponentArchivable() {
    // Enabled has no boolean type: it crosses as an int through the same getter type as Layer, and
    // so do Expanded, Locked, Selected and Show.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_GetEnabled);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_SetEnabled);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn,
                         ENG_CAPI_ComponentArchivablePropertyInstance_GetExpanded);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn,
                         ENG_CAPI_ComponentArchivablePropertyInstance_SetExpanded);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_GetLayer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_SetLayer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_GetLocked);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_SetLocked);
    // The name is the one text value of this class, so this pair uses the text types while the six
    // other properties use the int types.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetText_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_GetName);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetText_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_SetName);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn,
                         ENG_CAPI_ComponentArchivablePropertyInstance_GetSelected);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn,
                         ENG_CAPI_ComponentArchivablePropertyInstance_SetSelected);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceGetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_GetShow);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_InstanceSetInt_Fn, ENG_CAPI_ComponentArchivablePropertyInstance_SetShow);
}

// Plain reads and writes come as nine Get and Set pairs, each function with a type of its own. The
// animation entries between them reuse a few types, so there one changed signature reaches several
// functions.
void MapComponentBase() {
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_KindOf_Fn, ENG_CAPI_ComponentBase_KindOf);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_LeafClassName_Fn, ENG_CAPI_ComponentBase_LeafClassName);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyVector3_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyVector3);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyVector3_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyVector3);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyVector4);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyVector4);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4);
    // The Loop variant has the same type as the plain call, so no argument tells the two apart,
    // only which function is called.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4Loop);
    // The delayed call has its own type, which the quaternion delay below uses as well, so those
    // two must keep one signature.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay);
    // Mask and MaskLoop share this type, while MaskDelay has another, the same split as for the
    // calls without a mask.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskLoop);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay);
    // Quaternion animation borrows the Vector4 types, so the plain type serves four functions:
    // Vector4, Vector4Loop, Quaternion and QuaternionLoop. There are no mask entries for
    // quaternions in this list.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyQuaternion);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyQuaternionLoop);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyQuaternionDelay);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_AnimatePropertyRemoveAll_Fn,
                         ENG_CAPI_ComponentBase_AnimatePropertyRemoveAll);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyInt_Fn, ENG_CAPI_ComponentBase_GetPropertyInt);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyInt_Fn, ENG_CAPI_ComponentBase_SetPropertyInt);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyInt64_Fn, ENG_CAPI_ComponentBase_GetPropertyInt64);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyInt64_Fn, ENG_CAPI_ComponentBase_SetPropertyInt64);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyFloat_Fn, ENG_CAPI_ComponentBase_GetPropertyFloat);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyFloat_Fn, ENG_CAPI_ComponentBase_SetPropertyFloat);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyDouble_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyDouble);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyDouble_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyDouble);
    // Unlike the flags of MapComponentArchivable, which cross as ints, a boolean property has its
    // own getter and setter types.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyBoolean_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyBoolean);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyBoolean_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyBoolean);
    // Getting and setting a quaternion use types of their own; only animating one goes through the
    // Vector4 types.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyQuaternion_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyQuaternion);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyQuaternion_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyQuaternion);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_GetPropertyMatrix_Fn,
                         ENG_CAPI_ComponentBase_GetPropertyMatrix);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_SetPropertyMatrix_Fn,
                         ENG_CAPI_ComponentBase_SetPropertyMatrix);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_ApplyAllProperty_Fn, ENG_CAPI_ComponentBase_ApplyAllProperty);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ComponentBase_CancelMessage_Fn, ENG_CAPI_ComponentBase_CancelMessage);
}

// Most of the 17 entries fall into four shared shapes: three by index, four by id alone, five with
// a text and two with a pair. The last three types belong to one function each.
void MapContainer() {
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerIndex_Fn, ENG_CAPI_Container_GetReservedComponent);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerId_Fn, ENG_CAPI_Container_AddNewChild);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerText_Fn, ENG_CAPI_Container_FindContainer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerId_Fn, ENG_CAPI_Container_GetParentContainer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerText_Fn, ENG_CAPI_Container_AddNewComponent);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_Container_FindComponentByType_Fn, ENG_CAPI_Container_FindComponentByType);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerText_Fn, ENG_CAPI_Container_Find);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerId_Fn, ENG_CAPI_Container_GetRootContainer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerText_Fn, ENG_CAPI_Container_LoadPrefab);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerText_Fn, ENG_CAPI_Container_FindByName);
    // The count shares its type with AddNewChild and GetParentContainer, so a number and a
    // container come back through the same result type and the caller must know which it asked
    // for.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerId_Fn, ENG_CAPI_Container_GetChildrenCount);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerIndex_Fn, ENG_CAPI_Container_GetChild);
    // DeleteChild has the same type as GetChild, so only the name separates a lookup from a
    // removal.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerIndex_Fn, ENG_CAPI_Container_DeleteChild);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerPair_Fn, ENG_CAPI_Container_GetChildIndex);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerPair_Fn, ENG_CAPI_Container_CopyContainer);
    QX_INTERFACE_MAP_VAR(ENG_CAPI_Container_IsValidContainer_Fn, ENG_CAPI_Container_IsValidContainer);
    // Named after Component but stored with the container functions: MapComponentBase does not set
    // it.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_Component_GetRootContainer_Fn, ENG_CAPI_Component_GetRootContainer);
}

void MapContainerComponent() {
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerComponent_OnWork_Fn, ENG_CAPI_ContainerComponent_OnWork);
    // Uses the id type of MapContainer, so a change to that type touches both functions.
    QX_INTERFACE_MAP_VAR(ENG_CAPI_ContainerId_Fn, ENG_CAPI_ContainerComponent_GetOwnerContainer);
}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
