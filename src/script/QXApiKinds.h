/* The pieces the declaration lists (QXApiList*.inc) build their signatures from: the id halves,
 * the extra index of an array or looked-up group, and per value kind the getter's result and the
 * setter's arguments. Plain C, like the boundary header that uses them. */
#ifndef VL_SCRIPT_QX_API_KINDS_H
#define VL_SCRIPT_QX_API_KINDS_H

#define QX_ID uint32_t idLow, uint32_t idHigh

/* Group shapes: one group, N groups side by side (1-based index), a group found by a lookup, and
 * an array property of a looked-up group (the group index, then a 1-based element index). */
#define QX_INDEX_Single
#define QX_INDEX_Array , int32_t index
#define QX_INDEX_Lookup , int32_t groupIndex
#define QX_INDEX_LookupElement , int32_t groupIndex, int32_t element
#define QX_INDEX_ARG_Single , 1
#define QX_INDEX_ARG_Array , index
#define QX_INDEX_ARG_Lookup , groupIndex
#define QX_INDEX_ARG_LookupElement , groupIndex, element
/* The generator's group kind, and the one the library side is given. */
#define QX_GROUP_KIND_Single 0
#define QX_GROUP_KIND_Array 1
#define QX_GROUP_KIND_Lookup 2
#define QX_LIBRARY_KIND_Single 0
#define QX_LIBRARY_KIND_Array 1
#define QX_LIBRARY_KIND_Lookup 1
/* The highest index checked; 0 checks none. */
#define QX_COUNT_Single(n) 0
#define QX_COUNT_Array(n) n
#define QX_COUNT_Lookup(n) 0
#define QX_COUNT_LookupElement(n) 0
/* The highest element checked, after the group was found; 0: no element. */
#define QX_ELEMENTS_Single(n) 0
#define QX_ELEMENTS_Array(n) 0
#define QX_ELEMENTS_Lookup(n) 0
#define QX_ELEMENTS_LookupElement(n) n

#define QX_GET_Int int32_t
#define QX_GET_Bool int32_t
#define QX_GET_Float float
#define QX_GET_Vector2 QXVector2
#define QX_GET_Vector3 QXVector3
#define QX_GET_Vector4 QXVector4
#define QX_GET_Quaternion QXQuaternion
#define QX_GET_Color QXColor
#define QX_GET_WideText const char16_t*
#define QX_GET_Text const char16_t*

#define QX_SET_Int int32_t value
#define QX_SET_Bool int32_t value
#define QX_SET_Float float value
#define QX_SET_Vector2 float x, float y
#define QX_SET_Vector3 float x, float y, float z
#define QX_SET_Vector4 float x, float y, float z, float w
#define QX_SET_Quaternion float x, float y, float z, float w
#define QX_SET_Color float r, float g, float b, float a
#define QX_SET_WideText const char16_t* value
#define QX_SET_Text const char16_t* value

/* The setter's arguments as the one value the engine stores (C++ only). */
#define QX_SET_VALUE_Int value
#define QX_SET_VALUE_Bool value
#define QX_SET_VALUE_Float value
#define QX_SET_VALUE_Vector2 \
    QXVector2 {              \
        x, y                 \
    }
#define QX_SET_VALUE_Vector3 \
    QXVector3 {              \
        x, y, z              \
    }
#define QX_SET_VALUE_Vector4 \
    QXVector4 {              \
        x, y, z, w           \
    }
#define QX_SET_VALUE_Quaternion \
    QXQuaternion {              \
        x, y, z, w              \
    }
#define QX_SET_VALUE_Color \
    QXColor {              \
        r, g, b, a         \
    }
#define QX_SET_VALUE_WideText value
#define QX_SET_VALUE_Text value

#endif
