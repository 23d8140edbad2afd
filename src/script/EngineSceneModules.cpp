#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/EngineModules.h"
#include "script/QXApiPythonConvert.h"

namespace Tovra {
namespace Script {
namespace EngineModules {

namespace {
using namespace PyRows;

#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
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

#define VL_SCENE_MODULE(Class, table) \
    { PyModuleDef_HEAD_INIT, "Engine" #Class, nullptr, -1, table, nullptr, nullptr, nullptr, nullptr }
PyModuleDef transformGroupModule = VL_SCENE_MODULE(TransformGroup, transformGroupTable);
#undef VL_SCENE_MODULE
}  // namespace

PyObject* InitEngineTransformGroup() {
    return Create(&transformGroupModule);
}

}  // namespace EngineModules
}  // namespace Script
}  // namespace Tovra
