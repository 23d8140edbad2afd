#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Component/LinkableManager.h"
#include "script/ScriptComponent.h"
#include "script/ScriptInterfaceActorPython.h"
#include "script/EngineModules.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXApiPythonConvert.h"

// The modules of the scene classes, their rows from the declaration lists.
namespace Tovra {
namespace Script {
namespace EngineModules {

namespace {
using namespace PyRows;

// The one function that looks its component up: the actor's Python object as a new reference. A
// missing component or actor, and an actor that is not a Python one (a compiled-library actor's
// instance is the library's handle), give null without an error, as the interpreter expects of a
// call that failed without an exception.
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
        return nullptr;
    }
    Py_INCREF(object);
    return object;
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
PyMethodDef scriptComponentTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_ScriptComponent

#define VL_SCENE_MODULE(Class, table) \
    { PyModuleDef_HEAD_INIT, "Engine" #Class, nullptr, -1, table, nullptr, nullptr, nullptr, nullptr }
PyModuleDef transformGroupModule = VL_SCENE_MODULE(TransformGroup, transformGroupTable);
PyModuleDef cameraModule = VL_SCENE_MODULE(Camera, cameraTable);
PyModuleDef worldModule = VL_SCENE_MODULE(World, worldTable);
PyModuleDef scriptComponentModule = VL_SCENE_MODULE(ScriptComponent, scriptComponentTable);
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

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
