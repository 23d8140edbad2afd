#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "MainModuleCount.h"
#include "script/PythonGlue.h"

namespace AppTest {

long MainModuleCount(const char* name) {
    PyObject* value = PyObject_GetAttrString(Tovra::Script::PythonGlue::MainModule(), name);
    const long count = value ? PyLong_AsLong(value) : -1;
    Py_XDECREF(value);
    // A missing global leaves an error set that the next script call would trip on.
    PyErr_Clear();
    return count;
}

}  // namespace AppTest
