#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstring>

#include "Component/TypeBase.h"
#include "foundation/String.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

namespace {

const char* const kVectorAttributes[] = {"x", "y", "z", "w"};
const char* const kColorAttributes[] = {"r", "g", "b", "a"};
const char* const kPlaneAttributes[] = {"a", "b", "c", "d"};

// Attribute access by the interned name of a literal, without making the name's string every call.
PyObject* GetNamed(PyObject* object, const char* literal) {
    PyObject* name = InternedName(literal);
    return name != nullptr ? PyObject_GetAttr(object, name) : nullptr;
}

int SetNamed(PyObject* object, const char* literal, PyObject* value) {
    PyObject* name = InternedName(literal);
    return name != nullptr ? PyObject_SetAttr(object, name, value) : -1;
}

PyObject* NewInstance(Math3dClass which) {
    PyObject* type = CachedClass(which);
    if (type == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "Math3d class missing");
        return nullptr;
    }
    return PyObject_CallNoArgs(type);
}

PyObject* ToPyAttributes(Math3dClass which, const float* v, const char* const* names, int count) {
    PyObject* object = NewInstance(which);
    for (int i = 0; object != nullptr && i < count; ++i) {
        PyObject* number = PyFloat_FromDouble(v[i]);
        if (number == nullptr || SetNamed(object, names[i], number) != 0) {
            Py_XDECREF(number);
            Py_CLEAR(object);
            break;
        }
        Py_DECREF(number);
    }
    if (object == nullptr) {
        PyErr_Print();
    }
    return object;
}

PyObject* ToPyRows(Math3dClass which, const float* m, int size) {
    PyObject* object = NewInstance(which);
    PyObject* rows = object != nullptr ? GetNamed(object, "m") : nullptr;
    bool ok = rows != nullptr;
    for (int i = 0; ok && i < size; ++i) {
        PyObject* row = PySequence_GetItem(rows, i);
        ok = row != nullptr;
        for (int j = 0; ok && j < size; ++j) {
            PyObject* number = PyFloat_FromDouble(m[i * size + j]);
            ok = number != nullptr && PySequence_SetItem(row, j, number) == 0;
            Py_XDECREF(number);
        }
        Py_XDECREF(row);
    }
    Py_XDECREF(rows);
    if (!ok) {
        Py_CLEAR(object);
        PyErr_Print();
    }
    return object;
}

// Reads attributes as floats; false (the error cleared) when one is missing or no number.
bool ReadAttributes(PyObject* object, const char* const* names, int count, float* out) {
    for (int i = 0; i < count; ++i) {
        PyObject* number = GetNamed(object, names[i]);
        const double value = number != nullptr ? PyFloat_AsDouble(number) : -1.0;
        Py_XDECREF(number);
        if (number == nullptr || (value == -1.0 && PyErr_Occurred())) {
            PyErr_Clear();
            return false;
        }
        out[i] = static_cast<float>(value);
    }
    return true;
}

// Rows of the attribute m; size by size numbers into a matrix of stride floats per row.
bool ReadRows(PyObject* object, int size, int stride, float* out) {
    PyObject* rows = GetNamed(object, "m");
    bool ok = rows != nullptr;
    for (int i = 0; ok && i < size; ++i) {
        PyObject* row = PySequence_GetItem(rows, i);
        ok = row != nullptr;
        for (int j = 0; ok && j < size; ++j) {
            PyObject* number = PySequence_GetItem(row, j);
            const double value = number != nullptr ? PyFloat_AsDouble(number) : -1.0;
            ok = number != nullptr && !(value == -1.0 && PyErr_Occurred());
            Py_XDECREF(number);
            if (ok) {
                out[i * stride + j] = static_cast<float>(value);
            }
        }
        Py_XDECREF(row);
    }
    Py_XDECREF(rows);
    if (!ok) {
        PyErr_Clear();
    }
    return ok;
}

// The raw storage of a value that holds at least the bytes asked for; null otherwise. Texts have
// no fixed storage to write into.
void* Storage(Component::TypeBase* value, int bytes) {
    if (value->textValue || value->GetValueSize() < bytes) {
        return nullptr;
    }
    return const_cast<void*>(value->GetValuePtr());
}

bool WriteBytes(Component::TypeBase* value, const void* data, int bytes) {
    void* storage = Storage(value, bytes);
    if (storage == nullptr) {
        return false;
    }
    std::memcpy(storage, data, bytes);
    return true;
}

bool WriteAttributes(PyObject* object, Component::TypeBase* value, const char* const* names, int count) {
    float numbers[4];
    if (Storage(value, count * 4) == nullptr || !ReadAttributes(object, names, count, numbers)) {
        return false;
    }
    return WriteBytes(value, numbers, count * 4);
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

PyObject* ValueToPy(Component::TypeBase* value) {
    if (value == nullptr) {
        return nullptr;
    }
    const void* raw = value->GetValuePtr();
    const int size = value->GetValueSize();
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
            std::memcpy(&id, raw, 8);
            return ToPyUInt64(id);
        }
        case 28:
            return (f = floats(9)) != nullptr ? ToPyMatrix3(f) : nullptr;
        default: {
            BasicType::String text;
            value->ToString(text);
            return PyBytes_FromString(text.GetText());
        }
    }
}

