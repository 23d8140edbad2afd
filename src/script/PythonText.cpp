/*
 * Gives the contents of a Python str as UTF-16 or as a UTF-8 pointer, and reports failure as a
 * false or null result with a Python exception pending for the caller to pass on.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/PythonText.h"

#include <cstring>

#include "foundation/TextConversion.h"

namespace Tovra {
namespace Script {
namespace PythonText {

namespace {
void RefuseNul() {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
}
}  // namespace

bool ToWide(PyObject* text, std::u16string& out) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
    if (utf8 == nullptr) {
        return false;
    }
    if (!BasicType::Utf8ToWideRefusingNul(utf8, static_cast<size_t>(size), out)) {
        RefuseNul();
        return false;
    }
    return true;
}

const char* ToUtf8(PyObject* text) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
    if (utf8 == nullptr) {
        return nullptr;
    }
    // strlen stops at the first NUL, so a str of "a", NUL and "b" gives 1 against a size of 3 and
    // is refused.
    if (std::strlen(utf8) != static_cast<size_t>(size)) {
        RefuseNul();
        return nullptr;
    }
    return utf8;
}

}  // namespace PythonText
}  // namespace Script
}  // namespace Tovra
