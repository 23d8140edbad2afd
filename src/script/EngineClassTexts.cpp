/*
 * Turns static class descriptions into Python source and hands that source to the interpreter.
 * RunStep drives it: each property class text runs first, then the component class text, whose
 * constructor creates objects of those property classes by name. A component's methods come from
 * two lists, table rows and own methods, and both end in the same MethodText, since a row is first
 * rewritten as an OwnMethod. No state is kept between calls. The spaces and newlines inside the
 * literals are Python block structure, so they must stay consistent across the functions.
 */
#include "script/EngineClassTexts.h"

#include <cstring>
#include <vector>

#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace EngineClassTexts {

namespace {

using PyRows::ClassForm;

// Null also tells MethodText that the form is not a record, so a record form added to the enum
// needs a case here or it falls through to the second switch there.
const char* RecordClass(ClassForm form) {
    switch (form) {
        case ClassForm::Vector3:
            return "Math3d.Vector3";
        case ClassForm::Vector4:
            return "Math3d.Vector4";
        case ClassForm::Quaternion:
            return "Math3d.Quaternion";
        case ClassForm::Matrix:
            return "Math3d.Matrix";
        case ClassForm::Box:
            return "BoundingBoxMath.BoundingBox";
        default:
            return nullptr;
    }
}

// The method's parameter names: the given ones, else arg1, arg2...
std::string ParameterName(const OwnMethod& method, int index) {
    if (method.parameterNames == nullptr) {
        return "arg" + std::to_string(index + 1);
    }
    const std::string names = method.parameterNames;
    size_t begin = 0;
    // Each pass moves begin just past the next comma. For "x,y" and index 1, the comma is at 1,
    // begin becomes 2, no further comma is found and the result is "y". Spaces are not trimmed,
    // and a list that runs out falls back to the numbered name.
    for (int i = 0; i < index; ++i) {
        begin = names.find(',', begin);
        if (begin == std::string::npos) {
            return "arg" + std::to_string(index + 1);
        }
        ++begin;
    }
    const size_t end = names.find(',', begin);
    return names.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string Passed(char pass, const std::string& parameter) {
    switch (pass) {
        case Pass::Text:
            return "str(" + parameter + ")";
        case Pass::Object:
            return "(0 if " + parameter + " is None else " + parameter + ".UID)";
        case Pass::Integer:
            return "int(" + parameter + ")";
        default:
            return parameter;
    }
}

}  // namespace

// The accessor text is appended unchanged, so it must already be indented as part of a class body.
std::string PropertyClassText(const PropertyClass& propertyClass) {
    std::string text = std::string("class ") + propertyClass.name + "(PropertyGroup) :\n";
    text += std::string("    def __init__(self, ") + propertyClass.owner + "):\n";
    text += std::string("        PropertyGroup.__init__(self, ") + propertyClass.owner + ")\n";
    return text + propertyClass.accessors();
}

// With module "M", name "Move" and arguments "sn", the head is "def Move(self, arg1, arg2):" and
// the call is "M.Move(self.UID , str(arg1), int(arg2))".
std::string MethodText(const OwnMethod& method) {
    const std::string arguments = method.arguments != nullptr ? method.arguments : "";
    std::string head = std::string("    def ") + method.name + "(self";
    std::string call = std::string(method.module) + "." + method.name + "(self.UID ";
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string parameter = ParameterName(method, static_cast<int>(i));
        head += ", " + parameter;
        call += ", " + Passed(arguments[i], parameter);
    }
    head += "):\n";
    call += ")";
    // For record forms the module's result goes through FromString into a fresh record, so Python
    // callers get an object with its own class.
    if (const char* record = RecordClass(method.form)) {
        return head + "        v = " + record + "()\n        v.FromString( " + call +
               " )\n        return v\n";
    }
    switch (method.form) {
        case ClassForm::Act:
            return head + "        " + call + "\n";
        case ClassForm::Container:
            return head + "        id = " + call +
                   "\n        if id != 0:\n            return Container(id)\n" + "        return None\n";
        case ClassForm::Return:
            return head + "        return " + call + "\n";
        default:
            return std::string();
    }
}

std::string MethodText(const PyRows::ClassMethod& row) {
    std::string arguments;
    for (int i = 0; i < row.argumentCount; ++i) {
        // Bit i of the mask belongs to argument i: a mask of 2 with three arguments gives "asa",
        // so only the second is wrapped in str().
        arguments += (row.vectorMask >> i & 1u) != 0 ? Pass::Text : Pass::AsIs;
    }
    // The OwnMethod only borrows the argument string, which outlives this call.
    return MethodText(OwnMethod{row.module, row.name, row.form, arguments.c_str(), nullptr});
}

std::string ComponentClassText(const ComponentClass& componentClass) {
    std::string text;
    for (const char* module : componentClass.imports) {
        if (module == nullptr) {
            break;
        }
        text += std::string("import ") + module + "\n";
    }
    text += std::string("class ") + componentClass.name + "(" + componentClass.base + ") :\n";
    text += "    def __init__(self, UID):\n";
    text += std::string("        ") + componentClass.constructorBase + ".__init__(self, UID)\n";
    for (const PropertyAttribute& attribute : componentClass.attributes) {
        if (attribute.name == nullptr) {
            break;
        }
        const std::string self = std::string("self.") + attribute.name;
        const std::string propertyClass = attribute.propertyClass->name;
        if (attribute.count == 0) {
            text += "        " + self + " = " + propertyClass + "(self)\n";
        } else {
            // Element i reaches the (i + 1)-th group of the name; the first is found by its key.
            text += "        " + self + " = []\n";
            // The loop runs in Python when an object is constructed. A count of 3 passes self for
            // element 0, then PropertyElementOwner(self, 1) and PropertyElementOwner(self, 2).
            text += "        for i in range(0 , " + std::to_string(attribute.count) + "):\n";
            text += "            " + self + ".append(" + propertyClass +
                    "(self if i == 0 else PropertyElementOwner(self, i)))\n";
        }
    }
    const OwnMethod* own = componentClass.ownMethods;
    // One flag per own method, so its size also bounds the loops below; with a null list it stays
    // empty and own is never indexed.
    std::vector<bool> placed;
    for (const OwnMethod* method = own; method != nullptr && method->module != nullptr; ++method) {
        placed.push_back(false);
    }
    for (const PyRows::ClassMethod* row = componentClass.methods; row != nullptr && row->module != nullptr;
         ++row) {
        if (row->form != ClassForm::OwnMethod) {
            text += MethodText(*row);
            continue;
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            if (std::strcmp(own[i].name, row->name) == 0) {
                text += MethodText(own[i]);
                placed[i] = true;
            }
        }
    }
    // Leftovers keep their list order. Python keeps the last definition of a name, so an own
    // method sharing its name with an ordinary row replaces that row's method.
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i]) {
            text += MethodText(own[i]);
        }
    }
    return text;
}

void RunStep(const ClassStep& step) {
    for (const PropertyClass* propertyClass : step.properties) {
        if (propertyClass == nullptr) {
            break;
        }
        PythonGlue::RunEngineCode(PropertyClassText(*propertyClass).c_str());
    }
    // A step may define property classes alone.
    if (step.component != nullptr) {
        PythonGlue::RunEngineCode(ComponentClassText(*step.component).c_str());
    }
}

}  // namespace EngineClassTexts
}  // namespace Script
}  // namespace Tovra
