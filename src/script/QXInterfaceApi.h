/* The boundary between the engine and the project's compiled script library, shared by both sides.
 * The library exports the Qm2Qx_ entry points and one writable pointer variable per engine function
 * it calls (named like the function, each of the _Fn type below); binding stores the engine's
 * functions into those variables. Ids cross as two 32-bit halves, low half first; texts into the
 * engine are UTF-16; records cross by value in the platform's own calling convention.
 * This header holds only types: the engine declares its functions with them (CoreLibraryApi.h,
 * ContainerApi.h), the library its variables of the same names. */
#ifndef VL_SCRIPT_QX_INTERFACE_API_H
#define VL_SCRIPT_QX_INTERFACE_API_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QXVector3 {
    float x, y, z;
} QXVector3;

typedef struct QXVector4 {
    float x, y, z, w;
} QXVector4;

typedef struct QXQuaternion {
    float x, y, z, w;
} QXQuaternion;

/* Row-major, translation in the fourth row. */
typedef struct QXMatrix {
    float m[16];
} QXMatrix;

/* Entry points of the library. */
typedef int32_t Qm2Qx_MirrowBegin_Fn(void); /* 0 refuses the load */
typedef void Qm2Qx_MirrowEnd_Fn(void);
typedef void* Qm2Qx_ActorCreate_Fn(const char* className, int32_t zero);
typedef void Qm2Qx_ActorDelete_Fn(void* object);
typedef void Qm2Qx_ActorMethod_Fn(void* object); /* Update, OnEnable, OnDisable, OnDestroy */
typedef void Qm2Qx_ActorMethodOnCreate_Fn(void* object, uint32_t ownerLow, uint32_t ownerHigh);
typedef void Qm2Qx_ActorMethodOnMessage_Fn(void* object, const char16_t* name, int32_t value, float a0,
                                           float a1, float a2, float a3, float b0, float b1, float b2,
                                           float b3);
typedef void Qm2Qx_ActorFieldRead_Fn(void* object);
/* reference is 1 for links and "String" texts, 0 for plain values */
typedef void Qm2Qx_ActorFieldWrite_Fn(void* object, const char* fieldName, const void* data, int32_t size,
                                      int32_t reference);
typedef const char* Qm2Qx_GetClassName_Fn(void* object);
typedef int32_t Qm2Qx_GetFieldNum_Fn(void* object);
/* type texts: an array of n elements is the element type followed by [n] */
typedef const char* Qm2Qx_GetFieldText_Fn(void* object, int32_t index); /* name, type, accessor */

/* ComponentArchivable, its "Instance" group. Switches read 0 or 1; a set stores value != 0. */
typedef int32_t ENG_CAPI_InstanceGetInt_Fn(uint32_t idLow, uint32_t idHigh);
typedef void ENG_CAPI_InstanceSetInt_Fn(uint32_t idLow, uint32_t idHigh, int32_t value);
typedef const char16_t* ENG_CAPI_InstanceGetText_Fn(uint32_t idLow, uint32_t idHigh);
typedef void ENG_CAPI_InstanceSetText_Fn(uint32_t idLow, uint32_t idHigh, const char16_t* value);

/* ComponentBase. Property access by name answers the first matching group's value; a set answers
 * the number of groups that hold the name. */
