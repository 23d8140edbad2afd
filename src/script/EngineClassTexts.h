#pragma once
// The Python class texts of the engine classes: a property class per property group (its accessors
// made from a temporary group) and a component class per engine class (imports, constructor,
// property objects, forwarding methods), built from the descriptions below and run in the main
// module.
#include <string>

#include "script/QXApiPythonColumns.h"

namespace Tovra {
namespace Script {
namespace EngineClassTexts {

struct PropertyClass {
    const char* name;   // "PropertyTransform"
    const char* owner;  // the constructor's parameter, the owner object
    // The Set/Get accessors of a temporary group of the engine class, destroyed once the text is made.
    std::string (*accessors)();
};

struct PropertyAttribute {
    const char* name;  // "PropTransform"; null ends the list
    const PropertyClass* propertyClass;
    int count;  // 0: one object; N: a list of N, all making the same calls
};

// One letter per argument after the id, how a method passes its parameter on.
namespace Pass {
constexpr char AsIs = 'a';
constexpr char Text = 's';     // str(parameter): vectors, quaternions
constexpr char Object = 'o';   // 0 for None, else the object's UID
constexpr char Integer = 'n';  // int(parameter)
}  // namespace Pass

// A forwarding method that its class text states itself, where the rows cannot say it: its row's
// form is OwnMethod, or it forwards to another class's module.
struct OwnMethod {
    const char* module;  // "EngineCamera"; null ends the list
    const char* name;    // the module function's name, also the method's
    PyRows::ClassForm form;
    const char* arguments;       // the Pass letters
    const char* parameterNames;  // comma-separated; null: arg1, arg2 and so on
};

struct ComponentClass {
    const char* name;
    const char* base;
    const char* constructorBase;  // whose __init__ the constructor calls, not always the base's
    const char* imports[3];       // modules, in order; null ends the list
    PropertyAttribute attributes[4];
    // The module's rows in method-table order, ended by a null module: a row of form OwnMethod
    // takes the own method of its name; own methods no row names follow the rows.
    const PyRows::ClassMethod* methods;
    const OwnMethod* ownMethods;  // null, or a list ended by a null module
};

// One definition step: its property classes (null ends the list), then its component class if any.
struct ClassStep {
    const PropertyClass* properties[4];
    const ComponentClass* component;
};

std::string PropertyClassText(const PropertyClass& propertyClass);
std::string ComponentClassText(const ComponentClass& componentClass);
std::string MethodText(const OwnMethod& method);
// The method a row describes; empty for a row without one (NoMethod, OwnMethod).
std::string MethodText(const PyRows::ClassMethod& row);
// Runs each text of the step on its own: a text that fails has printed its error, the next runs.
void RunStep(const ClassStep& step);

}  // namespace EngineClassTexts
}  // namespace Script
}  // namespace Tovra
