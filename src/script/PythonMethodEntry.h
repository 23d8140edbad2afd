#pragma once
// A module method table entry made from its function: a function over an argument tuple is called
// with METH_VARARGS, one over the argument array with METH_FASTCALL (no tuple is built per call).
// Include where Python.h is.
namespace Tovra {
namespace Script {
namespace PyRows {

using TupleFunction = PyObject* (*)(PyObject*, PyObject*);
using ArrayFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t);

inline PyMethodDef MethodEntry(const char* name, TupleFunction function) {
    return PyMethodDef{name, function, METH_VARARGS, "unexplained"};
}

inline PyMethodDef MethodEntry(const char* name, ArrayFunction function) {
    // The table's pointer type is the tuple form; the flag tells Python the real one.
    return PyMethodDef{name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function)),
                       METH_FASTCALL, "unexplained"};
}

}  // namespace PyRows
}  // namespace Script
}  // namespace Tovra
