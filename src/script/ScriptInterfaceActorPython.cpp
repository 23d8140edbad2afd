/*
 * Runs a Python script's object on behalf of the engine and keeps its exported fields in step with
 * it. Load leads to CreateFields, which runs the file, makes the object and builds the field list
 * from the dictionary FieldCheck returns; WriteFields later sets the engine's values on the
 * object. The active flag gates the calls to life-cycle and event methods, and their results go
 * through Finish, which clears that flag on failure. One failing method therefore silences the
 * later ones until CreateFields finds the class again.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/ScriptInterfaceActorPython.h"

#include <cstdio>
#include <string>

#include "Component/Property.h"
#include "Component/TypeBase.h"
#include "Component/TypeComponent.h"
#include "foundation/Debugger.h"
#include "foundation/FileServices.h"
#include "foundation/OsFileSystem.h"
#include "script/PythonGlue.h"
#include "script/ScriptFlags.h"

namespace Tovra {
namespace Script {

using BasicType::String;

bool PythonActorPropertyData::SetLastValue(PyObject* pyObject) {
    if (values.empty()) {
        return false;
    }
    return PythonGlue::PyToValue(pyObject, values.back().get());
}

ScriptInterfaceActorPython::ScriptInterfaceActorPython() {
    kind = KindPython;
    fieldData.reset(new PythonActorPropertyData);
}

ScriptInterfaceActorPython::~ScriptInterfaceActorPython() {
    // Once the interpreter has been finalised the reference can no longer be released, so it is
    // then simply left.
    if (object != nullptr && Py_IsInitialized()) {
        Py_DECREF(object);
    }
}

bool ScriptInterfaceActorPython::Load(const FileIO::Path& scriptPath) {
    path.Assign(scriptPath);
    Debugger::Log("Loading Actor Python %s", path.ToAliasText().GetText());
    if (!PythonEnabled) {
        return true;
    }
    scriptName = path.GetNameWithoutExtension();
    kind = KindPython;
    // The outcome of this call does not change the answer of Load, which is true either way;
    // whether the script can run shows in active.
    CreateFields();
    return true;
}

bool ScriptInterfaceActorPython::FirstReportOf(const std::string& failure) {
    if (failure == reportedFailure)
        return false;
    reportedFailure = failure;
    return true;
}

void ScriptInterfaceActorPython::CreateFields() {
    // The first Python script starts the interpreter.
    if (!PythonGlue::EnsureStarted()) {
        return;
    }
    String source;
    // Copied into a std::string because the path text belongs to a temporary that ends with this
    // statement.
    const std::string file = path.GetWindowsPath().GetText();
    if (!FileIO::ReadFileToString(path, source)) {
        // A file the file layer refused (a FIFO, a device) is told about there already.
        if (FirstReportOf("read\n" + file) && !FileIO::Os::RefusalTold(file.c_str()))
            Debugger::Debugger::Instance()->LogFiltered(Debugger::LogResourceLoadError,
                                                        "Python script %s cannot be read (class %s)",
                                                        file.c_str(), scriptName.GetText());
        active = false;
        return;
    }
    const std::string text = source.GetText() ? source.GetText() : "";
    // The last argument is false when this same failure, with the same path and text, is already
    // recorded. As the text is part of the key, an edited script that fails again counts as a new
    // failure.
    if (!PythonGlue::RunFile(text.c_str(), file.c_str(), reportedFailure != "run\n" + file + "\n" + text)) {
        FirstReportOf("run\n" + file + "\n" + text);
        std::fputs("run fail----------\n", stdout);
        std::fflush(stdout);
        return;
    }
    // Nothing was installed until the file had been read and run, so a failure before this point
    // leaves the previous fields and their values in place. The raw pointer stays valid below
    // because fieldData owns the object from the next line on.
    auto* data = new PythonActorPropertyData;
    std::unique_ptr<ActorPropertyData> previous = ReplaceFieldData(data);
    if (object != nullptr) {
        // Py_CLEAR empties the member before dropping the reference, so a finaliser that runs now
        // cannot reach the old object through it.
        Py_CLEAR(object);
    }
    PyObject* main = PythonGlue::MainModule();
    const char* name = scriptName.GetText();
    PyObject* type = main != nullptr ? PyObject_GetAttrString(main, name) : nullptr;
    active = type != nullptr;
    if (type == nullptr) {
        PyErr_Clear();
        if (FirstReportOf("class\n" + file + "\n" + text))
            Debugger::Debugger::Instance()->LogFiltered(
                Debugger::LogResourceLoadError, "Python script %s defines no class %s", file.c_str(), name);
        return;
    }
    // The class was found, so the record is emptied: if the same failure comes back later, it is
    // reported again.
    reportedFailure.clear();
    object = PyObject_CallNoArgs(type);
    Py_DECREF(type);
    if (object != nullptr)
        ++objectsMade;
    if (object == nullptr) {
        // Reported by the first event, which fails on the missing object.
        PyErr_Clear();
        return;
    }
    // Without a FieldCheck method the script is switched off, even though its object was made.
    if (!PyObject_HasAttrString(object, "FieldCheck")) {
        active = false;
        return;
    }
    PyObject* fields = PyObject_CallMethod(object, "FieldCheck", nullptr);
    if (fields == nullptr) {
        PyErr_Print();
        return;
    }
    if (PyDict_Check(fields)) {
        PyObject* key = nullptr;
        PyObject* item = nullptr;
        Py_ssize_t position = 0;
        while (PyDict_Next(fields, &position, &key, &item)) {
            // A key that is no string, or one that has no UTF-8 form, yields null. The latter also
            // raises a Python error, which must be cleared before the next Python call.
            const char* keyText = PyUnicode_Check(key) ? PyUnicode_AsUTF8(key) : nullptr;
            if (keyText == nullptr) {
                PyErr_Clear();
                continue;
            }
            if (keyText[0] == '_') {
                continue;
            }
            const std::string typeName = PythonGlue::PyTypeName(item);
            if (typeName != "list") {
                // The names are appended only when AddField accepted the type, which keeps
                // typeNames and fieldNames parallel to values. SetLastValue writes to the last
                // value, so it has to follow its own AddField.
                if (data->AddField(typeName.c_str(), keyText) != nullptr) {
                    data->typeNames.emplace_back(typeName.c_str());
                    data->fieldNames.emplace_back(keyText);
                    data->SetLastValue(item);
                }
                continue;
            }
            // A list becomes one field per element: speeds = [1.5, 2.5] gives speeds[0] and
            // speeds[1], each with the type of its own element. An empty list gives no field.
            const Py_ssize_t count = PyList_Size(item);
            for (Py_ssize_t j = 0; j < count; ++j) {
                PyObject* element = PyList_GetItem(item, j);
                const std::string elementType = PythonGlue::PyTypeName(element);
                String elementName;
                elementName.Format("%s[%d]", keyText, static_cast<int>(j));
                if (data->AddField(elementType.c_str(), elementName.GetText()) != nullptr) {
                    data->typeNames.emplace_back(elementType.c_str());
                    data->fieldNames.push_back(elementName);
                    data->SetLastValue(element);
                }
            }
        }
    }
    // Keys, items and the key texts are borrowed from this dictionary, so it is released only
    // after the loop has copied what it needs.
    Py_DECREF(fields);
    data->group.name = BasicType::InternString(name);
    CarryOverValues(previous.get());
}

void ScriptInterfaceActorPython::WriteFields() {
    if (object == nullptr || !fieldData) {
        return;
    }
    for (size_t i = 0; i < fieldData->values.size() && i < fieldData->fieldNames.size(); ++i) {
        const char* name = fieldData->fieldNames[i].GetText();
        Component::Property* property = fieldData->group.FindProperty(name);
        if (property == nullptr || property->value == nullptr) {
            continue;
        }
        PyObject* value = PythonGlue::ValueToPy(property->value);
        if (property->value->GetTypeId() == Component::TypeComponentBase::kTypeId) {
            // The engine object the script keeps in the field now stands for the linked component.
            PyObject* held =
                PyObject_HasAttrString(object, name) ? PyObject_GetAttrString(object, name) : nullptr;
            if (held != nullptr) {
                // Only the UID attribute of the held object changes, so the script keeps the same
                // object. If the field holds None, setting the attribute fails and the error is
                // dropped.
                if (PyObject_SetAttrString(held, "UID", value) != 0) {
                    PyErr_Clear();
                }
                Py_DECREF(held);
            }
        } else if (PyObject_SetAttrString(object, name, value) != 0) {
            // Setting no value removes the attribute; a missing one is no error here.
            PyErr_Clear();
        }
        Py_XDECREF(value);
    }
}

// Takes over the reference to result. A null result means the call failed, or could not be made at
// all, and both cases end with the script deactivated.
void ScriptInterfaceActorPython::Finish(PyObject* result) {
    if (result == nullptr) {
        if (PyErr_Occurred()) {
            PyErr_Print();
        }
        active = false;
        return;
    }
    Py_DECREF(result);
}

void ScriptInterfaceActorPython::CallPlain(const char* method) {
    if (!active) {
        return;
    }
    if (object == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "the script object was not made");
        Finish(nullptr);
        return;
    }
    // The method is looked up on every call, as a script may replace its own methods; only the
    // name's string is kept.
    PyObject* name = PythonGlue::InternedName(method);
    Finish(name != nullptr ? PyObject_CallMethodNoArgs(object, name) : nullptr);
}

void ScriptInterfaceActorPython::Update() {
    CallPlain("Update");
}

void ScriptInterfaceActorPython::OnEnable() {
    CallPlain("OnEnable");
}

void ScriptInterfaceActorPython::OnDisable() {
    CallPlain("OnDisable");
}

void ScriptInterfaceActorPython::OnDestroy() {
    CallPlain("OnDestroy");
}

void ScriptInterfaceActorPython::OnCreate(uint32_t idLow, uint32_t idHigh) {
    if (!active) {
        return;
    }
    if (object == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "the script object was not made");
        Finish(nullptr);
        return;
    }
    // The cast comes before the shift, as shifting a 32-bit value by 32 is undefined. With idHigh
    // 1 and idLow 2 the script receives 4294967298.
    const unsigned long long id = (static_cast<unsigned long long>(idHigh) << 32) | idLow;
    PyObject* name = PythonGlue::InternedName("OnCreate");
    PyObject* argument = name != nullptr ? PyLong_FromUnsignedLongLong(id) : nullptr;
    // A name or argument that could not be made is passed on as a null result, so it is handled
    // like a failed call.
    Finish(argument != nullptr ? PyObject_CallMethodOneArg(object, name, argument) : nullptr);
    Py_XDECREF(argument);
}

void ScriptInterfaceActorPython::OnMessage(const char* name, int32_t value, const float a[4],
                                           const float b[4]) {
    if (!active) {
        return;
    }
    PyObject* first = PythonGlue::ToPyVector4(a);
    PyObject* second = first != nullptr ? PythonGlue::ToPyVector4(b) : nullptr;
    if (object == nullptr || first == nullptr || second == nullptr) {
        Py_XDECREF(first);
        Py_XDECREF(second);
        // A missing script object raises no Python error by itself, so one is set here to give
        // Finish something to print; an error from building the vectors is kept.
        if (!PyErr_Occurred()) {
            PyErr_SetString(PyExc_RuntimeError, "the event could not be handed to the script");
        }
        Finish(nullptr);
        return;
    }
    // The s format would turn a null name into None, so an empty text stands in and the script
    // gets a str. The O format takes references of its own, which is why both vectors are still
    // released below.
    Finish(PyObject_CallMethod(object, "OnMessage", "(siOO)", name != nullptr ? name : "",
                               static_cast<int>(value), first, second));
    Py_DECREF(first);
    Py_DECREF(second);
}

}  // namespace Script
}  // namespace Tovra
