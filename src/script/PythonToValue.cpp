// Python objects into engine values: each object converted to the kind of value it is written into,
// or refused with the value left as it was; raw bytes of one kind never land in another.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Component/TypeBase.h"
#include "Component/TypeConstructorArray.h"
#include "Component/TypeEnumerator.h"
#include "foundation/InternString.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace PythonGlue {

namespace {

using Component::TypeBase;

enum class PyValueKind {
    Other,
    Int,
    Float,
    Text,
    Bytes,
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
    if (PyBytes_CheckExact(object)) {
        return PyValueKind::Bytes;
    }
    const char* type = Py_TYPE(object)->tp_name;
    return type != nullptr ? KindOfTypeName(type) : PyValueKind::Other;
}

// What an engine value holds, told by the nearest of these type ids in its type's chain (an
// enumerated int, a bit mask or a range are their base's kind).
enum class Held { Text, Flag, Int, Float, Double, Link, Floats, Matrix, Matrix3, Other };

struct HeldKind {
    int typeId;
    Held held;
    int floats;    // the floats a vector-like value holds
    bool ownText;  // a text goes to the value's own text form unchecked
};

// A bit mask is an int written as its 32 bits in text.
const HeldKind kHeldKinds[] = {
    {5, Held::Flag, 0, false},     {26, Held::Int, 0, true},      {1, Held::Int, 0, false},
    {3, Held::Float, 0, false},    {4, Held::Double, 0, false},   {22, Held::Link, 0, true},
    {10, Held::Floats, 2, false},  {11, Held::Floats, 3, false},  {12, Held::Floats, 4, false},
    {13, Held::Floats, 4, false},  {14, Held::Floats, 4, false},  {16, Held::Floats, 4, false},
    {15, Held::Matrix, 16, false}, {28, Held::Matrix3, 9, false},
};

HeldKind HeldKindOf(const TypeBase& value) {
    if (value.textValue) {
        return {0, Held::Text, 0, true};
    }
    const Component::TypeConstructorArray& registry = Component::TypeConstructorArray::Instance();
    int current = value.GetTypeId();
    // The chain is finite; the count bounds a malformed one.
    for (int steps = 0; current != -1 && steps <= registry.GetCount(); ++steps) {
        for (const HeldKind& kind : kHeldKinds) {
            if (kind.typeId == current) {
                return kind;
            }
        }
        const Component::TypeConstructorRec* record = registry.Find(current);
        if (record == nullptr) {
            break;
        }
        current = record->parentTypeId;
    }
    return {-1, Held::Other, 0, true};
}

// The value's storage when it holds at least the bytes asked for; null otherwise.
void* Storage(TypeBase& value, int bytes) {
    if (value.GetValuePtr() == nullptr || value.GetValueSize() < bytes) {
        return nullptr;
    }
    return const_cast<void*>(value.GetValuePtr());
}

bool WriteBytes(TypeBase& value, const void* data, int bytes) {
    void* storage = Storage(value, bytes);
    if (storage == nullptr) {
        return false;
    }
    std::memcpy(storage, data, bytes);
    return true;
}

// A Python int (or an object that stands for one) as a 64-bit integer; false when it does not fit.
bool ReadInteger(PyObject* object, long long& out) {
    PyObject* exact = PyNumber_Index(object);
    int overflow = 0;
    out = exact != nullptr ? PyLong_AsLongLongAndOverflow(exact, &overflow) : -1;
    Py_XDECREF(exact);
    if (exact == nullptr || overflow != 0 || (out == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    return true;
}

// A number (int, float or bool) as a double; false for anything else or an int past a double.
bool ReadReal(PyObject* object, PyValueKind kind, double& out) {
    if (kind == PyValueKind::Flag) {
        out = PyObject_IsTrue(object) == 1 ? 1.0 : 0.0;
        return true;
    }
    if (kind == PyValueKind::Int) {
        PyObject* exact = PyNumber_Index(object);
        out = exact != nullptr ? PyLong_AsDouble(exact) : -1.0;
        Py_XDECREF(exact);
    } else if (kind == PyValueKind::Float) {
        out = PyFloat_AsDouble(object);
    } else {
        return false;
    }
    if (out == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

bool ToInt(PyObject* object, PyValueKind kind, int32_t& out) {
    long long whole = 0;
    if (kind == PyValueKind::Int) {
        if (!ReadInteger(object, whole)) {
            return false;
        }
    } else {
        // A float only when it is a whole number: 60.0 is 60, 2.5 is no int.
        double real = 0.0;
        if (!ReadReal(object, kind, real) || !std::isfinite(real) || real != std::trunc(real) ||
            real < INT_MIN || real > INT_MAX) {
            return false;
        }
        whole = static_cast<long long>(real);
    }
    if (whole < INT_MIN || whole > INT_MAX) {
        return false;
    }
    out = static_cast<int32_t>(whole);
    return true;
}

bool ToFlag(PyObject* object, PyValueKind kind, uint8_t& out) {
    double real = 0.0;
    if (kind == PyValueKind::Int) {
        // Any int: zero is false, every other true.
        const int truth = PyObject_IsTrue(object);
        if (truth < 0) {
            PyErr_Clear();
            return false;
        }
        out = truth == 1 ? 1 : 0;
        return true;
    }
    if (!ReadReal(object, kind, real) || std::isnan(real)) {
        return false;
    }
    out = real != 0.0 ? 1 : 0;
    return true;
}

bool ToLink(PyObject* object, PyValueKind kind, uint64_t& out) {
    PyObject* id = nullptr;
    if (kind == PyValueKind::Int) {
        id = PyNumber_Index(object);
    } else if (kind == PyValueKind::Other && PyObject_HasAttrString(object, "UID")) {
        // An engine object: the component it stands for.
        PyObject* uid = PyObject_GetAttrString(object, "UID");
        id = uid != nullptr ? PyNumber_Index(uid) : nullptr;
        Py_XDECREF(uid);
    }
    out = id != nullptr ? PyLong_AsUnsignedLongLong(id) : 0;
    Py_XDECREF(id);
    if (id == nullptr || PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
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

// A Math3d vector-like object into a value of exactly as many floats.
bool WriteVectorLike(PyObject* object, PyValueKind kind, TypeBase& value, int heldFloats) {
    const char* const* names = kVectorAttributes;
    int count = 4;
    switch (kind) {
        case PyValueKind::Vector2:
            count = 2;
            break;
        case PyValueKind::Vector3:
            count = 3;
            break;
        case PyValueKind::Color:
            names = kColorAttributes;
            break;
        case PyValueKind::Plane:
            names = kPlaneAttributes;
            break;
        case PyValueKind::Vector4:
        case PyValueKind::Quaternion:
            break;
        default:
            return false;
    }
    float numbers[4];
    if (count != heldFloats || Storage(value, count * 4) == nullptr ||
        !ReadAttributes(object, names, count, numbers)) {
        return false;
    }
    return WriteBytes(value, numbers, count * 4);
}

// A Matrix into a 4 by 4 value; a Matrix3 into its upper left 3 by 3 (the rest kept) or into a
// 3 by 3 value.
bool WriteMatrix(PyObject* object, PyValueKind kind, TypeBase& value, Held held) {
    const int rows = kind == PyValueKind::Matrix ? 4 : kind == PyValueKind::Matrix3 ? 3 : 0;
    const int stride = held == Held::Matrix ? 4 : 3;
    if (rows == 0 || (held == Held::Matrix3 && rows != 3)) {
        return false;
    }
    const int bytes = stride * stride * 4;
    float* storage = static_cast<float*>(Storage(value, bytes));
    if (storage == nullptr) {
        return false;
    }
    float numbers[16];
    std::memcpy(numbers, storage, bytes);
    if (!ReadRows(object, rows, stride, numbers)) {
        return false;
    }
    std::memcpy(storage, numbers, bytes);
    return true;
}

// Skips blanks; true at the end of the text.
bool AtEnd(const char*& at) {
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') {
        ++at;
    }
    return *at == '\0';
}

// One number at the text's start (an int when whole is set, without fraction); the end after it.
bool ReadNumberText(const char* text, bool whole, const char*& end) {
    char* after = nullptr;
    if (whole) {
        const long long number = std::strtoll(text, &after, 10);
        if (number < INT_MIN || number > INT_MAX) {
            return false;
        }
    } else {
        std::strtod(text, &after);
    }
    end = after;
    return after != text;
}

// Decimal digits alone between optional blanks, within 64 bits.
bool WholeDecimal(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) {
        --end;
    }
    if (begin == end || end - begin > 20) {
        return false;
    }
    unsigned long long number = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (number > (ULLONG_MAX - digit) / 10) {
            return false;
        }
        number = number * 10 + digit;
    }
    return true;
}

// A link's text names an id: the id alone, or the "Name(id)" it writes of a named object. Its own
// reading takes any leading digits and reads a text without them as 0, which would clear the link
// or name another object on a typo.
bool LinkTextFits(const char* text) {
    const char* open = std::strchr(text, '(');
    if (open == nullptr) {
        return WholeDecimal(text, text + std::strlen(text));
    }
    const char* close = text + std::strlen(text) - 1;
    return *close == ')' && close > open && WholeDecimal(open + 1, close);
}

// An enumerated int takes a value its table lists, given as a name or as the number.
bool ListedText(const Component::TypeEnumerator& table, const char* text) {
    const BasicType::InternString name(text);
    const int number = table.ValueOf(name);
    // The table answers -1 for a text it does not know as well.
    if (number == -1 && table.NameOf(-1).GetPooled() != name.GetPooled()) {
        return false;
    }
    return table.Holds(number);
}

// The table of an enumerated int, null for a plain int or a bit mask.
const Component::TypeEnumerator* Listing(TypeBase& value, const HeldKind& held) {
    return held.held == Held::Int && !held.ownText ? value.GetEnumerator() : nullptr;
}

// A text that the kind reads whole: a number for a plain int or float (an int takes no fraction),
// a name of the table (or its number) for an enumerated value, "true" or "false" for a bool, up to
// as many comma-separated numbers as a vector, colour or matrix holds (the ones left out read as
// 0), an id for a link. Texts, paths and bit masks read their own text forms.
bool TextFits(const char* text, TypeBase& value, const HeldKind& held) {
    if (held.held == Held::Link) {
        return LinkTextFits(text);
    }
    if (held.ownText) {
        return true;
    }
    if (const Component::TypeEnumerator* listing = Listing(value, held)) {
        return ListedText(*listing, text);
    }
    Component::TypeEnumerator* table = value.GetEnumerator();
    if (held.held == Held::Flag && table != nullptr) {
        const int number = table->ValueOf(BasicType::InternString(text));
        return number == 0 || number == 1;
    }
    int fields = 0;
    switch (held.held) {
        case Held::Int:
        case Held::Float:
        case Held::Double:
            fields = 1;
            break;
        case Held::Floats:
        case Held::Matrix:
        case Held::Matrix3:
            fields = held.floats;
            break;
        default:
            return true;
    }
    const char* at = text;
    for (int read = 0; read < fields; ++read) {
        if (!ReadNumberText(at, held.held == Held::Int, at)) {
            return false;
        }
        if (AtEnd(at)) {
            return true;
        }
        if (*at != ',') {
            return false;
        }
        ++at;
    }
    return false;
}

bool WriteText(PyObject* object, TypeBase& value, const HeldKind& held) {
    const char* text = PyUnicode_AsUTF8(object);
    if (text == nullptr) {
        PyErr_Clear();
        return false;
    }
    if (!TextFits(text, value, held)) {
        return false;
    }
    value.FromString(text);
    return true;
}

// A value that reads back as bytes (a path, a bit mask, a double, an enumeration...) and any
// enumerated int take bytes as the same text given as a str, so that what was read can be written
// back. Bytes with a zero inside (it would cut the text short) or that are no UTF-8 are refused,
// as are bytes into a value that reads as anything else.
bool WriteBytesAsText(PyObject* object, TypeBase& value, const HeldKind& held) {
    char* bytes = nullptr;
    Py_ssize_t size = 0;
    if ((!ReadsAsBytes(&value) && Listing(value, held) == nullptr) ||
        PyBytes_AsStringAndSize(object, &bytes, &size) != 0 ||
        std::memchr(bytes, '\0', static_cast<size_t>(size)) != nullptr) {
        PyErr_Clear();
        return false;
    }
    PyObject* text = PyUnicode_DecodeUTF8(bytes, size, "strict");
    if (text == nullptr) {
        PyErr_Clear();
        return false;
    }
    const bool written = WriteText(text, value, held);
    Py_DECREF(text);
    return written;
}

}  // namespace

PutBackWatch::PutBackWatch(const TypeBase* watched) : value(watched) {
    if (value == nullptr || value->GetValuePtr() == nullptr) {
        return;
    }
    const Held held = HeldKindOf(*value).held;
    const int bytes = value->GetValueSize();
    if (held == Held::Text || held == Held::Other || bytes <= 0 || bytes > kMaxBytes) {
        return;
    }
    size = bytes;
    std::memcpy(before, value->GetValuePtr(), static_cast<size_t>(size));
}

void PutBackWatch::Written() {
    if (size > 0) {
        std::memcpy(written, value->GetValuePtr(), static_cast<size_t>(size));
    }
}

bool PutBackWatch::PutBack() const {
    const size_t bytes = static_cast<size_t>(size);
    return size > 0 && std::memcmp(before, written, bytes) != 0 &&
           std::memcmp(before, value->GetValuePtr(), bytes) == 0;
}

bool PyToValue(PyObject* object, TypeBase* value) {
    if (object == nullptr || value == nullptr) {
        return false;
    }
    const PyValueKind kind = ValueKindOf(object);
    const HeldKind held = HeldKindOf(*value);
    if (kind == PyValueKind::Text) {
        return WriteText(object, *value, held);
    }
    if (kind == PyValueKind::Bytes) {
        return WriteBytesAsText(object, *value, held);
    }
    switch (held.held) {
        case Held::Flag: {
            uint8_t flag = 0;
            return ToFlag(object, kind, flag) && WriteBytes(*value, &flag, 1);
        }
        case Held::Int: {
            int32_t number = 0;
            // An enumerated int holds only what its table names.
            const Component::TypeEnumerator* listing = Listing(*value, held);
            return ToInt(object, kind, number) && (listing == nullptr || listing->Holds(number)) &&
                   WriteBytes(*value, &number, 4);
        }
        case Held::Float: {
            double real = 0.0;
            // A finite number past a float's range would read back as infinity.
            if (!ReadReal(object, kind, real) || (std::isfinite(real) && std::fabs(real) > FLT_MAX)) {
                return false;
            }
            const float number = static_cast<float>(real);
            return WriteBytes(*value, &number, 4);
        }
        case Held::Double: {
            double real = 0.0;
            return ReadReal(object, kind, real) && WriteBytes(*value, &real, 8);
        }
        case Held::Link: {
            uint64_t id = 0;
            return ToLink(object, kind, id) && WriteBytes(*value, &id, 8);
        }
        case Held::Floats:
            return WriteVectorLike(object, kind, *value, held.floats);
        case Held::Matrix:
        case Held::Matrix3:
            return WriteMatrix(object, kind, *value, held.held);
        case Held::Text:
        case Held::Other:
            break;
    }
    return false;
}

}  // namespace PythonGlue
}  // namespace Script
}  // namespace Tovra
