#pragma once
// The Shapes of the animation rows of the "EngineComponentBase" module (its list,
// QXApiListComponentBase.inc, names them): id, property name and the end value as a comma text,
// then the arguments of the shape; each calls its row's C function with the value's four numbers.
// For the module's source only, which includes Python.h first.
#include <Python.h>

#include <cstdint>
#include <cstdio>

#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "foundation/WideString.h"

namespace Tovra {
namespace Script {
namespace CoreModules {

// The parsed arguments of one animation call.
struct AnimationCall {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    PyObject* value = nullptr;
    float beginTime = 0.0f;
    float laptime = 0.0f;
    int curveType = 0;
    int mask = 15;
    BasicType::WideString wideName;
    Math3D::Vector4 end;

    uint32_t Low() const { return static_cast<uint32_t>(id); }
    uint32_t High() const { return static_cast<uint32_t>(id >> 32); }
    const char16_t* Name() const { return wideName.GetText() != nullptr ? wideName.GetText() : u""; }
};

inline void SayInvalidAnimationCall(const char* function) {
    std::printf("Invalid Python call parameter to %s", function);
    std::fflush(stdout);
}

// The name and the end value from their texts; false (with the Python error set) for text that has
// no UTF-8 form.
inline bool ReadAnimationTexts(AnimationCall& call) {
    const char* nameText = PyUnicode_AsUTF8(call.name);
    const char* valueText = nameText != nullptr ? PyUnicode_AsUTF8(call.value) : nullptr;
    if (valueText == nullptr) {
        return false;
    }
    call.wideName = BasicType::WideString(nameText);
    call.end = BasicType::TextToVector4(valueText);
    return true;
}

// laptime, curveType
template <class Row>
PyObject* PyAnimateTimed(PyObject*, PyObject* args) {
    AnimationCall c;
    if (!PyArg_ParseTuple(args, "KUUfi", &c.id, &c.name, &c.value, &c.laptime, &c.curveType)) {
        SayInvalidAnimationCall(Row::kFunctionName);
        return nullptr;
    }
    if (!ReadAnimationTexts(c)) {
        return nullptr;
    }
    return PyLong_FromLong(
        Row::Call(c.Low(), c.High(), c.Name(), c.end.x, c.end.y, c.end.z, c.end.w, c.laptime, c.curveType));
}

// beginTime, laptime, curveType
template <class Row>
PyObject* PyAnimateDelayed(PyObject*, PyObject* args) {
    AnimationCall c;
    if (!PyArg_ParseTuple(args, "KUUffi", &c.id, &c.name, &c.value, &c.beginTime, &c.laptime, &c.curveType)) {
        SayInvalidAnimationCall(Row::kFunctionName);
        return nullptr;
    }
    if (!ReadAnimationTexts(c)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(c.Low(), c.High(), c.Name(), c.end.x, c.end.y, c.end.z, c.end.w,
                                     c.beginTime, c.laptime, c.curveType));
}

// laptime, curveType, mask
template <class Row>
PyObject* PyAnimateMasked(PyObject*, PyObject* args) {
    AnimationCall c;
    if (!PyArg_ParseTuple(args, "KUUfii", &c.id, &c.name, &c.value, &c.laptime, &c.curveType, &c.mask)) {
        SayInvalidAnimationCall(Row::kFunctionName);
        return nullptr;
    }
    if (!ReadAnimationTexts(c)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(c.Low(), c.High(), c.Name(), c.end.x, c.end.y, c.end.z, c.end.w,
                                     c.laptime, c.curveType, c.mask));
}

// beginTime, laptime, curveType, mask
template <class Row>
PyObject* PyAnimateMaskDelay(PyObject*, PyObject* args) {
    AnimationCall c;
    if (!PyArg_ParseTuple(args, "KUUffii", &c.id, &c.name, &c.value, &c.beginTime, &c.laptime, &c.curveType,
                          &c.mask)) {
        SayInvalidAnimationCall(Row::kFunctionName);
        return nullptr;
    }
    if (!ReadAnimationTexts(c)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(c.Low(), c.High(), c.Name(), c.end.x, c.end.y, c.end.z, c.end.w,
                                     c.beginTime, c.laptime, c.curveType, c.mask));
}

// id and property name only.
template <class Row>
PyObject* PyRemoveAnimations(PyObject*, PyObject* args) {
    AnimationCall c;
    if (!PyArg_ParseTuple(args, "KU", &c.id, &c.name)) {
        SayInvalidAnimationCall(Row::kFunctionName);
        return nullptr;
    }
    const char* nameText = PyUnicode_AsUTF8(c.name);
    if (nameText == nullptr) {
        return nullptr;
    }
    c.wideName = BasicType::WideString(nameText);
    return PyLong_FromLong(Row::Call(c.Low(), c.High(), c.Name()));
}

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
