/*
 * Drives a script object that lives in the script library, through the function pointers held by
 * the shared ScriptInterfaceLibrary. Load has the library create the object by name, and
 * CreateFields turns the object's field list into engine properties; WriteFields walks the same
 * list again and copies the property values into the object. Life-cycle calls and events go to the
 * library with that object as first argument. Where the object or the needed function pointer is
 * null the call does nothing, so an actor can hold fields without a live object.
 */
#include "script/ScriptInterfaceActorQX.h"

#include <cstdlib>
#include <cstring>

#include "Component/Property.h"
#include "Component/TypeComponent.h"
#include "Component/TypeString.h"
#include "foundation/Debugger.h"
#include "foundation/WideString.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptFlags.h"
#include "script/ScriptInterfaceLibrary.h"

namespace Tovra {
namespace Script {

namespace {

// Building a std::string from null, or passing null to strcmp or strlen, is undefined, so texts
// that may be null go through here first.
const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

ScriptInterfaceActorQX::ScriptInterfaceActorQX() {
    kind = KindLibrary;
    fieldData.reset(new ActorPropertyData);
}

ScriptInterfaceActorQX::~ScriptInterfaceActorQX() {}

// Turns an array field into one pair per element: type float[3] with name speed gives float with
// speed[0], speed[1] and speed[2]. A plain type gives a single pair with the name unchanged, and
// so does a count below 1 or one that is no number, as in float[].
std::vector<std::pair<std::string, std::string>> ScriptInterfaceActorQX::SplitArrayField(const char* type,
                                                                                         const char* name) {
    const std::string typeText = TextOrEmpty(type);
    const std::string nameText = TextOrEmpty(name);
    std::string baseType = typeText;
    long count = 0;
    const size_t open = typeText.find('[');
    if (open != std::string::npos) {
        baseType = typeText.substr(0, open);
        const size_t close = typeText.find(']', open + 1);
        // Without a closing bracket the rest of the text is taken as the count, so float[3 reads
        // as 3.
        const std::string digits =
            typeText.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        count = std::strtol(digits.c_str(), nullptr, 10);
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    if (count < 1) {
        pairs.emplace_back(baseType, nameText);
        return pairs;
    }
    for (long k = 0; k < count; ++k) {
        pairs.emplace_back(baseType, nameText + "[" + std::to_string(k) + "]");
    }
    return pairs;
}

// Both the building and the writing of fields go through this walk, so they see the same element
// names and the same fields left out.
template <class Visit>
void ScriptInterfaceActorQX::WalkLibraryFields(Visit visit) {
    ScriptInterfaceLibrary& library = ScriptInterfaceLibrary::Instance();
    if (library.getFieldNum == nullptr || libraryObject == nullptr || library.getFieldName == nullptr ||
        library.getFieldType == nullptr || library.getFieldAccessor == nullptr) {
        return;
    }
    const int32_t count = library.getFieldNum(libraryObject);
    for (int32_t i = 0; i < count; ++i) {
        const std::string type = TextOrEmpty(library.getFieldType(libraryObject, i));
        const std::string name = TextOrEmpty(library.getFieldName(libraryObject, i));
        // Private fields get no property and are not written either. A null accessor counts as not
        // private.
        if (std::strcmp(TextOrEmpty(library.getFieldAccessor(libraryObject, i)), "private") == 0) {
            continue;
        }
        for (const auto& element : SplitArrayField(type.c_str(), name.c_str())) {
            visit(element.first, element.second);
        }
    }
}

bool ScriptInterfaceActorQX::Load(const FileIO::Path& scriptPath) {
    path.Assign(scriptPath);
    const BasicType::String name = path.GetNameWithoutExtension();
    Debugger::Log("Loading Actor Quorix %s", name.GetText());
    kind = KindLibrary;
    scriptName = name;
    ScriptInterfaceLibrary& library = ScriptInterfaceLibrary::Instance();
    library.Load(false);
    // Without a create function the actor stays without an object and its field data is left
    // untouched, yet Load still answers true.
    if (library.actorCreate != nullptr) {
        libraryObject = library.actorCreate(scriptName.GetText(), 0);
        if (libraryObject != nullptr) {
            CreateFields();
        } else {
            Debugger::Log("Actor %s Create Failed", scriptName.GetText());
        }
        // In this mode the object was needed only for CreateFields, which has to run before the
        // unload. The pointer is cleared because it must not be used once the library is gone; the
        // field list stays, as it is held in engine values.
        if (LibraryFieldScanOnly) {
            library.Unload();
            libraryObject = nullptr;
        }
    }
    return true;
}

void ScriptInterfaceActorQX::CreateFields() {
    ScriptInterfaceLibrary::Instance().Load(false);
    // The lambda below fills this object after fieldData has taken ownership of it. The previous
    // data lives until the function returns, long enough for its values to be carried over.
    ActorPropertyData* data = new ActorPropertyData;
    std::unique_ptr<ActorPropertyData> previous = ReplaceFieldData(data);
    WalkLibraryFields([data](const std::string& type, const std::string& name) {
        if (data->AddField(type.c_str(), name.c_str()) != nullptr) {
            data->typeNames.emplace_back(type.c_str());
            data->fieldNames.emplace_back(name.c_str());
        }
    });
    data->group.name = BasicType::InternString(scriptName.GetText());
    CarryOverValues(previous.get());
}

void ScriptInterfaceActorQX::WriteFields() {
    ScriptInterfaceLibrary& library = ScriptInterfaceLibrary::Instance();
    library.Load(true);
    if (!fieldData) {
        return;
    }
    Component::PropertyGroup& group = fieldData->group;
    WalkLibraryFields([&](const std::string& type, const std::string& name) {
        // The element name is the one CreateFields used, so speed[1] from the walk finds the
        // property made for speed[1].
        Component::Property* property = group.FindProperty(name.c_str());
        if (property == nullptr || property->value == nullptr || library.actorFieldWrite == nullptr) {
            return;
        }
        Component::TypeBase* value = property->value;
        if (type == "TransformGroup" || type == "Container") {
            auto* link = dynamic_cast<Component::TypeComponentBase*>(value);
            // A component link is handed over as its 8-byte id, by address; a value that is no
            // link is written as id 0.
            const uint64_t id = link != nullptr ? link->id : 0;
            library.actorFieldWrite(libraryObject, name.c_str(), &id, 8, 1);
            return;
        }
        auto* text = dynamic_cast<Component::TypeString*>(value);
        // Text is recognised by the declared type or by the class of the value. A String field
        // whose value is of another class is converted with ToString.
        if (type == "String" || text != nullptr) {
            BasicType::String copy;
            if (text != nullptr) {
                copy = text->value;
            } else {
                value->ToString(copy);
            }
            const char* chars = TextOrEmpty(copy.GetText());
            // The length includes the closing zero, so abc is written with 4 and an empty text
            // with 1. The characters belong to copy, which outlives the call.
            library.actorFieldWrite(libraryObject, name.c_str(), chars,
                                    static_cast<int32_t>(std::strlen(chars)) + 1, type == "String" ? 1 : 0);
            return;
        }
        // Other values are written as their raw bytes, with the size the value itself reports.
        library.actorFieldWrite(libraryObject, name.c_str(), value->GetValuePtr(), value->GetValueSize(), 0);
    });
}

ScriptInterfaceLibrary& ScriptInterfaceActorQX::LibraryForCall() {
    ScriptInterfaceLibrary& library = ScriptInterfaceLibrary::Instance();
    // A library may call the engine from its very first OnCreate or Update, so the engine's functions
    // are bound before any method of a live object runs, however the actor was made.
    library.Load(libraryObject != nullptr);
    return library;
}

void ScriptInterfaceActorQX::Update() {
    ScriptInterfaceLibrary& library = LibraryForCall();
    if (library.actorMethodUpdate != nullptr && libraryObject != nullptr) {
        library.actorMethodUpdate(libraryObject);
    }
}

void ScriptInterfaceActorQX::OnEnable() {
    ScriptInterfaceLibrary& library = LibraryForCall();
    if (library.actorMethodOnEnable != nullptr && libraryObject != nullptr) {
        library.actorMethodOnEnable(libraryObject);
    }
}

void ScriptInterfaceActorQX::OnDisable() {
    ScriptInterfaceLibrary& library = LibraryForCall();
    if (library.actorMethodOnDisable != nullptr && libraryObject != nullptr) {
        library.actorMethodOnDisable(libraryObject);
    }
}

void ScriptInterfaceActorQX::OnCreate(uint32_t idLow, uint32_t idHigh) {
    ScriptInterfaceLibrary& library = LibraryForCall();
    if (library.actorMethodOnCreate != nullptr && libraryObject != nullptr) {
        library.actorMethodOnCreate(libraryObject, idLow, idHigh);
    }
}

void ScriptInterfaceActorQX::OnDestroy() {
    ScriptInterfaceLibrary& library = LibraryForCall();
    if (library.actorMethodOnDestroy != nullptr && libraryObject != nullptr) {
        library.actorMethodOnDestroy(libraryObject);
    }
}

void ScriptInterfaceActorQX::OnMessage(const char* name, int32_t value, const float a[4], const float b[4]) {
    ScriptInterfaceLibrary& library = ScriptInterfaceLibrary::Instance();
    library.Load(true);
    if (library.actorMethodOnMessage != nullptr && libraryObject != nullptr) {
        // The library takes the name as UTF-16. The converted text belongs to wide, so it is valid
        // only until this block ends. The two vectors are passed as eight separate floats, a first
        // and then b.
        const BasicType::WideString wide(TextOrEmpty(name));
        const char16_t* text = wide.GetText();
        library.actorMethodOnMessage(libraryObject, text != nullptr ? text : u"", value, a[0], a[1], a[2],
                                     a[3], b[0], b[1], b[2], b[3]);
    }
}

}  // namespace Script
}  // namespace Tovra
