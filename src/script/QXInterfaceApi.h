/* The boundary between the engine and the project's compiled script library, shared by both sides.
 * The library exports the Qm2Qx_ entry points and one writable pointer variable per engine function
 * it calls (named like the function, each of the _Fn type below); binding stores the engine's
 * functions into those variables. Ids cross as two 32-bit halves, low half first; texts into the
 * engine are UTF-16; records cross by value in the platform's own calling convention.
 * Engine texts out are UTF-16 too; components a method returns cross as their unsigned 64-bit id.
 * The function types come from the declaration lists; the engine's declarations of the same names
 * follow unless QX_SCRIPT_LIBRARY is defined, as the library defines it to declare its variables. */
#ifndef VL_SCRIPT_QX_INTERFACE_API_H
#define VL_SCRIPT_QX_INTERFACE_API_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QXVector2 {
    float x, y;
} QXVector2;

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

typedef struct QXColor {
    float r, g, b, a;
} QXColor;

/* The engine's box, field by field; hasMatrix is a bool in one 32-bit slot. */
typedef struct QXBoundingBox {
    QXVector3 min;
    QXVector3 max;
    int32_t hasMatrix;
    QXMatrix matrix;
    QXMatrix inverse;
} QXBoundingBox;

/* Screen pixels. */
typedef struct QXMousePosition {
    int32_t x, y;
} QXMousePosition;

#ifdef __cplusplus
#define QX_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define QX_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
QX_STATIC_ASSERT(sizeof(QXVector2) == 8, "Vector2 is two floats");
QX_STATIC_ASSERT(sizeof(QXVector3) == 12, "Vector3 is three floats");
QX_STATIC_ASSERT(sizeof(QXVector4) == 16, "Vector4 is four floats");
QX_STATIC_ASSERT(sizeof(QXQuaternion) == 16, "Quaternion is four floats");
QX_STATIC_ASSERT(sizeof(QXColor) == 16, "Color is four floats");
QX_STATIC_ASSERT(sizeof(QXMatrix) == 64, "Matrix is sixteen floats");
QX_STATIC_ASSERT(sizeof(QXBoundingBox) == 156, "the box record has no padding");
QX_STATIC_ASSERT(sizeof(QXMousePosition) == 8, "the mouse position is two ints");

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

/* The engine functions, one declaration list per class (QXApiList*.inc): each name gets its
 * ENG_CAPI_..._Fn type here. */
#include "script/QXApiKinds.h"
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...)                     \
    typedef QX_GET_##Kind ENG_CAPI_##Class##Group##_Get##Property##_Fn(QX_ID QX_INDEX_##Shape); \
    typedef void ENG_CAPI_##Class##Group##_Set##Property##_Fn(QX_ID QX_INDEX_##Shape, QX_SET_##Kind);
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    typedef Result ENG_CAPI_##Class##_##Method##_Fn Params;
#define QX_FUNCTION(Class, Method, Result, Params, ...) \
    typedef Result ENG_CAPI_##Class##_##Method##_Fn Params;
#include "script/QXApiLists.inc"

#ifdef __cplusplus
}
#endif

/* The engine's own declarations of the same names; the script library declares variables instead. */
#if defined(__cplusplus) && !defined(QX_SCRIPT_LIBRARY)
extern "C" {
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...)               \
    ENG_CAPI_##Class##Group##_Get##Property##_Fn ENG_CAPI_##Class##Group##_Get##Property; \
    ENG_CAPI_##Class##Group##_Set##Property##_Fn ENG_CAPI_##Class##Group##_Set##Property;
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    ENG_CAPI_##Class##_##Method##_Fn ENG_CAPI_##Class##_##Method;
#define QX_FUNCTION(Class, Method, Result, Params, ...) \
    ENG_CAPI_##Class##_##Method##_Fn ENG_CAPI_##Class##_##Method;
#include "script/QXApiLists.inc"
}
#endif

#endif
