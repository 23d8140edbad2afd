/* The list entry form that describes a class text's forwarding methods, in list order: one
 * PyRows::ClassMethod per row with columns. As QXApiPythonTableForms.h, the includer defines
 * QX_PYTHON_IN_<Class>(...) as its arguments for the class wanted and as nothing for the others.
 * Needs the row types of QXApiPythonRowForms.h; follow with QXApiListBegin.h, a list and
 * QXApiListEnd.h (no include guard). */
#define QX_PYTHON(Class, Name, Shape, Function, ...)                                              \
    QX_PYTHON_IN_##Class({QXPythonRow_##Class##_##Name::kModuleName, #Name,                      \
                          QXPythonRow_##Class##_##Name::kClassForm,                              \
                          QXPythonRow_##Class##_##Name::kArgumentCount,                          \
                          QXPythonRow_##Class##_##Name::kVectorMask}, )
