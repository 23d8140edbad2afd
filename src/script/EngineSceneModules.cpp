#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Component/LinkableManager.h"
#include "script/ScriptComponent.h"
#include "script/ScriptInterfaceActorPython.h"
#include "script/EngineModules.h"
#include "script/PythonMethodEntry.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXApiPythonConvert.h"
#include "render/DeviceInput.h"

// The modules of the scene classes and of the headset's input, their rows from the declaration lists.
namespace Tovra {
namespace Script {
namespace EngineModules {

namespace {
using namespace PyRows;

// The one function that looks its component up: the actor's Python object as a new reference. A
// missing component or actor, and an actor that is not a Python one (a compiled-library actor's
// instance is the library's handle), give None: a null without an error would make the interpreter
// raise SystemError in the calling script.
template <class>
PyObject* PyGetActor(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    if (!PyArg_ParseTuple(args, "K", &id)) {
        return nullptr;
    }
    auto* component = dynamic_cast<ScriptComponent*>(Component::FindComponentById(id));
    auto* actor = component != nullptr
                      ? dynamic_cast<ScriptInterfaceActorPython*>(component->GetScriptActor())
                      : nullptr;
    auto* object = actor != nullptr ? static_cast<PyObject*>(actor->ScriptInstance()) : nullptr;
    if (object == nullptr) {
        Py_RETURN_NONE;
    }
    Py_INCREF(object);
    return object;
}

// The headset's trigger reading with the module's order of arguments: the flag before the kind.
float TriggerByFlag(const char* device, int32_t hand, int32_t flag, int32_t kind) {
    return Renderer::DeviceInput::GetTrigger(device, hand, kind, flag != 0);
}

// Each list expansion forgets its form, so the form comes again before each list.
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_TransformGroup(...) __VA_ARGS__
PyMethodDef transformGroupTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_TransformGroup

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_Camera(...) __VA_ARGS__
PyMethodDef cameraTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListCamera.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Camera

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_World(...) __VA_ARGS__
PyMethodDef worldTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_World

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_ScriptComponent(...) __VA_ARGS__
#define QX_PYTHON_IN_DeviceInput(...)
PyMethodDef scriptComponentTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_ScriptComponent
#undef QX_PYTHON_IN_DeviceInput

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_ScriptComponent(...)
#define QX_PYTHON_IN_DeviceInput(...) __VA_ARGS__
PyMethodDef deviceInputTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_ScriptComponent
#undef QX_PYTHON_IN_DeviceInput

#define VL_SCENE_MODULE(Class, table) \
    { PyModuleDef_HEAD_INIT, "Engine" #Class, nullptr, -1, table, nullptr, nullptr, nullptr, nullptr }
PyModuleDef transformGroupModule = VL_SCENE_MODULE(TransformGroup, transformGroupTable);
PyModuleDef cameraModule = VL_SCENE_MODULE(Camera, cameraTable);
PyModuleDef worldModule = VL_SCENE_MODULE(World, worldTable);
PyModuleDef scriptComponentModule = VL_SCENE_MODULE(ScriptComponent, scriptComponentTable);
PyModuleDef deviceInputModule = VL_SCENE_MODULE(DeviceInput, deviceInputTable);
#undef VL_SCENE_MODULE
}  // namespace

PyObject* InitEngineTransformGroup() {
    return Create(&transformGroupModule);
}

PyObject* InitEngineCamera() {
    return Create(&cameraModule);
}

PyObject* InitEngineWorld() {
    return Create(&worldModule);
}

PyObject* InitEngineScriptComponent() {
    return Create(&scriptComponentModule);
}

PyObject* InitEngineDeviceInput() {
    return Create(&deviceInputModule);
}

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
