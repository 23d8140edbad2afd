#pragma once
// A str argument of an extension function as the engine's texts: UTF-16 for the C API, UTF-8 for
// the comma texts. Both refuse a str holding a NUL, as the terminated text would lose what follows,
// with the parser's own ValueError.
#include <string>

struct _object;
typedef struct _object PyObject;

namespace Tovra {
namespace Script {
namespace PythonText {

// False with the Python error set when the str has no UTF-8 form or holds a NUL.
bool ToWide(PyObject* text, std::u16string& out);
// Null with the Python error set, as for ToWide; borrowed from the str otherwise.
const char* ToUtf8(PyObject* text);

}  // namespace PythonText
}  // namespace Script
}  // namespace Tovra
