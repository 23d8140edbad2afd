/* The list entry form that makes a Python module's method table, in list order. A list may hold
 * rows of several modules: the includer defines QX_PYTHON_IN_<Class>(...) as its arguments for the
 * table's class and as nothing for the others. Needs the row types of QXApiPythonRowForms.h and
 * PythonMethodEntry.h (a shape over the argument array is a METH_FASTCALL entry); follow
 * with QXApiListBegin.h, a list and QXApiListEnd.h (no include guard). */
#define QX_PYTHON(Class, Name, Shape, ...) \
    QX_PYTHON_IN_##Class(::Tovra::Script::PyRows::MethodEntry(#Name, &Shape<QXPythonRow_##Class##_##Name>), )
