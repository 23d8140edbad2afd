/*
 * Builds four Python extension modules whose functions come from declaration lists. Each list is
 * expanded twice: first in the row form, for the code behind the functions, then in the table
 * form, for the module's method table. A static definition ties each table to its module name, and
 * the Init functions pass that definition to the shared Create, which logs the entries and makes
 * the module.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/EngineModules.h"
#include "script/PythonMethodEntry.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXApiPythonConvert.h"

// The modules of animation, models, sound and the coding server, their rows from the declaration lists.
namespace Tovra {
namespace Script {
namespace EngineModules {

namespace {
using namespace PyRows;

// Each list expansion forgets its form, so the form comes again before each list.
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListSound.inc"
#include "script/QXApiListEnd.h"
#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiPythonTableForms.h"
// Rows marked for this module expand to themselves and so land in the table below. The macro has
// to be defined before the list is included.
#define QX_PYTHON_IN_Animation(...) __VA_ARGS__
PyMethodDef animationTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Animation

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_Fbx(...) __VA_ARGS__
// The closing null entry ends the table; Create loops until it meets a null ml_name, so rows must
// come before it.
PyMethodDef fbxTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Fbx

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_Sound(...) __VA_ARGS__
PyMethodDef soundTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListSound.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Sound

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_TaskYardComponent(...) __VA_ARGS__
PyMethodDef taskYardTable[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_TaskYardComponent

// The class name is turned into a string and joined to the prefix: Animation gives
// "EngineAnimation". The -1 says the module keeps its state in globals.
#define VL_MEDIA_MODULE(Class, table) \
    { PyModuleDef_HEAD_INIT, "Engine" #Class, nullptr, -1, table, nullptr, nullptr, nullptr, nullptr }
// Static storage matters here, as the interpreter refers to the definition and its table for as
// long as the module lives.
PyModuleDef animationModule = VL_MEDIA_MODULE(Animation, animationTable);
PyModuleDef fbxModule = VL_MEDIA_MODULE(Fbx, fbxTable);
PyModuleDef soundModule = VL_MEDIA_MODULE(Sound, soundTable);
PyModuleDef taskYardModule = VL_MEDIA_MODULE(TaskYardComponent, taskYardTable);
#undef VL_MEDIA_MODULE
}  // namespace

// Returns null with a Python error set if the module cannot be created.
PyObject* InitEngineAnimation() {
    return Create(&animationModule);
}

PyObject* InitEngineFbx() {
    return Create(&fbxModule);
}

PyObject* InitEngineSound() {
    return Create(&soundModule);
}

PyObject* InitEngineTaskYardComponent() {
    return Create(&taskYardModule);
}

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
