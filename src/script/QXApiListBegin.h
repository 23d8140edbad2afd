/* Included before a declaration list: every entry form the includer does not use expands to
 * nothing. The forms:
 *   QX_CLASS(Class, engine type)                 the C++ class an entry's Class names
 *   QX_GROUP(Class, Group, Short, Shape, Count, folder, namespace, group type)
 *                                                a property group: its interface generator
 *   QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, value pointer)
 *                                                the getter and setter of one property; the pointer
 *                                                is an expression of `component` (the class) and
 *                                                `slot` (the 0-based group index) and, for the
 *                                                LookupElement shape, `element` (0-based, checked
 *                                                against Count once the group was found)
 *   QX_METHOD(Class, Method, Result, failure result, (parameters), body)
 *                                                a component method: find, downcast, body; a command
 *                                                or a question about the component's state, it
 *                                                meets a component the running script call added
 *                                                set up, so that the set-up cannot undo it
 *   QX_VALUE_METHOD(the same columns)            a method that gives or reads a value (by name, or a
 *                                                transform's own): it leaves such a component
 *                                                waiting, so that its values land before the
 *                                                set-up, as a loaded component's come before its
 *                                                post-load step
 *   QX_QUESTION_METHOD(the same columns)         a question about the component's class or place
 *                                                that needs nothing of the set-up and runs none
 *   QX_FUNCTION(Class, Method, Result, (parameters), body)
 *                                                a function of no component
 *   QX_PYTHON(Class, Name, Shape, C function[, class form, result, arguments...])
 *                                                a row of the method table of the Python module
 *                                                "Engine" + Class, in list order: the Python name,
 *                                                the extension function that Shape (a template over
 *                                                the row, in the module's source) makes around the
 *                                                C function, METH_VARARGS (METH_FASTCALL for a
 *                                                shape over the argument array) and "unexplained". A row
 *                                                stands beside the entry it calls, or where its
 *                                                module's table order puts it; a Python-only one
 *                                                names the engine function it calls, or nullptr.
 *                                                The optional columns (QXApiPythonColumns.h) drive
 *                                                the generic shape PyConvert and the class text.
 * An includer that does not tell the three method forms apart defines QX_METHOD alone.
 * No include guard: included once per list expansion. */
#ifndef QX_CLASS
#define QX_CLASS(Class, ...)
#endif
#ifndef QX_GROUP
#define QX_GROUP(Class, Group, Short, Shape, Count, Folder, NameSpace, ...)
#endif
#ifndef QX_ACCESSOR
#define QX_ACCESSOR(Class, Group, Short, Shape, Count, Property, Kind, ...)
#endif
#ifndef QX_METHOD
#define QX_METHOD(Class, Method, Result, Failure, Params, ...)
#endif
#ifndef QX_VALUE_METHOD
#define QX_VALUE_METHOD(...) QX_METHOD(__VA_ARGS__)
#endif
#ifndef QX_QUESTION_METHOD
#define QX_QUESTION_METHOD(...) QX_METHOD(__VA_ARGS__)
#endif
#ifndef QX_FUNCTION
#define QX_FUNCTION(Class, Method, Result, Params, ...)
#endif
#ifndef QX_PYTHON
#define QX_PYTHON(Class, Name, Shape, ...)
#endif