namespace {

enum class PyValueKind {
    Other,
    Int,
    Float,
    Text,
    Flag,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Quaternion,
    Plane,
    Matrix3,
    Matrix
};

struct NamedKind {
    const char* name;
    PyValueKind kind;
};

// Told by the type's name, so that a class of the scripts' own named like one of these is read the
// same way (an exact int, float, str or bool has its type's name). One comparison per object, the
// names being told apart by their first letter.
PyValueKind KindOfTypeName(const char* type) {
    static const NamedKind kI[] = {{"int", PyValueKind::Int}};
    static const NamedKind kF[] = {{"float", PyValueKind::Float}};
    static const NamedKind kS[] = {{"str", PyValueKind::Text}};
    static const NamedKind kB[] = {{"bool", PyValueKind::Flag}};
    static const NamedKind kV[] = {{"Vector3", PyValueKind::Vector3},
                                   {"Vector2", PyValueKind::Vector2},
                                   {"Vector4", PyValueKind::Vector4}};
    static const NamedKind kC[] = {{"Color", PyValueKind::Color}};
    static const NamedKind kQ[] = {{"Quaternion", PyValueKind::Quaternion}};
    static const NamedKind kP[] = {{"Plane", PyValueKind::Plane}};
    static const NamedKind kM[] = {{"Matrix", PyValueKind::Matrix}, {"Matrix3", PyValueKind::Matrix3}};
    const NamedKind* first = nullptr;
    size_t count = 0;
    switch (type[0]) {
#define VL_NAMED_KINDS(letter, table)             \
    case letter:                                  \
        first = table;                            \
        count = sizeof(table) / sizeof(table[0]); \
        break;
        VL_NAMED_KINDS('i', kI)
        VL_NAMED_KINDS('f', kF)
        VL_NAMED_KINDS('s', kS)
        VL_NAMED_KINDS('b', kB)
        VL_NAMED_KINDS('V', kV)
        VL_NAMED_KINDS('C', kC)
        VL_NAMED_KINDS('Q', kQ)
        VL_NAMED_KINDS('P', kP)
        VL_NAMED_KINDS('M', kM)
#undef VL_NAMED_KINDS
        default:
            return PyValueKind::Other;
    }
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(type, first[i].name) == 0) {
            return first[i].kind;
        }
    }
    return PyValueKind::Other;
}

PyValueKind ValueKindOf(PyObject* object) {
    if (PyFloat_CheckExact(object)) {
        return PyValueKind::Float;
    }
    if (PyLong_CheckExact(object)) {
        return PyValueKind::Int;
    }
    if (PyUnicode_CheckExact(object)) {
        return PyValueKind::Text;
    }
    const char* type = Py_TYPE(object)->tp_name;
    return type != nullptr ? KindOfTypeName(type) : PyValueKind::Other;
}

bool WriteRows(PyObject* object, Component::TypeBase* value, int rows) {
    float* storage = static_cast<float*>(Storage(value, 64));
    if (storage == nullptr) {
        return false;
    }
    // A 3 by 3 matrix keeps the fourth row and column of the value.
    float numbers[16];
    std::memcpy(numbers, storage, 64);
    if (!ReadRows(object, rows, 4, numbers)) {
        return false;
    }
    std::memcpy(storage, numbers, 64);
    return true;
}

}  // namespace

bool PyToValue(PyObject* object, Component::TypeBase* value) {
    if (object == nullptr || value == nullptr) {
        return false;
    }
    switch (ValueKindOf(object)) {
        case PyValueKind::Int: {
            const int32_t number = static_cast<int32_t>(PyLong_AsLong(object));
            if (PyErr_Occurred()) {
                PyErr_Clear();
            }
            return WriteBytes(value, &number, 4);
        }
        case PyValueKind::Float: {
            const float number = static_cast<float>(PyFloat_AsDouble(object));
            return WriteBytes(value, &number, 4);
        }
        case PyValueKind::Text: {
            const char* text = PyUnicode_AsUTF8(object);
            if (text == nullptr) {
                PyErr_Clear();
                return false;
            }
            value->FromString(text);
            return true;
        }
        case PyValueKind::Flag: {
            const uint8_t flag = PyObject_IsTrue(object) == 1 ? 1 : 0;
            return WriteBytes(value, &flag, 1);
        }
        case PyValueKind::Vector2:
            return WriteAttributes(object, value, kVectorAttributes, 2);
        case PyValueKind::Vector3:
            return WriteAttributes(object, value, kVectorAttributes, 3);
        case PyValueKind::Vector4:
        case PyValueKind::Quaternion:
            return WriteAttributes(object, value, kVectorAttributes, 4);
        case PyValueKind::Color:
            return WriteAttributes(object, value, kColorAttributes, 4);
        case PyValueKind::Plane:
            return WriteAttributes(object, value, kPlaneAttributes, 4);
        case PyValueKind::Matrix3:
            return WriteRows(object, value, 3);
        case PyValueKind::Matrix:
            return WriteRows(object, value, 4);
        case PyValueKind::Other:
            break;
    }
    if (PyObject_HasAttrString(object, "UID")) {
        PyObject* uid = PyObject_GetAttrString(object, "UID");
        const unsigned long long id = uid != nullptr ? PyLong_AsUnsignedLongLongMask(uid) : 0;
        Py_XDECREF(uid);
        if (PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        const uint64_t stored = id;
        return WriteBytes(value, &stored, 8);
    }
    return false;
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
