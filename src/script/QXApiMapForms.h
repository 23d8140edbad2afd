/* The list entry forms that make an interface map: each name stored into the library's variable
 * of that name, checked against its boundary type, getter before setter. Follow with
 * QXApiListBegin.h, a list and QXApiListEnd.h (no include guard). */
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...) \
    QX_INTERFACE_MAP_VAR(ENG_CAPI_##Class##Group##_Get##Property##_Fn,      \
                         ENG_CAPI_##Class##Group##_Get##Property);          \
    QX_INTERFACE_MAP_VAR(ENG_CAPI_##Class##Group##_Set##Property##_Fn,      \
                         ENG_CAPI_##Class##Group##_Set##Property);
#define QX_METHOD(Class, Method, Result, Failure, Params, ...) \
    QX_INTERFACE_MAP_VAR(ENG_CAPI_##Class##_##Method##_Fn, ENG_CAPI_##Class##_##Method);
#define QX_FUNCTION(Class, Method, Result, Params, ...) \
    QX_INTERFACE_MAP_VAR(ENG_CAPI_##Class##_##Method##_Fn, ENG_CAPI_##Class##_##Method);
