/*
 * Lets Python code start and remove property animations of a component through the engine's C
 * functions. A table gives each starting function its Python name, argument shape and C function;
 * AnimateProperty with a row's index passes that row to RunAnimation, which parses by shape,
 * converts the texts and calls the row's pointer. Callers pair names and methods through the same
 * index. AnimatePropertyRemoveAll takes no end value and stands outside the table.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdio>

#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "foundation/WideString.h"
#include "script/ComponentBaseAnimationModule.h"
#include "script/CoreLibraryApi.h"

namespace Tovra {
namespace Script {
namespace CoreModules {

namespace {

// The argument shapes after id, name and end value.
enum AnimationShape {
    kTimed,      // laptime, curveType
    kDelayed,    // beginTime, laptime, curveType
    kMasked,     // laptime, curveType, mask
    kMaskDelay,  // beginTime, laptime, curveType, mask
};

// Only the pointer that belongs to shape is set and the other three are null. RunAnimation calls
// by shape without testing the pointer, so a row with the wrong shape would call null.
struct AnimationFunction {
    const char* name;
    AnimationShape shape;
    ENG_CAPI_ComponentBase_AnimatePropertyVector4_Fn* timed;
    ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay_Fn* delayed;
    ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask_Fn* masked;
    ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay_Fn* maskDelay;
};

// The position of a row is the Index of its AnimateProperty, so a new row also needs an entry in
// AnimationMethodAt. Loop and quaternion functions reuse the pointer types of the plain ones, as
// their parameters are the same.
const AnimationFunction kAnimationFunctions[] = {
    {"AnimatePropertyVector4", kTimed, &ENG_CAPI_ComponentBase_AnimatePropertyVector4, nullptr, nullptr,
     nullptr},
    {"AnimatePropertyVector4Loop", kTimed, &ENG_CAPI_ComponentBase_AnimatePropertyVector4Loop, nullptr,
     nullptr, nullptr},
    {"AnimatePropertyVector4Delay", kDelayed, nullptr, &ENG_CAPI_ComponentBase_AnimatePropertyVector4Delay,
     nullptr, nullptr},
    {"AnimatePropertyVector4Mask", kMasked, nullptr, nullptr,
     &ENG_CAPI_ComponentBase_AnimatePropertyVector4Mask, nullptr},
    {"AnimatePropertyVector4MaskLoop", kMasked, nullptr, nullptr,
     &ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskLoop, nullptr},
    {"AnimatePropertyVector4MaskDelay", kMaskDelay, nullptr, nullptr, nullptr,
     &ENG_CAPI_ComponentBase_AnimatePropertyVector4MaskDelay},
    {"AnimatePropertyQuaternion", kTimed, &ENG_CAPI_ComponentBase_AnimatePropertyQuaternion, nullptr, nullptr,
     nullptr},
    {"AnimatePropertyQuaternionLoop", kTimed, &ENG_CAPI_ComponentBase_AnimatePropertyQuaternionLoop, nullptr,
     nullptr, nullptr},
    {"AnimatePropertyQuaternionDelay", kDelayed, nullptr,
     &ENG_CAPI_ComponentBase_AnimatePropertyQuaternionDelay, nullptr, nullptr},
};

void SayInvalidAnimationCall(const char* name) {
    std::printf("Invalid Python call parameter to PythonExtend_ComponentBase_%s", name);
    std::fflush(stdout);
}

// Replaces a null text by an empty one. The caller keeps the WideString alive while the pointer is
// in use.
const char16_t* WideOrEmpty(const BasicType::WideString& text) {
    const char16_t* wide = text.GetText();
    return wide != nullptr ? wide : u"";
}

PyObject* RunAnimation(const AnimationFunction& function, PyObject* args) {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    PyObject* value = nullptr;
    float beginTime = 0.0f;
    float laptime = 0.0f;
    int curveType = 0;
    // This start value never reaches a C function: the two shapes that pass a mask also require it
    // as an argument.
    int mask = 15;
    int parsed = 0;
    switch (function.shape) {
        case kTimed:
            // The format letters must match the variables in type and order, since the compiler
            // need not check them: K fills the 64-bit id without an overflow check, U gives a
            // borrowed str, f a float and i an int.
            parsed = PyArg_ParseTuple(args, "KUUfi", &id, &name, &value, &laptime, &curveType);
            break;
        case kDelayed:
            parsed = PyArg_ParseTuple(args, "KUUffi", &id, &name, &value, &beginTime, &laptime, &curveType);
            break;
        case kMasked:
            parsed = PyArg_ParseTuple(args, "KUUfii", &id, &name, &value, &laptime, &curveType, &mask);
            break;
        case kMaskDelay:
            parsed = PyArg_ParseTuple(args, "KUUffii", &id, &name, &value, &beginTime, &laptime, &curveType,
                                      &mask);
            break;
    }
    if (!parsed) {
        SayInvalidAnimationCall(function.name);
        // The parser has already set the Python error; the printed line comes on top of it.
        return nullptr;
    }
    const char* nameText = PyUnicode_AsUTF8(name);
    // The value is converted only if the name was, so no Python call runs with an error pending.
    // Both UTF-8 texts belong to their str objects, which args keeps alive.
    const char* valueText = nameText != nullptr ? PyUnicode_AsUTF8(value) : nullptr;
    if (valueText == nullptr) {
        return nullptr;
    }
    const BasicType::WideString wide(nameText);
    const Math3D::Vector4 end = BasicType::TextToVector4(valueText);
    // The C functions take the id in two halves: 0x0000000500000007 becomes low 7 and high 5.
    const uint32_t low = static_cast<uint32_t>(id);
    const uint32_t high = static_cast<uint32_t>(id >> 32);
    int32_t started = 0;
    switch (function.shape) {
        case kTimed:
            started =
                function.timed(low, high, WideOrEmpty(wide), end.x, end.y, end.z, end.w, laptime, curveType);
            break;
        case kDelayed:
            // The begin time goes before the laptime, in parsing and here; both are floats, so a
            // swap would compile unnoticed.
            started = function.delayed(low, high, WideOrEmpty(wide), end.x, end.y, end.z, end.w, beginTime,
                                       laptime, curveType);
            break;
        case kMasked:
            started = function.masked(low, high, WideOrEmpty(wide), end.x, end.y, end.z, end.w, laptime,
                                      curveType, mask);
            break;
        case kMaskDelay:
            started = function.maskDelay(low, high, WideOrEmpty(wide), end.x, end.y, end.z, end.w, beginTime,
                                         laptime, curveType, mask);
            break;
    }
    // The C function's result goes to the script as it is; a zero raises no Python error.
    return PyLong_FromLong(started);
}

}  // namespace

// A Python method receives no table row, so the row's index is built into a separate function for
// each one.
template <int Index>
struct _object* AnimateProperty(struct _object*, struct _object* args) {
    return RunAnimation(kAnimationFunctions[Index], args);
}

struct _object* AnimatePropertyRemoveAll(struct _object*, struct _object* args) {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &name)) {
        SayInvalidAnimationCall("AnimatePropertyRemoveAll");
        return nullptr;
    }
    const char* nameText = PyUnicode_AsUTF8(name);
    if (nameText == nullptr) {
        // Reached when the str has no UTF-8 form, such as a lone surrogate; the error is set
        // already.
        return nullptr;
    }
    const BasicType::WideString wide(nameText);
    return PyLong_FromLong(ENG_CAPI_ComponentBase_AnimatePropertyRemoveAll(
        static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), WideOrEmpty(wide)));
}

// Counts the table's rows only, so AnimatePropertyRemoveAll has to be registered apart.
int AnimationMethodCount() {
    return static_cast<int>(sizeof(kAnimationFunctions) / sizeof(kAnimationFunctions[0]));
}

// The index must lie from 0 to AnimationMethodCount() - 1; it is not checked.
AnimationMethod AnimationMethodAt(int index) {
    static const AnimationMethod kMethods[] = {
        &AnimateProperty<0>, &AnimateProperty<1>, &AnimateProperty<2>,
        &AnimateProperty<3>, &AnimateProperty<4>, &AnimateProperty<5>,
        &AnimateProperty<6>, &AnimateProperty<7>, &AnimateProperty<8>,
    };
    // Stops the build when a row has no method or a method no row. It compares only the counts, so
    // the numbers above must still run in order.
    static_assert(sizeof(kMethods) / sizeof(kMethods[0]) ==
                      sizeof(kAnimationFunctions) / sizeof(kAnimationFunctions[0]),
                  "one method per animation function");
    return kMethods[index];
}

// Takes the same unchecked index as AnimationMethodAt; the name is a literal, so the pointer stays
// valid for the whole run.
const char* AnimationMethodName(int index) {
    return kAnimationFunctions[index].name;
}

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
