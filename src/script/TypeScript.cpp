/*
 * Keeps a script path and the actor that runs it in step. A changed path calls back into
 * LoadScript, which picks the actor class by file extension and lets the actor load the file;
 * messages and name queries are then passed to that actor. Load and Save put the actor's id and
 * field data behind the path record, and both call SelectActor first because they use the actor
 * without a null test. The version at the head of the actor record decides which of its parts are
 * read.
 */
#include "script/TypeScript.h"

#include <cctype>
#include <string>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "script/ActorPropertyData.h"
#include "script/ScriptFlags.h"
#include "script/ScriptInterfaceActorPython.h"
#include "script/ScriptInterfaceActorQX.h"

namespace Tovra {
namespace Script {

namespace {
bool scriptRegistered = false;
const char kActorSource[] = "Resource/Script/ScriptInterfaceActor";
}  // namespace

// Null counts as an empty extension and gives the plain kind. "CS" is lowered to "cs" and gives
// the library kind. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF.
int ActorKindForExtension(const char* extension) {
    std::string lower;
    for (const char* c = extension != nullptr ? extension : ""; *c != '\0'; ++c) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    }
    if (lower == "cs") {
        return ScriptInterfaceActor::KindLibrary;
    }
    if (lower == "py") {
        return ScriptInterfaceActor::KindPython;
    }
    return ScriptInterfaceActor::KindPlain;
}

TypeScript::TypeScript() {
    RegisterType(kTypeId, &TypeScript::Create, scriptRegistered);
    fileFilter = "Quorix Source Files (cs) |*.cs|Python Source Files (py) |*.py|All Files (*.*)|*.*||";
    value.SetAliased(BasicType::InternString("project"), "");
    changed.Add(this, &TypeScript::OnChanged);
}

// Defined here and not in the header, where ScriptInterfaceActor is only declared: unique_ptr
// needs the complete type to delete the actor.
TypeScript::~TypeScript() {}

Component::TypeBase* TypeScript::Create() {
    return new TypeScript;
}

bool TypeScript::OnChanged(void* context, Component::TypeBase*) {
    static_cast<TypeScript*>(context)->LoadScript();
    Component::ComponentChangedCallbacks.Invoke(nullptr);
    return true;
}

bool TypeScript::SelectActor() {
    const int wanted = ActorKindForExtension(value.GetExtension().GetText());
    if (actor && actor->kind != wanted) {
        actor.reset();
    }
    if (!actor) {
        if (wanted == ScriptInterfaceActor::KindLibrary) {
            actor.reset(new ScriptInterfaceActorQX);
        } else if (wanted == ScriptInterfaceActor::KindPython && PythonEnabled) {
            actor.reset(new ScriptInterfaceActorPython);
        } else {
            actor.reset(new ScriptInterfaceActor);
        }
    }
    return true;
}

bool TypeScript::LoadScript() {
    // An empty path returns before SelectActor, so an actor already held stays as it is.
    if (!value.GetRelative().IsNotEmpty()) {
        return false;
    }
    SelectActor();
    if (actor && (actor->kind == ScriptInterfaceActor::KindPython || !actor->IsActive())) {
        actor->Load(value);
        return true;
    }
    return false;
}

void TypeScript::DeliverMessage(const char* name, int32_t number, const float a[4], const float b[4]) {
    Scene::ScriptCallScope scope;
    if (actor && actor->IsActive()) {
        actor->OnMessage(name, number, a, b);
    }
}

void TypeScript::ActorName(BasicType::String& out) const {
    if (actor) {
        out = actor->ScriptName();
    } else {
        out.Clear();
    }
}

bool TypeScript::Load(FileIO::Archive& ar) {
    if (!TypePath::Load(ar)) {
        return false;
    }
    SelectActor();
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version)) {
        return false;
    }
    if (!ar.CheckVersion(version, kActorRecordVersion, 308, kActorSource)) {
        Debugger::Log("%s", ar.GetErrorText().GetText());
        return true;
    }
    if (version >= 2) {
        uint64_t storedId = 0;
        if (!Component::ArchiveFields::ReadU64(ar, storedId)) {
            return false;
        }
        actor->id = storedId;
    }
    if (version >= 1) {
        // Versions 1 and 2 have no flag byte, so hasFields starts at 1 and their field data is
        // read. Version 3 stores the flag, and 0 leaves the actor's present fields alone.
        uint8_t hasFields = 1;
        if (version >= 3 && !Component::ArchiveFields::ReadU8(ar, hasFields)) {
            return false;
        }
        if (hasFields == 1) {
            ActorPropertyData* data = new ActorPropertyData;
            const bool read = data->Load(ar);
            // The new data goes in before the read result is looked at, so a failed read is logged
            // but does not fail the load. previous keeps the old data alive until CarryOverValues
            // has used it.
            std::unique_ptr<ActorPropertyData> previous = actor->ReplaceFieldData(data);
            actor->CarryOverValues(previous.get());
            if (!read) {
                Debugger::Log("The fields of the script %s could not be read.",
                              value.ToAliasText().GetText());
            }
        }
    }
    return true;
}

bool TypeScript::Save(FileIO::Archive& ar) const {
    TypePath::Save(ar);
    // SelectActor may have to create the actor, which this const method needs for the id and field
    // data below.
    TypeScript* self = const_cast<TypeScript*>(this);
    self->SelectActor();
    Component::ArchiveFields::WriteU16(ar, kActorRecordVersion);
    Component::ArchiveFields::WriteU64(ar, actor->id);
    const bool hasFields = actor->fieldData != nullptr;
    Component::ArchiveFields::WriteU8(ar, hasFields ? 1 : 0);
    if (hasFields) {
        actor->fieldData->Save(&ar);
    }
    return true;
}

}  // namespace Script
}  // namespace Tovra
