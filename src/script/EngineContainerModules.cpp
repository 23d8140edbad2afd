/*
 * Exposes the engine's container functions to Python as four extension modules and defines the
 * Python classes that wrap them. A script calls a method of a class such as Container, which
 * passes its UID to a module function. That function is a template instance that parses the
 * arguments, splits the 64-bit id into halves where the engine function wants them, calls the
 * row's function and converts the answer. The declaration lists are expanded once into row types
 * and again into method tables, so both stay in step. The class texts build on each other, so
 * their Define functions must run base class first, with the modules importable by then.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdio>
#include <string>

#include "Component/PropertyInstance.h"
#include "foundation/WideString.h"
#include "script/ContainerApi.h"
#include "script/CoreModules.h"
#include "script/PythonGlue.h"
#include "script/PythonText.h"
#include "script/PythonMethodEntry.h"
#include "script/QXApiPythonColumns.h"
#include "script/QXApiPythonConvert.h"

namespace Tovra {
namespace Script {
namespace CoreModules {

namespace {

using namespace PyRows;

// Prints a console notice only. The exception the script sees is the one PyArg_ParseTuple has
// already set, so callers still have to return nullptr. The text has no newline, so the flush is
// what brings it out of a line-buffered stdout at once.
void Refuse(const char* function) {
    std::printf("Invalid Python call parameter to %s", function);
    std::fflush(stdout);
}

// A row's answer as its list marks it (QXApiPythonColumns.h): an id unsigned, a count or an index
// signed, so that the -1 of an object gone or a child not found stays -1.
template <class Row, class Value>
PyObject* Answer(Value value) {
    // Row::Result picks the converter at compile time. Build takes a callable, so the finished
    // value is wrapped in a lambda; the engine call itself has already run by then.
    return PyRows::Result<typename Row::Result>::Build([value] { return value; });
}

// The engine functions take an id as two 32-bit halves, low half first. For 0x0000000500000007
// this gives 7 and ContainerIdHigh gives 5; the cast drops the upper bits.
uint32_t ContainerIdLow(unsigned long long id) {
    return static_cast<uint32_t>(id);
}

uint32_t ContainerIdHigh(unsigned long long id) {
    return static_cast<uint32_t>(id >> 32);
}

// A str argument as UTF-16 for the engine functions; false (with the Python error set) for text
// that has no UTF-8 form or holds a NUL.
bool Wide(PyObject* text, BasicType::WideString& out) {
    // The u16string is local, so its buffer is valid only until this function returns; the result
    // has to go out through the WideString.
    std::u16string wide;
    if (!PythonText::ToWide(text, wide)) {
        return false;
    }
    // This constructor gets a bare pointer and no length, so the text has to end at its first NUL.
    // That is why a NUL inside the argument is refused earlier.
    out = BasicType::WideString(wide.c_str());
    return true;
}

// Gives the engine functions an empty string in place of a null pointer. Otherwise the pointer
// belongs to the WideString, so the caller must keep that object alive and unchanged during the
// call.
const char16_t* Text(const BasicType::WideString& text) {
    return text.GetText() != nullptr ? text.GetText() : u"";
}

// The shapes of the modules' rows (QXApiListContainer.inc, QXApiListContainerComponent.inc): each a
// template over its row, named by the arguments after the id.

template <class Row>
PyObject* CallId(PyObject*, PyObject* args) {
    // "K" fills exactly an unsigned long long and does no overflow check: a Python -1 arrives as
    // all ones, so both halves become 0xFFFFFFFF. A value that is not an integer still fails the
    // parse.
    unsigned long long id = 0;
    if (!PyArg_ParseTuple(args, "K", &id)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    return Answer<Row>(Row::Call(ContainerIdLow(id), ContainerIdHigh(id)));
}

// Takes an id and a signed int. Unlike the id, the int is range checked by "i": a number that does
// not fit raises OverflowError, which goes through the refusal path.
template <class Row>
PyObject* CallInt(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    int number = 0;
    if (!PyArg_ParseTuple(args, "Ki", &id, &number)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    return Answer<Row>(Row::Call(ContainerIdLow(id), ContainerIdHigh(id), number));
}

template <class Row>
PyObject* CallText(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    // "U" accepts only a str and stores a borrowed reference. The argument tuple keeps the object
    // alive during the call, so it must not be released here.
    PyObject* text = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &text)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    BasicType::WideString wide;
    // No Refuse here: the argument had the right type and only its content could not be converted.
    // Wide has set the Python error, so nullptr is enough to raise it.
    if (!Wide(text, wide)) {
        return nullptr;
    }
    // The local wide outlives the whole call expression, which keeps the pointer from Text valid
    // while the engine function reads it.
    return Answer<Row>(Row::Call(ContainerIdLow(id), ContainerIdHigh(id), Text(wide)));
}

// Works as CallText does, with a trailing int that is handed on after the text. All three
// arguments are required, since the format has no optional part.
template <class Row>
PyObject* CallTextInt(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* text = nullptr;
    int n = 0;
    if (!PyArg_ParseTuple(args, "KUi", &id, &text, &n)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    BasicType::WideString wide;
    if (!Wide(text, wide)) {
        return nullptr;
    }
    return Answer<Row>(Row::Call(ContainerIdLow(id), ContainerIdHigh(id), Text(wide), n));
}

// Both ids are split the same way, and the halves go in the order low, high, low, high.
// Container.GetChildIndex and CopyContainer pass self.UID first and the other object's UID second.
template <class Row>
PyObject* CallTwoIds(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    unsigned long long other = 0;
    if (!PyArg_ParseTuple(args, "KK", &id, &other)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    return Answer<Row>(
        Row::Call(ContainerIdLow(id), ContainerIdHigh(id), ContainerIdLow(other), ContainerIdHigh(other)));
}

// The whole 64-bit id and an int, for an engine function outside the C API.
template <class Row>
PyObject* CallWholeIdInt(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    int index = 0;
    if (!PyArg_ParseTuple(args, "Ki", &id, &index)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    // The id is passed unsplit, so a row of this shape must name a function whose first parameter
    // holds all 64 bits.
    return Answer<Row>(Row::Call(id, index));
}

// A text argument and a 32-bit answer.
template <class Row>
PyObject* CallTextAnswer(PyObject*, PyObject* args) {
    unsigned long long id = 0;
    PyObject* text = nullptr;
    if (!PyArg_ParseTuple(args, "KU", &id, &text)) {
        Refuse(Row::kFunctionName);
        return nullptr;
    }
    BasicType::WideString wide;
    if (!Wide(text, wide)) {
        return nullptr;
    }
    // Parsing and conversion match CallText; the width and sign of the answer come from
    // Row::Result through Answer.
    return Answer<Row>(Row::Call(ContainerIdLow(id), ContainerIdHigh(id), Text(wide)));
}

// Neither parameter is read, so this shape has no refusal path and goes straight to the row's
// function.
template <class Row>
PyObject* CallNoArguments(PyObject*, PyObject*) {
    return Answer<Row>(Row::Call());
}

#include "script/QXApiPythonRowForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainer.inc"
#include "script/QXApiListContainerComponent.inc"
#include "script/QXApiListEnd.h"

// Each module's rows of its list, in list order; the container list also holds the one row of
// "EngineComponent".
#include "script/QXApiPythonTableForms.h"
// These two macros filter one list by module: a Container row expands to itself, a Component row
// to nothing. The componentMethods table swaps them. Both are undefined after each table so that
// the next can define them anew.
#define QX_PYTHON_IN_Container(...) __VA_ARGS__
#define QX_PYTHON_IN_Component(...)
// The entry of nulls must stay last: CreateModule and the interpreter both walk the table until a
// null ml_name.
PyMethodDef containerMethods[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainer.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Container
#undef QX_PYTHON_IN_Component

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_Container(...)
#define QX_PYTHON_IN_Component(...) __VA_ARGS__
PyMethodDef componentMethods[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainer.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_Container
#undef QX_PYTHON_IN_Component

#include "script/QXApiPythonTableForms.h"
#define QX_PYTHON_IN_ContainerComponent(...) __VA_ARGS__
PyMethodDef containerComponentMethods[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainerComponent.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};
#undef QX_PYTHON_IN_ContainerComponent

#include "script/QXApiPythonTableForms.h"
PyMethodDef archivableMethods[] = {
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentArchivable.inc"
#include "script/QXApiListEnd.h"
    {nullptr, nullptr, 0, nullptr},
};

// The -1 is the module state size: the module keeps its state in globals and does not support
// re-initialisation or sub-interpreters. The four closing nulls leave slots, traverse, clear and
// free unused.
#define VL_MODULE(name, methods) \
    { PyModuleDef_HEAD_INIT, name, nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr }

// The definitions and their tables have static storage because the interpreter keeps pointing at
// them after the module is created.
PyModuleDef containerModule = VL_MODULE("EngineContainer", containerMethods);
PyModuleDef containerComponentModule = VL_MODULE("EngineContainerComponent", containerComponentMethods);
PyModuleDef archivableModule = VL_MODULE("EngineComponentArchivable", archivableMethods);
PyModuleDef componentModule = VL_MODULE("EngineComponent", componentMethods);

// The registration lines are printed before the module is created, so they appear even when
// creation fails and returns null with a Python error set.
PyObject* CreateModule(PyModuleDef* definition) {
    for (PyMethodDef* method = definition->m_methods; method->ml_name != nullptr; ++method) {
        std::printf("Extending Function %s.%s Registered\n", definition->m_name, method->ml_name);
    }
    std::fflush(stdout);
    // The second argument is the C API version the module declares, which the PyModule_Create
    // macro would otherwise supply.
    return PyModule_Create2(definition, 1013);
}

// ComponentBase must exist when this text runs, as a class statement evaluates its bases at once.
// PropertyInstance is looked up only when an object is constructed.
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

// Container is looked up when the function is called, not when it is defined. An id of 0 becomes
// None, as in the Container methods.
const char kGetWorldContainerText[] =
    "import EngineComponent\n"
    "def GetWorldContainer():\n"
    "    id = EngineComponent.GetWorldContainer(0)\n"
    "    return Container(id) if id != 0 else None\n";

}  // namespace

// Hands the new module to the interpreter, or null with the Python error set. The name in the
// definition must match the one the class text imports.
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

// Builds PropertyInstance at run time: a fixed class header and constructor, followed by accessor
// text generated from a default-constructed C++ instance. The accessors follow the constructor
// directly, so their indentation decides whether they belong to the class. PropertyGroup must be
// defined beforehand.
void DefineComponentArchivableClass() {
    Component::PropertyInstance instance;
    const std::string text = std::string(
                                 "class PropertyInstance(PropertyGroup):\n"
                                 "    def __init__(self, componentBase):\n"
                                 "        PropertyGroup.__init__(self, componentBase)\n") +
                             PythonGlue::PropertyAccessorText(instance);
    PythonGlue::RunEngineCode(text.c_str());
    PythonGlue::RunEngineCode(kComponentArchivableText);
}

// Needs DefineComponentArchivableClass to have run, since ContainerComponent derives from its
// class.
void DefineContainerComponentClass() {
    PythonGlue::RunEngineCode(kContainerComponentText);
}

// Also needs ComponentArchivable first. TransformGroup, World, Camera and Light may be defined
// later, because the methods look them up only when called. Find and the two FindComponentByType
// methods also store their result in self.obj, so each successful call replaces the previous one.
void DefineContainerClass() {
    PythonGlue::RunEngineCode(kContainerText);
}

void DefineGetWorldContainer() {
    PythonGlue::RunEngineCode(kGetWorldContainerText);
}

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
