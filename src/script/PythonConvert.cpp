/*
 * Converts engine values into Python objects. ValueToPy looks at a value's type id and either
 * writes its text as bytes or reads its raw storage and passes it to a ToPy function. The vector,
 * colour, plane and matrix functions create an instance of a cached Math3d class and fill in its
 * attributes or rows. They therefore need the class cache of the interpreter start to be filled,
 * and they print a Python error themselves before returning null.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstring>

#include "Component/TypeBase.h"
#include "foundation/String.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

// The order of the names is the order of the floats in memory; shorter vectors use only the first
// entries.
const char* const kVectorAttributes[] = {"x", "y", "z", "w"};
const char* const kColorAttributes[] = {"r", "g", "b", "a"};
const char* const kPlaneAttributes[] = {"a", "b", "c", "d"};

// Returns a new reference that the caller releases, or null with a Python error set. The interned
// name itself belongs to the name table and is not released here.
PyObject* GetNamed(PyObject* object, const char* literal) {
    PyObject* name = InternedName(literal);
    return name != nullptr ? PyObject_GetAttr(object, name) : nullptr;
}

namespace {

int SetNamed(PyObject* object, const char* literal, PyObject* value) {
    PyObject* name = InternedName(literal);
    return name != nullptr ? PyObject_SetAttr(object, name, value) : -1;
}

PyObject* NewInstance(Math3dClass which) {
    PyObject* type = CachedClass(which);
    if (type == nullptr) {
        // Sets an error of its own because a missing cache entry raises none, and the callers
        // print whatever error is pending.
        PyErr_SetString(PyExc_RuntimeError, "Math3d class missing");
        return nullptr;
    }
    return PyObject_CallNoArgs(type);
}

// Reads count floats from v, so v must hold at least that many. The result is a new reference, or
// null once the error has been printed.
PyObject* ToPyAttributes(Math3dClass which, const float* v, const char* const* names, int count) {
    PyObject* object = NewInstance(which);
    for (int i = 0; object != nullptr && i < count; ++i) {
        PyObject* number = PyFloat_FromDouble(v[i]);
        if (number == nullptr || SetNamed(object, names[i], number) != 0) {
            Py_XDECREF(number);
            Py_CLEAR(object);
            break;
        }
        // Setting the attribute took its own reference, so the one from creating the number is
        // given up here.
        Py_DECREF(number);
    }
    if (object == nullptr) {
        PyErr_Print();
    }
    return object;
}

// Fills the instance's existing "m" rows in place instead of building new lists, so the class must
// create size rows of size items each.
PyObject* ToPyRows(Math3dClass which, const float* m, int size) {
    PyObject* object = NewInstance(which);
    PyObject* rows = object != nullptr ? GetNamed(object, "m") : nullptr;
    bool ok = rows != nullptr;
    for (int i = 0; ok && i < size; ++i) {
        PyObject* row = PySequence_GetItem(rows, i);
        ok = row != nullptr;
        for (int j = 0; ok && j < size; ++j) {
            // The source is stored row by row: with size 4, row 1 and column 2 read m[6].
            PyObject* number = PyFloat_FromDouble(m[i * size + j]);
            ok = number != nullptr && PySequence_SetItem(row, j, number) == 0;
            // Runs on success and failure alike, since PySequence_SetItem does not take over the
            // reference; number may also be null here.
            Py_XDECREF(number);
        }
        Py_XDECREF(row);
    }
    Py_XDECREF(rows);
    if (!ok) {
        // A partly filled matrix is dropped, so callers get a complete object or null.
        Py_CLEAR(object);
        PyErr_Print();
    }
    return object;
}

}  // namespace

PyObject* ToPyVector2(const float* v) {
    return ToPyAttributes(Math3dClass::Vector2, v, kVectorAttributes, 2);
}
PyObject* ToPyVector3(const float* v) {
    return ToPyAttributes(Math3dClass::Vector3, v, kVectorAttributes, 3);
}
PyObject* ToPyVector4(const float* v) {
    return ToPyAttributes(Math3dClass::Vector4, v, kVectorAttributes, 4);
}
PyObject* ToPyQuaternion(const float* v) {
    return ToPyAttributes(Math3dClass::Quaternion, v, kVectorAttributes, 4);
}
PyObject* ToPyColor(const float* v) {
    return ToPyAttributes(Math3dClass::Color, v, kColorAttributes, 4);
}
PyObject* ToPyPlane(const float* v) {
    return ToPyAttributes(Math3dClass::Plane, v, kPlaneAttributes, 4);
}
PyObject* ToPyMatrix(const float* m) {
    return ToPyRows(Math3dClass::Matrix, m, 4);
}
PyObject* ToPyMatrix3(const float* m) {
    return ToPyRows(Math3dClass::Matrix3, m, 3);
}
// A null text becomes an empty Python string. The bytes must be valid UTF-8, otherwise the result
// is null with an error set.
PyObject* ToPyText(const char* text) {
    return PyUnicode_FromString(text != nullptr ? text : "");
}
PyObject* ToPyFloat(float value) {
    return PyFloat_FromDouble(value);
}
PyObject* ToPyUInt64(uint64_t value) {
    return PyLong_FromUnsignedLongLong(value);
}

std::string PyTypeName(PyObject* object) {
    if (object == nullptr) {
        return std::string();
    }
    return Py_TYPE(object)->tp_name != nullptr ? Py_TYPE(object)->tp_name : "";
}

// Must agree with the switch in ValueToPy. An id listed here without a case there would give null,
// and a case there for an id not listed here would never be reached.
bool ReadsAsBytes(const Component::TypeBase* value) {
    switch (value->GetTypeId()) {
        case 0:
        case 1:
        case 3:
        case 5:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 22:
        case 28:
            return false;
        default:
            return true;
    }
}

// Returns a new reference. A null value, or storage smaller than its type needs, gives null
// without a Python error set, so a null result does not prove that an exception is pending.
PyObject* ValueToPy(Component::TypeBase* value) {
    if (value == nullptr) {
        return nullptr;
    }
    if (ReadsAsBytes(value)) {
        BasicType::String text;
        value->ToString(text);
        return PyBytes_FromString(text.GetText());
    }
    const void* raw = value->GetValuePtr();
    const int size = value->GetValueSize();
    // Gives the storage as floats only when it is large enough: floats(16) for a matrix needs 64
    // bytes, floats(3) needs 12.
    auto floats = [&](int count) -> const float* {
        return raw != nullptr && size >= count * 4 ? static_cast<const float*>(raw) : nullptr;
    };
    const float* f = nullptr;
    switch (value->GetTypeId()) {
        case 0: {
            BasicType::String text;
            value->ToString(text);
            return ToPyText(text.GetText());
        }
        case 1:
            return raw != nullptr && size >= 4 ? PyLong_FromLong(*static_cast<const int32_t*>(raw)) : nullptr;
        case 3:
            return (f = floats(1)) != nullptr ? ToPyFloat(f[0]) : nullptr;
        case 5:
            // Any non-zero byte counts as True.
            return raw != nullptr && size >= 1 ? PyBool_FromLong(*static_cast<const uint8_t*>(raw) != 0)
                                               : nullptr;
        case 10:
            return (f = floats(2)) != nullptr ? ToPyVector2(f) : nullptr;
        case 11:
            return (f = floats(3)) != nullptr ? ToPyVector3(f) : nullptr;
        case 12:
            return (f = floats(4)) != nullptr ? ToPyVector4(f) : nullptr;
        case 13:
            return (f = floats(4)) != nullptr ? ToPyQuaternion(f) : nullptr;
        case 14:
            return (f = floats(4)) != nullptr ? ToPyColor(f) : nullptr;
        case 15:
            return (f = floats(16)) != nullptr ? ToPyMatrix(f) : nullptr;
        case 16:
            return (f = floats(4)) != nullptr ? ToPyPlane(f) : nullptr;
        case 22: {
            uint64_t id = 0;
            if (raw == nullptr || size < 8) {
                return nullptr;
            }
            // Copied instead of read through a cast pointer, so the storage needs no 8-byte
            // alignment.
            std::memcpy(&id, raw, 8);
            return ToPyUInt64(id);
        }
        case 28:
            return (f = floats(9)) != nullptr ? ToPyMatrix3(f) : nullptr;
        default:
            return nullptr;  // read as bytes above
    }
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
