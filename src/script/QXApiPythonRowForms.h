/* The list entry form that describes each Python row for its Shape template: the text that its
 * error line names, the module and Python names, Call, which calls the row's C function (overloads
 * resolve at the call; a Python-only row without one gives nullptr, and its Shape never calls it),
 * and the row's Python columns as traits (QXApiPythonColumns.h; none when the row gives none).
 * Include at namespace scope, with QXApiPythonColumns.h included at file scope and its kinds
 * visible (using namespace PyRows), followed by QXApiListBegin.h, a list and QXApiListEnd.h (no
 * include guard). */
#define QX_PYTHON(Class, Name, Shape, Function, ...)                                      \
    struct QXPythonRow_##Class##_##Name : ::Tovra::Script::PyRows::Columns<__VA_ARGS__> { \
        static constexpr const char* kFunctionName = "PythonExtend_" #Class "_" #Name;    \
        static constexpr const char* kModuleName = "Engine" #Class;                       \
        static constexpr const char* kMethodName = #Name;                                 \
        template <class... Arguments>                                                     \
        static auto Call(Arguments... arguments) -> decltype(Function(arguments...)) {    \
            return Function(arguments...);                                                \
        }                                                                                 \
    };
