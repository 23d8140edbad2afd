#pragma once
// The generic shape of the Python rows with columns (QXApiPythonColumns.h): PyConvert<Row> parses
// the id and the arguments with the format the kinds give, reads vector texts and str texts, calls
// the C function with the id's halves first and converts its result. Numbers are read and written
// in the "C" locale. PyDevice<Row> does the same for the functions of no component: no id, and no
// error text. Include where Python.h is.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "foundation/ClassicLocale.h"
#include "foundation/Matrix.h"
#include "foundation/String.h"
#include "foundation/ValueText.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "foundation/WideString.h"
#include "script/PythonGlue.h"
#include "script/PythonText.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace PyRows {

// Printed without a line end, as the scripts' own diagnostics are.
inline void SayInvalidCall(const char* functionName) {
    std::printf("Invalid Python call parameter to %s", functionName);
    std::fflush(stdout);
}

inline PyObject* StrFromUtf8(const BasicType::String& text) {
    return PyUnicode_FromString(text.GetText() != nullptr ? text.GetText() : "");
}

inline BasicType::String Vector3Text(const QXVector3& v) {
    return BasicType::Vector3ToText(v.x, v.y, v.z);
}

// Per argument kind: what the parser writes (Parsed), what the call is made from (Held), the
// conversion between them (false with the Python error set) and the C arguments it gives.
template <class Kind>
struct Argument;

template <>
struct Argument<FromInt> {
    using Parsed = int;
    using Held = int32_t;
    static bool Prepare(Parsed parsed, Held& held) {
        held = parsed;
        return true;
    }
    static std::tuple<int32_t> Pass(Held& held) { return std::tuple<int32_t>(held); }
};

template <>
struct Argument<FromFlag> {
    using Parsed = int;
    using Held = int32_t;
    static bool Prepare(Parsed parsed, Held& held) {
        held = parsed != 0 ? 1 : 0;
        return true;
    }
    static std::tuple<int32_t> Pass(Held& held) { return std::tuple<int32_t>(held); }
};

template <>
struct Argument<FromFloat> {
    using Parsed = float;
    using Held = float;
    static bool Prepare(Parsed parsed, Held& held) {
        held = parsed;
        return true;
    }
    static std::tuple<float> Pass(Held& held) { return std::tuple<float>(held); }
};

template <>
struct Argument<FromId> {
    using Parsed = unsigned long long;
    using Held = unsigned long long;
    static bool Prepare(Parsed parsed, Held& held) {
        held = parsed;
        return true;
    }
    static std::tuple<uint32_t, uint32_t> Pass(Held& held) {
        return std::tuple<uint32_t, uint32_t>(static_cast<uint32_t>(held), static_cast<uint32_t>(held >> 32));
    }
};

template <>
struct Argument<FromText> {
    using Parsed = PyObject*;
    using Held = std::u16string;
    static bool Prepare(Parsed parsed, Held& held) { return PythonText::ToWide(parsed, held); }
    static std::tuple<const char16_t*> Pass(Held& held) { return std::tuple<const char16_t*>(held.c_str()); }
};

template <>
struct Argument<FromUtf8Text> {
    using Parsed = PyObject*;
    using Held = const char*;  // borrowed from the str for the call
    static bool Prepare(Parsed parsed, Held& held) {
        held = PythonText::ToUtf8(parsed);
        return held != nullptr;
    }
    static std::tuple<const char*> Pass(Held& held) { return std::tuple<const char*>(held); }
};

// The comma texts: a missing or non-number piece reads 0, pieces beyond the record are ignored.
struct Vector3Argument {
    using Parsed = PyObject*;
    using Held = QXVector3;
    static bool Prepare(Parsed parsed, Held& held) {
        const char* text = PythonText::ToUtf8(parsed);
        if (text == nullptr) {
            return false;
        }
        const Math3D::Vector3 v = BasicType::TextToVector3(text);
        held = QXVector3{v.x, v.y, v.z};
        return true;
    }
};

template <>
struct Argument<FromVector3Text> : Vector3Argument {
    static std::tuple<QXVector3> Pass(Held& held) { return std::tuple<QXVector3>(held); }
};

// The C API writes into the record that the text filled.
template <>
struct Argument<FromVector3Place> : Vector3Argument {
    static std::tuple<QXVector3*> Pass(Held& held) { return std::tuple<QXVector3*>(&held); }
};

template <>
struct Argument<FromVector3Pieces> : Vector3Argument {
    static std::tuple<float, float, float> Pass(Held& held) {
        return std::tuple<float, float, float>(held.x, held.y, held.z);
    }
};

template <>
struct Argument<FromQuaternionText> {
    using Parsed = PyObject*;
    using Held = QXQuaternion;
    static bool Prepare(Parsed parsed, Held& held) {
        const char* text = PythonText::ToUtf8(parsed);
        if (text == nullptr) {
            return false;
        }
        const Math3D::Vector4 v = BasicType::TextToVector4(text);
        held = QXQuaternion{v.x, v.y, v.z, v.w};
        return true;
    }
    static std::tuple<QXQuaternion> Pass(Held& held) { return std::tuple<QXQuaternion>(held); }
};

// Per result kind: the Python object built from the call (a callable taking any out places the
// result needs), and whether bad arguments print the invalid-call line.
template <class Kind>
struct Result {
    static constexpr bool kSaysInvalid = true;
};

template <>
struct Result<ToZero> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        call();
        return PyLong_FromLong(0);
    }
};

template <>
struct Result<ToInt> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        return PyLong_FromLong(static_cast<long>(call()));
    }
};

template <>
struct Result<ToCount> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        return PyLong_FromLongLong(static_cast<long long>(call()));
    }
};

template <>
struct Result<ToFloat> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        return PyFloat_FromDouble(static_cast<double>(call()));
    }
};

