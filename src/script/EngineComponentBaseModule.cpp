#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <climits>
#include <cstdio>
#include <string>

#include "Component/ComponentBase.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "foundation/InternString.h"
#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "foundation/WideString.h"
#include "script/ComponentBaseAnimationModule.h"
#include "script/ComponentBaseApi.h"
#include "script/CoreLibraryApi.h"
#include "script/CoreModules.h"
#include "script/PropertyLookupCache.h"
#include "script/PythonGlue.h"
#include "script/PythonMethodEntry.h"
#include "script/QXApiPythonColumns.h"

namespace Tovra {
namespace Script {
namespace CoreModules {

namespace {

using BasicType::InternString;
using Component::ComponentBase;

// Diagnostics of these functions go to standard output, as the scripts' own prints do.
template <class... Args>
void Say(const char* format, Args... args) {
    std::printf(format, args...);
    std::fflush(stdout);
}

void SayText(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A str argument as UTF-8; null (with the Python error set) when it holds no valid text.
const char* Utf8(PyObject* text) {
    return PyUnicode_AsUTF8(text);
}

PyObject* EmptyBytes() {
    return PyBytes_FromStringAndSize("", 0);
}

const char16_t* WideText(const BasicType::WideString& text) {
    const char16_t* wide = text.GetText();
    return wide != nullptr ? wide : u"";
}

uint32_t Low(unsigned long long id) {
    return static_cast<uint32_t>(id);
}

uint32_t High(unsigned long long id) {
    return static_cast<uint32_t>(id >> 32);
}

// The shapes of the module's rows (QXApiListComponentBase.inc): each a template over its row.

void SayInvalidCall(const char* function) {
    Say("Invalid Python call parameter to %s", function);
}

template <class Row>
PyObject* PyKindOf(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* className = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &className)) {
        SayInvalidCall(Row::kFunctionName);
        return nullptr;
    }
    if (Component::FindComponentById(id) == nullptr) {
        return PyLong_FromLong(0);
    }
    const char* name = Utf8(className);
    if (name == nullptr) {
        return nullptr;
    }
    const BasicType::WideString wide(name);
    return PyLong_FromLong(Row::Call(Low(id), High(id), WideText(wide)));
}

// The property behind (id, group, group key, name); prints what was not found in the caller's words.
struct Lookup {
    const char* lookupFailure;
    const char* groupIndexed;
    const char* group;
    const char* propertyIndexed;
    const char* property;
};

// Each text ends its line, as GetProperty's do: without the line end the next output runs on.
const Lookup kSetLookup = {
    "Script Lookup Errror in PythonExtend_ComponentBase_SetProperty\n",
    "Python call PropertyGroup Property%s[%d] is not Found\n",
    "Python call PropertyGroup Property%s is not Found\n",
    "Python call PropertyGroup Property%s[%d].%s is not Found\n",
    "Python call PropertyGroup Property%s.%s is not Found\n",
};

const Lookup kGetLookup = {
    "Script Lookup Errror in PythonExtend_ComponentBase_GetProperty\n",
    "Python call PropertyGroup Property%s[%d] is not Found\n",
    "Python call PropertyGroup Property%s is not Found\n",
    "Python call PropertyGroup Property%s[%d].%s is not Found\n",
    "Python call PropertyGroup Property%s.%s is not Found\n",
};

// The hash of the two names for the kept look-ups: the one plain str objects keep in themselves,
// else one over their texts.
uint64_t NamesHash(PyObject* group, PyObject* property, const char* groupText, const char* propertyText) {
    if (PyUnicode_CheckExact(group) && PyUnicode_CheckExact(property)) {
        const Py_hash_t groupHash = PyObject_Hash(group);
        const Py_hash_t propertyHash = PyObject_Hash(property);
        if (groupHash != -1 && propertyHash != -1) {
            return static_cast<uint64_t>(groupHash) * 0x9E3779B97F4A7C15ull ^
                   static_cast<uint64_t>(propertyHash);
        }
        PyErr_Clear();
    }
    return PropertyLookupCache::TextHash(groupText, propertyText);
}

// Where no group's key equals the index: the (index + 1)-th of the groups of that name, when several
// carry it (the bodies of a skeleton, the bones of a suit), as the list attributes of the class texts
// and the compiled accessors number them. A name that one group alone carries keeps the key rule.
Component::PropertyGroup* RepeatedGroupAt(ComponentBase& component, InternString groupName, int index) {
    Component::PropertyGroup* found = nullptr;
    int named = 0;
    const int count = component.GetPropertyGroupCount();
    for (int i = 0; i < count; ++i) {
        Component::PropertyGroup* group = component.GetPropertyGroup(i);
        if (group == nullptr || group->name != groupName) {
            continue;
        }
        if (named == index) {
            found = group;
        }
        ++named;
    }
    return named >= 2 ? found : nullptr;
}

Component::Property* FindProperty(const Lookup& words, unsigned long long id, const char* groupText,
                                  int groupIndex, const char* propertyText, uint64_t namesHash) {
    PropertyLookupCache& cache = PropertyLookupCache::Instance();
    if (Component::Property* kept = cache.Find(id, groupText, groupIndex, propertyText, namesHash)) {
        return kept;
    }
    static const InternString kComponentBase("ComponentBase");
    const InternString groupName(groupText);
    const InternString propertyName(propertyText);
    ComponentBase* component = Component::FindComponentById(id);
    if (component == nullptr || !component->IsKindOf(kComponentBase)) {
        SayText(words.lookupFailure);
        return nullptr;
    }
    Component::PropertyGroup* group = component->FindPropertyGroup(groupName, groupIndex);
    if (group == nullptr && groupIndex >= 0) {
        group = RepeatedGroupAt(*component, groupName, groupIndex);
    }
    if (group == nullptr) {
        if (groupIndex >= 0) {
            Say(words.groupIndexed, groupName.GetText(), groupIndex);
        } else {
            Say(words.group, groupName.GetText());
        }
        return nullptr;
    }
    Component::Property* property = group->FindProperty(propertyName.GetText());
    if (property == nullptr) {
        if (groupIndex >= 0) {
            Say(words.propertyIndexed, groupName.GetText(), groupIndex, propertyName.GetText());
        } else {
            Say(words.property, groupName.GetText(), propertyName.GetText());
        }
        return nullptr;
    }
    cache.Store(id, groupText, groupIndex, propertyText, namesHash, component, group, property);
    return property;
}

// The arguments of SetProperty and GetProperty: (id, group name, group key, property name, property
// key[, value]).
struct PropertyArguments {
    unsigned long long id = 0;
    PyObject* groupName = nullptr;
    int groupIndex = 0;
    PyObject* propertyName = nullptr;
    int propertyIndex = 0;
    PyObject* value = nullptr;
};

// An exact int that fits an int, as the "i" format reads it.
bool ReadSmallInt(PyObject* object, int& out) {
    if (!PyLong_CheckExact(object)) {
        return false;
    }
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(object, &overflow);
    if (overflow != 0 || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

// Reads the arguments of the usual shape (an exact int id, exact str names and small int keys)
// directly; any other goes through the tuple parser, which converts or refuses them and raises
// its errors as it always did. False with the Python error set.
bool ReadPropertyArguments(PyObject* const* args, Py_ssize_t count, bool withValue, PropertyArguments& out) {
    const Py_ssize_t expected = withValue ? 6 : 5;
    if (count == expected && PyLong_CheckExact(args[0]) && PyUnicode_CheckExact(args[1]) &&
        ReadSmallInt(args[2], out.groupIndex) && PyUnicode_CheckExact(args[3]) &&
        ReadSmallInt(args[4], out.propertyIndex)) {
        out.id = PyLong_AsUnsignedLongLongMask(args[0]);
        out.groupName = args[1];
        out.propertyName = args[3];
        out.value = withValue ? args[5] : nullptr;
        return true;
    }
    PyObject* tuple = PyTuple_New(count);
    if (tuple == nullptr) {
        return false;
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        Py_INCREF(args[i]);
        PyTuple_SET_ITEM(tuple, i, args[i]);
    }
    // The objects parsed out are the caller's arguments, alive for the whole call.
    const int parsed = withValue ? PyArg_ParseTuple(tuple, "KUiUiO", &out.id, &out.groupName, &out.groupIndex,
                                                    &out.propertyName, &out.propertyIndex, &out.value)
                                 : PyArg_ParseTuple(tuple, "KUiUi", &out.id, &out.groupName, &out.groupIndex,
                                                    &out.propertyName, &out.propertyIndex);
    Py_DECREF(tuple);
    return parsed != 0;
}

// Python only: the text names no C function.
template <class>
PyObject* PySetProperty(PyObject*, PyObject* const* args, Py_ssize_t count) {
    PropertyArguments in;
    if (!ReadPropertyArguments(args, count, true, in)) {
        SayText("Invalid Python call parameter to PythonExtend_ComponentBase_SetProperty\n");
        return nullptr;
    }
    const char* groupText = Utf8(in.groupName);
    const char* propertyText = groupText != nullptr ? Utf8(in.propertyName) : nullptr;
    if (propertyText == nullptr) {
        return nullptr;
    }
    Component::Property* property =
        FindProperty(kSetLookup, in.id, groupText, in.groupIndex, propertyText,
                     NamesHash(in.groupName, in.propertyName, groupText, propertyText));
    if (property == nullptr || property->value == nullptr) {
        return PyLong_FromLong(0);
    }
    PythonGlue::PutBackWatch watch(property->value);
    // Nothing stored means nothing changed: the observers stay quiet and the script learns of it.
    if (!PythonGlue::PyToValue(in.value, property->value)) {
        const std::string given = PythonGlue::PyTypeName(in.value);
        if (in.groupIndex >= 0) {
            Say("Python call PropertyGroup Property%s[%d].%s cannot take the %s given; it keeps its value\n",
                groupText, in.groupIndex, propertyText, given.c_str());
        } else {
            Say("Python call PropertyGroup Property%s.%s cannot take the %s given; it keeps its value\n",
                groupText, propertyText, given.c_str());
        }
        return PyLong_FromLong(0);
    }
    watch.Written();
    property->value->changed.Invoke(property->value);
    // A value its observers put back as it was (a port out of range) was refused as well.
    return PyLong_FromLong(watch.PutBack() ? 0 : 1);
}

template <class>
PyObject* PyGetProperty(PyObject*, PyObject* const* args, Py_ssize_t count) {
    PropertyArguments in;
    if (!ReadPropertyArguments(args, count, false, in)) {
        SayText("Invalid Python call parameter to PythonExtend_ComponentBase_GetProperty\n");
        return nullptr;
    }
    const char* groupText = Utf8(in.groupName);
    const char* propertyText = groupText != nullptr ? Utf8(in.propertyName) : nullptr;
    if (propertyText == nullptr) {
        return nullptr;
    }
    Component::Property* property =
        FindProperty(kGetLookup, in.id, groupText, in.groupIndex, propertyText,
                     NamesHash(in.groupName, in.propertyName, groupText, propertyText));
    if (property == nullptr || property->value == nullptr) {
        return EmptyBytes();
    }
    PyObject* result = PythonGlue::ValueToPy(property->value);
    if (result == nullptr) {
        PyErr_Clear();
        return EmptyBytes();
    }
    return result;
}

// The common tail of the message functions: the name as UTF-16 and both vectors from their texts.
struct MessageArguments {
    BasicType::WideString name;
    Math3D::Vector4 a;
    Math3D::Vector4 b;
};

bool ReadMessageArguments(PyObject* name, PyObject* aText, PyObject* bText, MessageArguments& out) {
    const char* nameText = Utf8(name);
    const char* a = nameText != nullptr ? Utf8(aText) : nullptr;
    const char* b = a != nullptr ? Utf8(bText) : nullptr;
    if (b == nullptr) {
        return false;
    }
    out.name = BasicType::WideString(nameText);
    out.a = BasicType::TextToVector4(a);
    out.b = BasicType::TextToVector4(b);
    return true;
}

// SendMessage and PostMessage.
template <class Row>
PyObject* PyMessage(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    int value = 0;
    PyObject* a = nullptr;
    PyObject* b = nullptr;
    if (!PyArg_ParseTuple(args, "KUiUU", &id, &name, &value, &a, &b)) {
        SayInvalidCall(Row::kFunctionName);
        return nullptr;
    }
    MessageArguments message;
    if (!ReadMessageArguments(name, a, b, message)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(Low(id), High(id), WideText(message.name), value, message.a, message.b));
}

template <class Row>
PyObject* PyTimedMessage(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    float delay = 0.0f;
    int value = 0;
    PyObject* a = nullptr;
    PyObject* b = nullptr;
    if (!PyArg_ParseTuple(args, "KUfiUU", &id, &name, &delay, &value, &a, &b)) {
        SayInvalidCall(Row::kFunctionName);
        return nullptr;
    }
    MessageArguments message;
    if (!ReadMessageArguments(name, a, b, message)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(Low(id), High(id), WideText(message.name), static_cast<double>(delay),
                                     value, message.a, message.b));
}

template <class Row>
PyObject* PyPeriodicMessage(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* name = nullptr;
    float interval = 0.0f;
    int repeat = 0;
    int value = 0;
    PyObject* a = nullptr;
    PyObject* b = nullptr;
    if (!PyArg_ParseTuple(args, "KUfiiUU", &id, &name, &interval, &repeat, &value, &a, &b)) {
        SayInvalidCall(Row::kFunctionName);
        return nullptr;
    }
    MessageArguments message;
    if (!ReadMessageArguments(name, a, b, message)) {
        return nullptr;
    }
    return PyLong_FromLong(Row::Call(Low(id), High(id), WideText(message.name), static_cast<double>(interval),
                                     repeat, value, message.a, message.b));
}

#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentBase.inc"
#include "script/QXApiListEnd.h"

// The rows of the list, in list order.
PyMethodDef methods[] = {
#define QX_PYTHON_IN_ComponentBase(...) __VA_ARGS__
#include "script/QXApiPythonTableForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentBase.inc"
#include "script/QXApiListEnd.h"
#undef QX_PYTHON_IN_ComponentBase
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT, "EngineComponentBase", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr};

// The owner a list attribute's later elements hold: their accessors pass the group key of the
// first group, which it replaces by the element's index, so that element i reaches the
// (i + 1)-th group of that name. Anything else it takes from the component object.
const char kPropertyGroupText[] =
    "class PropertyGroup:\n"
    "    def __init__(self, componentBase):\n"
    "        self.ComponentBase = componentBase\n"
    "class PropertyElementOwner:\n"
    "    def __init__(self, componentBase, index):\n"
    "        self.Owner = componentBase\n"
    "        self.Index = index\n"
    "    def __getattr__(self, name):\n"
    "        return getattr(self.__dict__['Owner'], name)\n"
    "    def SetProperty(self, a, b, c, d, e):\n"
    "        return self.Owner.SetProperty(a, self.Index, c, d, e)\n"
    "    def GetProperty(self, a, b, c, d):\n"
    "        return self.Owner.GetProperty(a, self.Index, c, d)\n";

const char kComponentBaseText[] =
    "import EngineComponentBase\n"
    "class ComponentBase:\n"
    "    def __init__(self, uid):\n"
    "        if type(uid) is int:\n"
    "            self.UID = uid\n"
    "        else:\n"
    "            self.UID = uid.UID\n"
    "    def KindOf(self, a):\n"
    "        return EngineComponentBase.KindOf(self.UID, a)\n"
    "    def TimedMessage(self, a, b, c, d, e):\n"
    "        return EngineComponentBase.TimedMessage(self.UID, a, b, c, str(d), str(e))\n"
    "    def PeriodicMessage(self, a, b, c, d, e, f):\n"
    "        return EngineComponentBase.PeriodicMessage(self.UID, a, b, c, d, str(e), str(f))\n"
    "    def SetProperty(self, a, b, c, d, e):\n"
    "        return EngineComponentBase.SetProperty(self.UID, a, b, c, d, e)\n"
    "    def GetProperty(self, a, b, c, d):\n"
    "        return EngineComponentBase.GetProperty(self.UID, a, b, c, d)\n"
    "    def AnimatePropertyVector4(self, propertyName, value, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyVector4(self.UID, propertyName, str(value), laptime, "
    "curveType)\n"
    "    def AnimatePropertyVector4Loop(self, propertyName, value, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyVector4Loop(self.UID, propertyName, str(value), "
    "laptime, "
    "curveType)\n"
    "    def AnimatePropertyVector4Delay(self, propertyName, value, beginTime, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyVector4Delay(self.UID, propertyName, str(value), "
    "beginTime, "
    "laptime, curveType)\n"
    "    def AnimatePropertyVector4Mask(self, propertyName, value, laptime, curveType, mask):\n"
    "        return EngineComponentBase.AnimatePropertyVector4Mask(self.UID, propertyName, str(value), "
    "laptime, "
    "curveType, mask)\n"
    "    def AnimatePropertyVector4MaskLoop(self, propertyName, value, laptime, curveType, mask):\n"
    "        return EngineComponentBase.AnimatePropertyVector4MaskLoop(self.UID, propertyName, str(value), "
    "laptime, "
    "curveType, mask)\n"
    "    def AnimatePropertyVector4MaskDelay(self, propertyName, value, beginTime, laptime, curveType, "
    "mask):\n"
    "        return EngineComponentBase.AnimatePropertyVector4MaskDelay(self.UID, propertyName, str(value), "
    "beginTime, laptime, curveType, mask)\n"
    "    def AnimatePropertyQuaternion(self, propertyName, value, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyQuaternion(self.UID, propertyName, str(value), "
    "laptime, "
    "curveType)\n"
    "    def AnimatePropertyQuaternionLoop(self, propertyName, value, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyQuaternionLoop(self.UID, propertyName, str(value), "
    "laptime, "
    "curveType)\n"
    "    def AnimatePropertyQuaternionDelay(self, propertyName, value, beginTime, laptime, curveType):\n"
    "        return EngineComponentBase.AnimatePropertyQuaternionDelay(self.UID, propertyName, str(value), "
    "beginTime, laptime, curveType)\n"
    "    def AnimatePropertyRemoveAll(self, propertyName):\n"
    "        return EngineComponentBase.AnimatePropertyRemoveAll(self.UID, propertyName)\n";

}  // namespace

struct _object* InitEngineComponentBase() {
    for (PyMethodDef* method = methods; method->ml_name != nullptr; ++method) {
        std::printf("Extending Function %s.%s Registered\n", moduleDefinition.m_name, method->ml_name);
    }
    std::fflush(stdout);
    return PyModule_Create2(&moduleDefinition, 1013);
}

void DefineComponentBaseClass() {
    PythonGlue::RunEngineCode(kPropertyGroupText);
    PythonGlue::RunEngineCode(kComponentBaseText);
}

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
