#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdio>
#include <string>

#include "Component/PropertyInstance.h"
#include "foundation/WideString.h"
#include "script/ContainerApi.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace CoreModules {

namespace {

void Refuse(const char* function) {
    std::printf("Invalid Python call parameter to PythonExtend_Container_%s", function);
    std::fflush(stdout);
}

// Engine results reach Python unsigned, so -1 reads as the largest 64-bit value.
PyObject* Result(int64_t value) {
    return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value));
}

uint32_t ContainerIdLow(unsigned long long id) {
    return static_cast<uint32_t>(id);
}

uint32_t ContainerIdHigh(unsigned long long id) {
    return static_cast<uint32_t>(id >> 32);
}

// A str argument as UTF-16 for the engine functions; false (with the Python error set) for text
// that has no UTF-8 form.
bool Wide(PyObject* text, BasicType::WideString& out) {
    const char* utf8 = PyUnicode_AsUTF8(text);
    if (utf8 == nullptr) {
        return false;
    }
    out = BasicType::WideString(utf8);
    return true;
}

const char16_t* Text(const BasicType::WideString& text) {
    return text.GetText() != nullptr ? text.GetText() : u"";
}

typedef int64_t (*IdOnly)(uint32_t, uint32_t);
typedef int64_t (*WithInt)(uint32_t, uint32_t, int32_t);
typedef int64_t (*WithText)(uint32_t, uint32_t, const char16_t*);

template <IdOnly Function, const char* Name>
PyObject* CallId(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    if (!PyArg_ParseTuple(args, "K", &id)) {
        Refuse(Name);
        return nullptr;
    }
    return Result(Function(ContainerIdLow(id), ContainerIdHigh(id)));
}

template <WithInt Function, const char* Name>
PyObject* CallInt(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    int number = 0;
    if (!PyArg_ParseTuple(args, "Ki", &id, &number)) {
        Refuse(Name);
        return nullptr;
    }
    return Result(Function(ContainerIdLow(id), ContainerIdHigh(id), number));
}

template <WithText Function, const char* Name>
PyObject* CallText(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* text = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &text)) {
        Refuse(Name);
        return nullptr;
    }
    BasicType::WideString wide;
    if (!Wide(text, wide)) {
        return nullptr;
    }
    return Result(Function(ContainerIdLow(id), ContainerIdHigh(id), Text(wide)));
}

constexpr char kGetReservedComponent[] = "GetReservedComponent";
constexpr char kAddNewChild[] = "AddNewChild";
constexpr char kFindContainer[] = "FindContainer";
constexpr char kGetParentContainer[] = "GetParentContainer";
constexpr char kAddNewComponent[] = "AddNewComponent";
constexpr char kFind[] = "Find";
constexpr char kGetRootContainer[] = "GetRootContainer";
constexpr char kLoadPrefab[] = "LoadPrefab";
constexpr char kFindByName[] = "FindByName";
constexpr char kGetChildrenCount[] = "GetChildrenCount";
constexpr char kGetChild[] = "GetChild";
constexpr char kDeleteChild[] = "DeleteChild";

PyObject* FindComponentByType(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* text = nullptr;
    int n = 0;
    if (!PyArg_ParseTuple(args, "KUi", &id, &text, &n)) {
        Refuse("FindComponentByType");
        return nullptr;
    }
    BasicType::WideString wide;
    if (!Wide(text, wide)) {
        return nullptr;
    }
    return Result(ENG_CAPI_Container_FindComponentByType(ContainerIdLow(id), ContainerIdHigh(id), Text(wide), n));
}

template <int64_t (*Function)(uint32_t, uint32_t, uint32_t, uint32_t), const char* Name>
PyObject* CallTwoIds(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    unsigned long long other = 0;
    if (!PyArg_ParseTuple(args, "KK", &id, &other)) {
        Refuse(Name);
        return nullptr;
    }
    return Result(Function(ContainerIdLow(id), ContainerIdHigh(id), ContainerIdLow(other), ContainerIdHigh(other)));
}

constexpr char kGetChildIndex[] = "GetChildIndex";
constexpr char kCopyContainer[] = "CopyContainer";

PyObject* DetachChild(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    int index = 0;
    if (!PyArg_ParseTuple(args, "Ki", &id, &index)) {
        Refuse("DetachChild");
        return nullptr;
    }
    return Result(ContainerApi::DetachChild(id, index));
}

PyObject* OnWork(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* text = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &text)) {
        std::fputs("Invalid Python call parameter to PythonExtend_ContainerComponent_OnWork", stdout);
        std::fflush(stdout);
        return nullptr;
    }
    BasicType::WideString wide;
    if (!Wide(text, wide)) {
        return nullptr;
    }
    return PyLong_FromLong(ENG_CAPI_ContainerComponent_OnWork(ContainerIdLow(id), ContainerIdHigh(id), Text(wide)));
}