typedef int32_t ENG_CAPI_ComponentBase_KindOf_Fn(uint32_t idLow, uint32_t idHigh, const char16_t* className);
typedef const char16_t* ENG_CAPI_ComponentBase_LeafClassName_Fn(uint32_t idLow, uint32_t idHigh);
typedef QXVector3 ENG_CAPI_ComponentBase_GetPropertyVector3_Fn(uint32_t idLow, uint32_t idHigh,
                                                               const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyVector3_Fn(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name, QXVector3 value);
typedef QXVector4 ENG_CAPI_ComponentBase_GetPropertyVector4_Fn(uint32_t idLow, uint32_t idHigh,
                                                               const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyVector4_Fn(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name, QXVector4 value);
typedef QXQuaternion ENG_CAPI_ComponentBase_GetPropertyQuaternion_Fn(uint32_t idLow, uint32_t idHigh,
                                                                     const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyQuaternion_Fn(uint32_t idLow, uint32_t idHigh,
                                                                const char16_t* name, QXQuaternion value);
typedef QXMatrix ENG_CAPI_ComponentBase_GetPropertyMatrix_Fn(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyMatrix_Fn(uint32_t idLow, uint32_t idHigh,
                                                            const char16_t* name, QXMatrix value);
typedef int32_t ENG_CAPI_ComponentBase_GetPropertyInt_Fn(uint32_t idLow, uint32_t idHigh,
                                                         const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyInt_Fn(uint32_t idLow, uint32_t idHigh,
                                                         const char16_t* name, int32_t value);
typedef int64_t ENG_CAPI_ComponentBase_GetPropertyInt64_Fn(uint32_t idLow, uint32_t idHigh,
                                                           const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyInt64_Fn(uint32_t idLow, uint32_t idHigh,
                                                           const char16_t* name, int64_t value);
typedef float ENG_CAPI_ComponentBase_GetPropertyFloat_Fn(uint32_t idLow, uint32_t idHigh,
                                                         const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyFloat_Fn(uint32_t idLow, uint32_t idHigh,
                                                           const char16_t* name, float value);
typedef double ENG_CAPI_ComponentBase_GetPropertyDouble_Fn(uint32_t idLow, uint32_t idHigh,
                                                           const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyDouble_Fn(uint32_t idLow, uint32_t idHigh,
                                                            const char16_t* name, double value);
typedef uint8_t ENG_CAPI_ComponentBase_GetPropertyBoolean_Fn(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name);
typedef int32_t ENG_CAPI_ComponentBase_SetPropertyBoolean_Fn(uint32_t idLow, uint32_t idHigh,
                                                             const char16_t* name, uint8_t value);
typedef void ENG_CAPI_ComponentBase_ApplyAllProperty_Fn(uint32_t idLow, uint32_t idHigh);
typedef uint8_t ENG_CAPI_ComponentBase_CancelMessage_Fn(uint32_t idLow, uint32_t idHigh,
                                                        const char16_t* name);

/* Property animation: each answers the number of groups in which an animation started. */
typedef int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn(uint32_t idLow, uint32_t idHigh,
                                                                 const char16_t* name, float x, float y,
                                                                 float z, float w, float laptime,
                                                                 int32_t curveType);
typedef int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay_Fn(uint32_t idLow, uint32_t idHigh,
                                                                      const char16_t* name, float x, float y,
                                                                      float z, float w, float beginTime,
                                                                      float laptime, int32_t curveType);
typedef int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask_Fn(uint32_t idLow, uint32_t idHigh,
                                                                     const char16_t* name, float x, float y,
                                                                     float z, float w, float laptime,
                                                                     int32_t curveType, int32_t mask);
typedef int32_t ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay_Fn(uint32_t idLow, uint32_t idHigh,
                                                                          const char16_t* name, float x,
                                                                          float y, float z, float w,
                                                                          float beginTime, float laptime,
                                                                          int32_t curveType, int32_t mask);
typedef int32_t ENG_CAPI_ComponentBase_AnimatePropertyRemoveAll_Fn(uint32_t idLow, uint32_t idHigh,
                                                                   const char16_t* name);

/* Container and ContainerComponent: see ContainerApi.h. */
typedef int64_t ENG_CAPI_ContainerId_Fn(uint32_t idLow, uint32_t idHigh);
typedef int64_t ENG_CAPI_ContainerIndex_Fn(uint32_t idLow, uint32_t idHigh, int32_t index);
typedef int64_t ENG_CAPI_ContainerText_Fn(uint32_t idLow, uint32_t idHigh, const char16_t* text);
typedef int64_t ENG_CAPI_ContainerPair_Fn(uint32_t idLow, uint32_t idHigh, uint32_t otherLow,
                                          uint32_t otherHigh);
typedef int64_t ENG_CAPI_Container_FindComponentByType_Fn(uint32_t idLow, uint32_t idHigh,
                                                          const char16_t* className, int32_t n);
typedef int32_t ENG_CAPI_Container_IsValidContainer_Fn(uint32_t idLow, uint32_t idHigh);
typedef int64_t ENG_CAPI_Component_GetRootContainer_Fn(void);
typedef int32_t ENG_CAPI_ContainerComponent_OnWork_Fn(uint32_t idLow, uint32_t idHigh,
                                                      const char16_t* command);

#ifdef __cplusplus
}
#endif

#endif
