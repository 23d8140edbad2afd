/* The list entry form that describes each Python row for its Shape template: the text that its
 * error line names, and Call, which calls the row's C function (overloads resolve at the call; a
 * Python-only row without one gives nullptr, and its Shape never calls it). Include at namespace
 * scope, followed by QXApiListBegin.h, a list and QXApiListEnd.h (no include guard). */
#define QX_PYTHON(Class, Name, Shape, ...)                                                \
    struct QXPythonRow_##Class##_##Name {                                                 \
        static constexpr const char* kFunctionName = "PythonExtend_" #Class "_" #Name;    \
        template <class... Arguments>                                                     \
        static auto Call(Arguments... arguments) -> decltype(__VA_ARGS__(arguments...)) { \
            return __VA_ARGS__(arguments...);                                             \
        }                                                                                 \
    };