template <>
struct Result<ToId> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(static_cast<uint64_t>(call())));
    }
};

template <>
struct Result<ToText> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const char16_t* text = call();
        return StrFromUtf8(BasicType::MakeUtf8StringFromWide(text != nullptr ? text : u""));
    }
};

template <>
struct Result<ToVector3Text> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        return StrFromUtf8(Vector3Text(call()));
    }
};

template <>
struct Result<ToVector4Text> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const auto v = call();
        return StrFromUtf8(BasicType::Vector4ToText(v.x, v.y, v.z, v.w));
    }
};

template <>
struct Result<ToMatrixText> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const QXMatrix record = call();
        Math3D::Matrix matrix;
        std::memcpy(matrix.m, record.m, sizeof(matrix.m));
        return StrFromUtf8(BasicType::MatrixToText(0, matrix));
    }
};

template <>
struct Result<ToBoxText> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const QXBoundingBox box = call();
        BasicType::String text = Vector3Text(box.min);
        text.AppendChar(',');
        text.Append(Vector3Text(box.max));
        return StrFromUtf8(text);
    }
};

template <>
struct Result<ToVector3Object> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const auto v = call();
        const float pieces[3] = {v.x, v.y, v.z};
        return PythonGlue::ToPyVector3(pieces);
    }
};

template <>
struct Result<ToQuaternionObject> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        const auto q = call();
        const float pieces[4] = {q.x, q.y, q.z, q.w};
        return PythonGlue::ToPyQuaternion(pieces);
    }
};

template <>
struct Result<ToOne> {
    static constexpr bool kSaysInvalid = true;
    template <class Call>
    static PyObject* Build(Call&& call) {
        call();
        return PyLong_FromLong(1);
    }
};

// A miss leaves the out places as they were: zeros.
template <>
struct Result<ToHitFlag> {
    static constexpr bool kSaysInvalid = false;
    template <class Call>
    static PyObject* Build(Call&& call) {
        QXVector3 hit{0.0f, 0.0f, 0.0f};
        float distance = 0.0f;
        const int flag = static_cast<int>(call(&hit, &distance));
        const BasicType::String text = Vector3Text(hit);
        return Py_BuildValue("(sfi)", text.GetText() != nullptr ? text.GetText() : "",
                             static_cast<double>(distance), flag);
    }
};

template <>
struct Result<ToHitId> {
    static constexpr bool kSaysInvalid = false;
    template <class Call>
    static PyObject* Build(Call&& call) {
        QXVector3 hit{0.0f, 0.0f, 0.0f};
        float distance = 0.0f;
        const unsigned long long id = static_cast<uint64_t>(call(&hit, &distance));
        const BasicType::String text = Vector3Text(hit);
        return Py_BuildValue("(sfK)", text.GetText() != nullptr ? text.GetText() : "",
                             static_cast<double>(distance), id);
    }
};

// OfComponent: the arguments follow a component id, which the C function gets as two halves, and bad
// arguments print the invalid-call line where the result kind says so. Otherwise there is neither.
template <class Row, class Kinds, bool OfComponent>
struct Convert;

template <class Row, class... Kinds, bool OfComponent>
struct Convert<Row, KindList<Kinds...>, OfComponent> {
    static constexpr char kFormatWithId[] = {'K', Kinds::kLetter..., '\0'};
    static constexpr char kFormatAlone[] = {Kinds::kLetter..., '\0'};
    using Made = Result<typename Row::Result>;

    static PyObject* Run(PyObject* args) { return Run(args, std::index_sequence_for<Kinds...>{}); }

    template <size_t... I>
    static PyObject* Run(PyObject* args, std::index_sequence<I...>) {
        unsigned long long id = 0;
        std::tuple<typename Argument<Kinds>::Parsed...> parsed{};
        bool parsedAll = false;
        if constexpr (OfComponent) {
            parsedAll = PyArg_ParseTuple(args, kFormatWithId, &id, &std::get<I>(parsed)...) != 0;
        } else {
            parsedAll = PyArg_ParseTuple(args, kFormatAlone, &std::get<I>(parsed)...) != 0;
        }
        if (!parsedAll) {
            return Refuse();
        }
        const BasicType::ClassicLocaleScope classic;
        std::tuple<typename Argument<Kinds>::Held...> held{};
        const bool prepared = (Argument<Kinds>::Prepare(std::get<I>(parsed), std::get<I>(held)) && ...);
        if (!prepared) {
            return Refuse();
        }
        const auto passed = std::tuple_cat(IdHalves(id), Argument<Kinds>::Pass(std::get<I>(held))...);
        return Made::Build([&passed](auto... outPlaces) {
            return std::apply([&](auto... arguments) { return Row::Call(arguments..., outPlaces...); },
                              passed);
        });
    }

    static auto IdHalves([[maybe_unused]] unsigned long long id) {
        if constexpr (OfComponent) {
            return std::tuple<uint32_t, uint32_t>(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
        } else {
            return std::tuple<>();
        }
    }

    static PyObject* Refuse() {
        if (OfComponent && Made::kSaysInvalid) {
            SayInvalidCall(Row::kFunctionName);
        }
        return nullptr;
    }
};

// The extension function of a row with columns.
template <class Row>
PyObject* PyConvert(PyObject*, PyObject* args) {
    return Convert<Row, typename Row::Arguments, true>::Run(args);
}

// The extension function of a row of a function of no component: its first column is the first
// argument, and bad arguments leave only the parser's error.
template <class Row>
PyObject* PyDevice(PyObject*, PyObject* args) {
    return Convert<Row, typename Row::Arguments, false>::Run(args);
}

}  // namespace PyRows
}  // namespace Script
}  // namespace Tovra