PyObject* GetWorldContainer(PyObject*, PyObject*) {
    return Result(ENG_CAPI_Component_GetRootContainer());
}

PyMethodDef containerMethods[] = {
    {"GetReservedComponent", &CallInt<&ENG_CAPI_Container_GetReservedComponent, kGetReservedComponent>,
     METH_VARARGS, "unexplained"},
    {"AddNewChild", &CallId<&ENG_CAPI_Container_AddNewChild, kAddNewChild>, METH_VARARGS, "unexplained"},
    {"FindContainer", &CallText<&ENG_CAPI_Container_FindContainer, kFindContainer>, METH_VARARGS,
     "unexplained"},
    {"GetParentContainer", &CallId<&ENG_CAPI_Container_GetParentContainer, kGetParentContainer>, METH_VARARGS,
     "unexplained"},
    {"AddNewComponent", &CallText<&ENG_CAPI_Container_AddNewComponent, kAddNewComponent>, METH_VARARGS,
     "unexplained"},
    {"FindComponentByType", &FindComponentByType, METH_VARARGS, "unexplained"},
    {"Find", &CallText<&ENG_CAPI_Container_Find, kFind>, METH_VARARGS, "unexplained"},
    {"GetRootContainer", &CallId<&ENG_CAPI_Container_GetRootContainer, kGetRootContainer>, METH_VARARGS,
     "unexplained"},
    {"LoadPrefab", &CallText<&ENG_CAPI_Container_LoadPrefab, kLoadPrefab>, METH_VARARGS, "unexplained"},
    {"FindByName", &CallText<&ENG_CAPI_Container_FindByName, kFindByName>, METH_VARARGS, "unexplained"},
    {"GetChildrenCount", &CallId<&ENG_CAPI_Container_GetChildrenCount, kGetChildrenCount>, METH_VARARGS,
     "unexplained"},
    {"GetChild", &CallInt<&ENG_CAPI_Container_GetChild, kGetChild>, METH_VARARGS, "unexplained"},
    {"DeleteChild", &CallInt<&ENG_CAPI_Container_DeleteChild, kDeleteChild>, METH_VARARGS, "unexplained"},
    {"GetChildIndex", &CallTwoIds<&ENG_CAPI_Container_GetChildIndex, kGetChildIndex>, METH_VARARGS,
     "unexplained"},
    {"CopyContainer", &CallTwoIds<&ENG_CAPI_Container_CopyContainer, kCopyContainer>, METH_VARARGS,
     "unexplained"},
    {"DetachChild", &DetachChild, METH_VARARGS, "unexplained"},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef containerComponentMethods[] = {
    {"OnWork", &OnWork, METH_VARARGS, "unexplained"},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef archivableMethods[] = {
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef componentMethods[] = {
    {"GetWorldContainer", &GetWorldContainer, METH_VARARGS, "unexplained"},
    {nullptr, nullptr, 0, nullptr},
};

#define VL_MODULE(name, methods) \
    { PyModuleDef_HEAD_INIT, name, nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr }

PyModuleDef containerModule = VL_MODULE("EngineContainer", containerMethods);
PyModuleDef containerComponentModule = VL_MODULE("EngineContainerComponent", containerComponentMethods);
PyModuleDef archivableModule = VL_MODULE("EngineComponentArchivable", archivableMethods);
PyModuleDef componentModule = VL_MODULE("EngineComponent", componentMethods);

PyObject* CreateModule(PyModuleDef* definition) {
    for (PyMethodDef* method = definition->m_methods; method->ml_name != nullptr; ++method) {
        std::printf("Extending Function %s.%s Registered\n", definition->m_name, method->ml_name);
    }
    std::fflush(stdout);
    return PyModule_Create2(definition, 1013);
}

const char kComponentArchivableText[] =
    "import EngineComponentArchivable\n"
    "class ComponentArchivable(ComponentBase):\n"
    "    def __init__(self, UID):\n"
    "        ComponentBase.__init__(self, UID)\n"
    "        self.PropInstance = PropertyInstance(self)\n";

const char kContainerComponentText[] =
    "import EngineContainerComponent\n"
    "class ContainerComponent(ComponentArchivable):\n"
    "    def __init__(self, UID):\n"
    "        ComponentArchivable.__init__(self, UID)\n"
    "    def OnWork(self, a):\n"
    "        return EngineContainerComponent.OnWork(self.UID, a)\n";

// Find and FindComponentByType wrap the id in the Python class of a name that comes from the scene
// (a child's Name, a component class): the name is only looked up, among the main module's globals
// and then the builtins, never evaluated; anything but a class there raises.
const char kContainerText[] =
    "import EngineContainer\n"
    "COMPONENT_TRANSFORMGROUP = 0\n"
    "COMPONENT_WORLD = 1\n"
    "COMPONENT_CAMERA = 2\n"
    "COMPONENT_LIGHT = 3\n"
    "class Container(ComponentArchivable):\n"
    "    def __init__(self, UID):\n"
    "        ComponentArchivable.__init__(self, UID)\n"
    "    @staticmethod\n"
    "    def _ClassNamed(name):\n"
    "        import builtins\n"
    "        found = globals().get(name)\n"
    "        if found is None:\n"
    "            found = getattr(builtins, name, None)\n"
    "        if not isinstance(found, type):\n"
    "            raise NameError('no class named ' + repr(name))\n"
    "        return found\n"
    "    def GetReservedComponent(self, a):\n"
    "        id = EngineContainer.GetReservedComponent(self.UID, a)\n"
    "        if id == 0:\n"
    "            return None\n"
    "        if a == 0:\n"
    "            return TransformGroup(id)\n"
    "        if a == 1:\n"
    "            return World(id)\n"
    "        if a == 2:\n"
    "            return Camera(id)\n"
    "        if a == 3:\n"
    "            return Light(id)\n"
    "        return None\n"
    "    def AddNewChild(self):\n"
    "        id = EngineContainer.AddNewChild(self.UID)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def FindContainer(self, a):\n"
    "        id = EngineContainer.FindContainer(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def GetParentContainer(self):\n"
    "        id = EngineContainer.GetParentContainer(self.UID)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def AddNewComponent(self, a):\n"
    "        id = EngineContainer.AddNewComponent(self.UID, a)\n"
    "        return ContainerComponent(id) if id != 0 else None\n"
    "    def FindComponentByType(self, a):\n"
    "        id = EngineContainer.FindComponentByType(self.UID, a, 0)\n"
    "        if id == 0:\n"
    "            return None\n"
    "        self.obj = Container._ClassNamed(a)(id)\n"
    "        return self.obj\n"
    "    def FindComponentByTypeIndex(self, a, b):\n"
    "        id = EngineContainer.FindComponentByType(self.UID, a, b)\n"
    "        if id == 0:\n"
    "            return None\n"
    "        self.obj = Container._ClassNamed(a)(id)\n"
    "        return self.obj\n"
    "    def Find(self, a):\n"
    "        id = EngineContainer.Find(self.UID, a)\n"
    "        if id == 0:\n"
    "            return None\n"
    "        self.obj = Container._ClassNamed(a)(id)\n"
    "        return self.obj\n"
    "    def GetRootContainer(self):\n"
    "        id = EngineContainer.GetRootContainer(self.UID)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def LoadPrefab(self, a):\n"
    "        id = EngineContainer.LoadPrefab(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def FindByName(self, a):\n"
    "        id = EngineContainer.FindByName(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def GetChildrenCount(self):\n"
    "        return EngineContainer.GetChildrenCount(self.UID)\n"
    "    def GetChild(self, a):\n"
    "        id = EngineContainer.GetChild(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def DeleteChild(self, a):\n"
    "        id = EngineContainer.DeleteChild(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def GetChildIndex(self, a):\n"
    "        return EngineContainer.GetChildIndex(self.UID, a.UID)\n"
    "    def CopyContainer(self, a):\n"
    "        id = EngineContainer.CopyContainer(self.UID, a.UID)\n"
    "        return Container(id) if id != 0 else None\n"
    "    def DetachChild(self, a):\n"
    "        id = EngineContainer.DetachChild(self.UID, a)\n"
    "        return Container(id) if id != 0 else None\n";

const char kGetWorldContainerText[] =
    "import EngineComponent\n"
    "def GetWorldContainer():\n"
    "    id = EngineComponent.GetWorldContainer(0)\n"
    "    return Container(id) if id != 0 else None\n";

}  // namespace

struct _object* InitEngineComponentArchivable() {
    return CreateModule(&archivableModule);
}

struct _object* InitEngineContainerComponent() {
    return CreateModule(&containerComponentModule);
}

struct _object* InitEngineContainer() {
    return CreateModule(&containerModule);
}

struct _object* InitEngineComponent() {
    return CreateModule(&componentModule);
}

void DefineComponentArchivableClass() {
    Component::PropertyInstance instance;
    const std::string text = std::string(
                                 "class PropertyInstance(PropertyGroup):\n"
                                 "    def __init__(self, componentBase):\n"
                                 "        PropertyGroup.__init__(self, componentBase)\n") +
                             PythonGlue::PropertyAccessorText(instance);
    PythonGlue::RunCode(text.c_str());
    PythonGlue::RunCode(kComponentArchivableText);
}

void DefineContainerComponentClass() {
    PythonGlue::RunCode(kContainerComponentText);
}

void DefineContainerClass() {
    PythonGlue::RunCode(kContainerText);
}

void DefineGetWorldContainer() {
    PythonGlue::RunCode(kGetWorldContainerText);
}

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
