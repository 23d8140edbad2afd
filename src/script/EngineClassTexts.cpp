#include "script/EngineClassTexts.h"

#include "script/PythonGlue.h"

namespace Tovra {
namespace Script {
namespace EngineClassTexts {

namespace {

const char* RecordClass(MethodForm form) {
    switch (form) {
        case MethodForm::Vector3:
            return "Math3d.Vector3";
        case MethodForm::Vector4:
            return "Math3d.Vector4";
        case MethodForm::Quaternion:
            return "Math3d.Quaternion";
        case MethodForm::Matrix:
            return "Math3d.Matrix";
        case MethodForm::BoundingBox:
            return "BoundingBoxMath.BoundingBox";
        default:
            return nullptr;
    }
}

// The method's parameter names: the given ones, else arg1, arg2...
std::string ParameterName(const ClassMethod& method, int index) {
    if (method.parameterNames == nullptr) {
        return "arg" + std::to_string(index + 1);
    }
    const std::string names = method.parameterNames;
    size_t begin = 0;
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

std::string PropertyClassText(const PropertyClass& propertyClass) {
    std::string text = std::string("class ") + propertyClass.name + "(PropertyGroup) :\n";
    text += std::string("    def __init__(self, ") + propertyClass.owner + "):\n";
    text += std::string("        PropertyGroup.__init__(self, ") + propertyClass.owner + ")\n";
    return text + propertyClass.accessors();
}

std::string MethodText(const ClassMethod& method) {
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
    if (const char* record = RecordClass(method.form)) {
        return head + "        v = " + record + "()\n        v.FromString( " + call +
               " )\n        return v\n";
    }
    switch (method.form) {
        case MethodForm::Act:
            return head + "        " + call + "\n";
        case MethodForm::Container:
            return head + "        id = " + call +
                   "\n        if id != 0:\n            return Container(id)\n" + "        return None\n";
        default:
            return head + "        return " + call + "\n";
    }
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
        const std::string made = std::string(attribute.propertyClass->name) + "(self)";
        if (attribute.count == 0) {
            text += "        " + self + " = " + made + "\n";
        } else {
            text += "        " + self + " = []\n";
            text += "        for i in range(0 , " + std::to_string(attribute.count) + "):\n";
            text += "            " + self + ".append(" + made + ")\n";
        }
    }
    if (componentClass.methods != nullptr) {
        for (const ClassMethod* method = componentClass.methods; method->module != nullptr; ++method) {
            text += MethodText(*method);
        }
    }
    return text;
}

void RunStep(const ClassStep& step) {
    for (const PropertyClass* propertyClass : step.properties) {
        if (propertyClass == nullptr) {
            break;
        }
        PythonGlue::RunCode(PropertyClassText(*propertyClass).c_str());
    }
    if (step.component != nullptr) {
        PythonGlue::RunCode(ComponentClassText(*step.component).c_str());
    }
}

}  // namespace EngineClassTexts
}  // namespace Script
}  // namespace Tovra
