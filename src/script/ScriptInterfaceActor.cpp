/*
 * Supplies the do-nothing defaults that concrete script actors override, and the two steps by
 * which an actor swaps in a fresh field list without losing edited values. ReplaceFieldData
 * installs the new data and hands back the old; once the new fields are filled in, CarryOverValues
 * copies matching values across. Values can only land in fields that already exist, so the copy
 * comes last.
 */
#include "script/ScriptInterfaceActor.h"

#include "Component/TypeBase.h"
#include "foundation/FileServices.h"
#include "foundation/Path.h"
#include "script/ActorPropertyData.h"

namespace Tovra {
namespace Script {

ScriptInterfaceActor::ScriptInterfaceActor() : id(FileIO::GenerateUniqueId()) {}

// Defined here, where ActorPropertyData is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
ScriptInterfaceActor::~ScriptInterfaceActor() {}

bool ScriptInterfaceActor::Load(const FileIO::Path&) {
    return false;
}

bool ScriptInterfaceActor::IsActive() {
    return false;
}

void ScriptInterfaceActor::Update() {}
void ScriptInterfaceActor::OnEnable() {}
void ScriptInterfaceActor::OnDisable() {}
void ScriptInterfaceActor::OnCreate(uint32_t, uint32_t) {}
void ScriptInterfaceActor::OnDestroy() {}
void ScriptInterfaceActor::OnMessage(const char*, int32_t, const float[4], const float[4]) {}

void* ScriptInterfaceActor::ScriptInstance() {
    return nullptr;
}

BasicType::String ScriptInterfaceActor::ScriptName() const {
    return scriptName;
}

void ScriptInterfaceActor::CreateFields() {}
void ScriptInterfaceActor::WriteFields() {}

std::unique_ptr<ActorPropertyData> ScriptInterfaceActor::ReplaceFieldData(ActorPropertyData* data) {
    // The old data is moved out first, since reset would otherwise delete it.
    std::unique_ptr<ActorPropertyData> previous = std::move(fieldData);
    fieldData.reset(data);
    return previous;
}

void ScriptInterfaceActor::CarryOverValues(ActorPropertyData* previous) {
    ActorPropertyData* current = fieldData.get();
    if (previous == nullptr || current == nullptr) {
        return;
    }
    const size_t searched = previous->typeNames.size() < previous->fieldNames.size()
                                ? previous->typeNames.size()
                                : previous->fieldNames.size();
    for (size_t i = 0;
         i < current->values.size() && i < current->typeNames.size() && i < current->fieldNames.size(); ++i) {
        Component::TypeBase* value = current->values[i].get();
        for (size_t k = 0; k < searched && k < previous->values.size(); ++k) {
            // A float field speed holding 2.5 finds the new float speed and replaces its default;
            // if the script now declares it as an int, the type names differ and the new default
            // stays.
            if (previous->typeNames[k] != current->typeNames[i] ||
                previous->fieldNames[k] != current->fieldNames[i]) {
                continue;
            }
            Component::TypeBase* old = previous->values[k].get();
            if (old->GetTypeId() != value->GetTypeId()) {
                continue;
            }
            // A text of another length has another size: the new default wins.
            if (old->GetValueSize() == value->GetValueSize()) {
                old->CopyValueTo(*value);
            }
            break;
        }
    }
}

}  // namespace Script
}  // namespace Tovra
