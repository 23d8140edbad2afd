// The interface generator: from a property group, the engine-side link and map texts and the
// script-side declaration texts of the compiled script library, written only when they changed.
#include <unistd.h>

#include <string>
#include <vector>

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/PropertyInstance.h"
#include "Component/TypeBase.h"
#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "script/QXInterface.h"

namespace Tovra {
namespace Script {
namespace QXInterface {

namespace {

// Far above any generated text: a larger file at that name is not one of them.
constexpr size_t kMostSourceBytes = size_t(64) << 20;

// Turns the properties of a group into lines of macro calls and script declarations, collected in
// strings and then compared with the files on disk. Both writers walk the group through
// ForEachGeneratedProperty, ask KindOfValue how a value is spelled on each side, and append lines
// with AppendFormat. WriteAll then hands each text to WriteChanged, which places the file under
// SourceFolder and leaves it alone if its bytes already match. The folder is the one piece of
// shared state: it is kept between calls and gets a default on first use if nobody has set it.
enum ValueForm { kValueForm, kObjectForm, kTextForm, kWideTextForm };

// How one value type is spelled in the generated text. The strings are pasted in as source code,
// so each must be a valid expression or type name where the macro uses it.
struct ValueKind {
    ValueForm form;
    const char* engineType;
    // Last argument of the engine getter line; the setter line has none. Empty for the text forms,
    // whose macros take neither a type nor a default.
    const char* engineDefault;
    const char* scriptType;
    const char* scriptDefault;
};

// By type id, in the order they are tried; a type matches through its parents too.
ValueKind KindOfValue(const Component::TypeBase* value) {
    // A row matches on either id; a row for a single type repeats its id, as in {10, 10}.
    struct Row {
        int typeIds[2];
        ValueKind kind;
    };
    // The first matching row wins. Since a type also matches through its parents, a row for a
    // derived type must stand before the row of its parent or it is never reached.
    static const Row kRows[] = {
        {{1, 5}, {kValueForm, "int", "0", "int", "0"}},
        {{3, 25}, {kValueForm, "float", "0.0f", "float", "0.0f"}},
        {{10, 10},
         {kObjectForm, "EngineNamespace::Math3D::Vector2", "EngineNamespace::Math3D::Vector2(0.0f, 0.0f)",
          "Vector2", "Vector2(0.0f, 0.0f)"}},
        {{11, 11},
         {kObjectForm, "EngineNamespace::Math3D::Vector3",
          "EngineNamespace::Math3D::Vector3(0.0f, 0.0f, 0.0f)", "Vector3", "Vector3(0.0f, 0.0f, 0.0f)"}},
        {{12, 12},
         {kObjectForm, "EngineNamespace::Math3D::Vector4",
          "EngineNamespace::Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f)", "Vector4",
          "Vector4(0.0f, 0.0f, 0.0f, 0.0f)"}},
        {{15, 15},
         {kObjectForm, "EngineNamespace::Math3D::Matrix", "EngineNamespace::Math3D::Matrix()", "Matrix",
          "Matrix()"}},
        {{13, 13},
         {kObjectForm, "EngineNamespace::Math3D::Quaternion",
          "EngineNamespace::Math3D::Quaternion(0.0f, 0.0f, 0.0f, 1.0f)", "Quaternion",
          "Quaternion(0.0f, 0.0f, 0.0f, 1.0f)"}},
        {{14, 14},
         {kObjectForm, "EngineNamespace::Math3D::Color",
          "EngineNamespace::Math3D::Color(0.0f, 0.0f, 0.0f, 1.0f)", "Color",
          "Color(0.0f, 0.0f, 0.0f, 1.0f)"}},
        {{29, 29}, {kWideTextForm, "EngineNamespace::BasicType::WideString", "", "qxstring", ""}},
    };
    for (const Row& row : kRows) {
        if (value->IsKindOf(row.typeIds[0]) || value->IsKindOf(row.typeIds[1])) {
            return row.kind;
        }
    }
    // Whatever no row claims is generated as a String, so a new value type without a row gets the
    // STRING macros and no error.
    return ValueKind{kTextForm, "EngineNamespace::BasicType::String", "", "qxstring", ""};
}

// The arguments go unchecked into a printf-style format, so their number and types must fit it. A
// null result adds nothing.
template <class... Args>
void AppendFormat(std::string& out, const char* format, Args... args) {
    BasicType::String line;
    line.Format(format, args...);
    out += line.GetText() != nullptr ? line.GetText() : "";
}

// Calls visit (name, key form, value) for each property of key 0 or 1, in declaration order.
template <class Visit>
void ForEachGeneratedProperty(Component::PropertyGroup* group, Visit visit) {
    // A missing group visits nothing, so the writers go on with empty texts: an existing file with
    // content is then emptied, and a missing one is not created.
    if (group == nullptr) {
        return;
    }
    for (int i = 0; i < group->GetPropertyCount(); ++i) {
        Component::Property* property = group->GetProperty(i);
        // Properties without a value or with a key outside 0 and 1 get no generated code. This
        // check also lets the visitors use the value without testing it.
        if (property == nullptr || property->value == nullptr || property->key < 0 || property->key >= 2) {
            continue;
        }
        visit(*property, property->key == 0 ? "SINGLE" : "ARRAY");
    }
}

// Empty when the file is missing or no regular file of a source's size.
std::string ReadPresentText(const std::string& path) {
    std::vector<char> bytes;
    if (FileIO::Os::ReadRegularFile(path.c_str(), kMostSourceBytes, bytes) !=
        FileIO::Os::RegularFileRead::kRead) {
        // A missing file and an empty one look the same to the caller, so WriteChanged does not
        // create a file for an empty text.
        return std::string();
    }
    return std::string(bytes.begin(), bytes.end());
}

// 1 when written, 0 when unchanged, -1 when the file cannot be written.
int WriteChanged(const char* relative, const std::string& text, const char* doneLine) {
    // Copied into a string at once, because the paths built along the way are temporaries that end
    // with this statement.
    const std::string path = SourceFolder().ConcatText(relative).GetWindowsPath().GetText();
    // A byte-for-byte comparison, line ends included. Skipping the write keeps the file's
    // modification time, so a build that goes by times does not see it as changed.
    if (ReadPresentText(path) == text) {
        return 0;
    }
    if (!FileIO::Os::WriteRegularFile(path.c_str(), text.data(), text.size())) {
        Debugger::Log("Error Write %s", path.c_str());
        return -1;
    }
    // doneLine is itself the format and must hold exactly one %s, for the path.
    Debugger::Log(doneLine, path.c_str());
    return 1;
}

// Writes each (file, text, line) in turn; the count, or 0 at the first file that cannot be written.
int WriteAll(const std::string* files, const std::string* texts, const char* const* lines, int count) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const int result = WriteChanged(files[i].c_str(), texts[i], lines[i]);
        if (result < 0) {
            // Files after the failed one are not tried and earlier ones stay written. With two
            // files, the first written and the second failing, the result is 0, not 1.
            return 0;
        }
        written += result;
    }
    return written;
}

}  // namespace

// Returns the shared path itself, not a copy, so a caller can set it beforehand and the default
// below is then skipped.
FileIO::Path& SourceFolder() {
    static FileIO::Path folder;
    // Unset means that relative part, alias and base are all empty. This is tested on each call,
    // so a failed default is tried again next time.
    if (!folder.GetRelative().IsNotEmpty() && folder.GetAlias().IsEmpty() && folder.GetBase() == nullptr) {
        char current[1024];
        if (getcwd(current, sizeof(current)) != nullptr) {
            std::string parent(current);
            const size_t slash = parent.find_last_of('/');
            // The parent of the working directory: /work/bin gives /work, and /bin gives / because
            // a slash at position 0 is kept. Without a slash the parent is empty and the folder
            // stays unset.
            parent = slash == std::string::npos ? std::string() : parent.substr(0, slash == 0 ? 1 : slash);
            if (!parent.empty()) {
                folder.SetAbsolute(parent.c_str());
            }
        }
        // Tested again because getcwd may have failed, for instance on a path too long for the
        // buffer. The unset folder is still returned after the log line.
        if (!folder.GetRelative().IsNotEmpty() && folder.GetAlias().IsEmpty() &&
            folder.GetBase() == nullptr) {
            Debugger::Log("Location of QUILLMERE Source Code Folder is not specified.");
        }
    }
    return folder;
}

int WritePropertyGroupSource(Component::PropertyGroup* group, const char* folder, const char* nameSpace,
                             const char* className, const char* groupName, const char* shortName, int kind) {
    // Called for its effect only: the default folder is settled, or its absence logged, before any
    // text is built.
    SourceFolder();
    // Any kind other than 1 and 2 counts as SINGLE. The macro name carries the group form first
    // and the property form second, so a key 1 property in a kind 2 group gives
    // GET_GETFUNC_ARRAY_ARRAY.
    const char* groupForm = kind == 1 ? "ARRAY" : kind == 2 ? "GETFUNC_ARRAY" : "SINGLE";
    std::string link;
    std::string map;
    ForEachGeneratedProperty(group, [&](const Component::Property& property, const char* form) {
        const char* name = property.name.GetText();
        const ValueKind valueKind = KindOfValue(property.value);
        if (valueKind.form == kTextForm || valueKind.form == kWideTextForm) {
            const bool wide = valueKind.form == kWideTextForm;
            AppendFormat(link,
                         wide ? "QX_LINK_FUNCTION_GET_%s_%s_WIDESTRING( %s, %s, %s, %s, %s);\r\n"
                              : "QX_LINK_FUNCTION_GET_%s_%s_STRING( %s, %s, %s, %s, %s);\r\n",
                         groupForm, form, nameSpace, className, groupName, shortName, name);
            AppendFormat(link,
                         wide ? "QX_LINK_FUNCTION_SET_%s_%s_WIDESTRING( %s, %s, %s, %s, %s);\r\n"
                              : "QX_LINK_FUNCTION_SET_%s_%s_STRING( %s, %s, %s, %s, %s);\r\n",
                         groupForm, form, nameSpace, className, groupName, shortName, name);
        } else {
            // For an int property Size with key 0 in a SINGLE group this gives
            // QX_LINK_FUNCTION_GET_SINGLE_SINGLE( int, ..., Size, 0); with the default at the end.
            AppendFormat(link, "QX_LINK_FUNCTION_GET_%s_%s( %s, %s, %s, %s, %s, %s, %s);\r\n", groupForm,
                         form, valueKind.engineType, nameSpace, className, groupName, shortName, name,
                         valueKind.engineDefault);
            AppendFormat(link, "QX_LINK_FUNCTION_SET_%s_%s( %s, %s, %s, %s, %s, %s);\r\n", groupForm, form,
                         valueKind.engineType, nameSpace, className, groupName, shortName, name);
        }
        // Each property adds a Get and a Set line here, matching the pair of link lines above, so
        // that every linked function is also mapped.
        AppendFormat(map, "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( %s, %s, Get, %s);\r\n", className,
                     groupName, name);
        AppendFormat(map, "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( %s, %s, Set, %s);\r\n", className,
                     groupName, name);
    });
    const std::string stem = std::string(folder) + "/QXInterface" + className + groupName;
    const std::string files[] = {stem + "Impl.v2.interface", stem + "MapFunc.v2.interface"};
    const std::string texts[] = {link, map};
    // Runs parallel to files and texts: WriteAll reads all three by the same index.
    const char* const lines[] = {"QXInterface Source Code %s Generated",
                                 "QXInterface Source Code %s Generated"};
    return WriteAll(files, texts, lines, 2);
}

int WritePropertyGroupLibrary(Component::PropertyGroup* group, const char* className, const char* groupName,
                              int kind) {
    SourceFolder();
    // Only two group forms on the script side: kinds 1 and 2 both become ARRAY.
    const char* groupForm = kind != 0 ? "ARRAY" : "SINGLE";
    std::string declarations;
    std::string implementations;
    std::string methods;
    ForEachGeneratedProperty(group, [&](const Component::Property& property, const char* form) {
        const char* name = property.name.GetText();
        // A property may lack a description; the empty text keeps a null pointer away from %s and
        // leaves a bare brief line.
        const char* brief = property.description != nullptr ? property.description : "";
        const ValueKind valueKind = KindOfValue(property.value);
        // Wide and narrow texts are not told apart on the script side: both become qxstring in the
        // C++ lines and string in the script methods.
        if (valueKind.form == kTextForm || valueKind.form == kWideTextForm) {
            AppendFormat(declarations, "ENGINE_PROPERTY_VALUE_METHOD_DECL_%s(%s, %s);\r\n", form, "qxstring",
                         name);
            AppendFormat(implementations, "ENGINE_PROPERTY_STRING_METHOD_IMPL_%s_%s( %s,  %s, %s);\r\n",
                         groupForm, form, className, groupName, name);
            AppendFormat(methods, "\t///@brief %s\r\n", brief);
            AppendFormat(methods, "\tpublic string Get%s( );\r\n", name);
            AppendFormat(methods, "\tpublic void Set%s(string value);\r\n\r\n", name);
            // Leaves only this visit; the walk goes on with the next property.
            return;
        }
        const bool object = valueKind.form == kObjectForm;
        AppendFormat(declarations,
                     object ? "ENGINE_PROPERTY_OBJECT_METHOD_DECL_%s(%s, %s);\r\n"
                            : "ENGINE_PROPERTY_VALUE_METHOD_DECL_%s(%s, %s);\r\n",
                     form, valueKind.scriptType, name);
        // Both formats take the same seven arguments in the same order, so the object flag changes
        // the macro name and spacing alone.
        AppendFormat(implementations,
                     object ? "ENGINE_PROPERTY_OBJECT_METHOD_IMPL_%s_%s( %s,  %s, %s, %s, %s);\r\n"
                            : "ENGINE_PROPERTY_VALUE_METHOD_IMPL_%s_%s( %s, %s, %s, %s, %s);\r\n",
                     groupForm, form, valueKind.scriptType, className, groupName, name,
                     valueKind.scriptDefault);
        AppendFormat(methods, "\t///@brief %s\r\n", brief);
        AppendFormat(methods, "\tpublic %s Get%s( );\r\n", valueKind.scriptType, name);
        AppendFormat(methods, "\tpublic void Set%s(%s value);\r\n\r\n", name, valueKind.scriptType);
    });
    // Relative to SourceFolder like the engine-side files, but the folder is fixed here instead of
    // being passed in.
    const std::string stem =
        std::string("bin/QuorixCompilerRelease/QXLibrary/engine/Interface") + className + groupName;
    const std::string files[] = {stem + "ECppMethodDecl.v2.interface", stem + "ECppMethodImpl.v2.interface",
                                 stem + "ECsMethodDecl.v2.interface"};
    const std::string texts[] = {declarations, implementations, methods};
    const char* const lines[] = {"QXInterface QX C++ Header %s Generated",
                                 "QXInterface QX C++ Code %s Generated",
                                 "QXInterface QX C++ Code %s Generated"};
    return WriteAll(files, texts, lines, 3);
}

}  // namespace QXInterface
}  // namespace Script
}  // namespace Tovra
