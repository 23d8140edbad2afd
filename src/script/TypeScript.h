#pragma once
// Type id 1019, a path type: the script file of a script component and the actor made for it.
// The file's extension picks the actor: "py" a Python actor, "cs" a library actor, anything else
// a plain one. Its record is the path, then the actor's id and field data.
#include <cstdint>
#include <memory>

#include "Component/TypePath.h"

namespace Tovra {
namespace Script {

class ScriptInterfaceActor;

class TypeScript : public Component::TypePath {
public:
    static constexpr int kTypeId = 1019;
    static constexpr int kActorRecordVersion = 3;

    TypeScript();
    ~TypeScript() override;
    static Component::TypeBase* Create();

    // The path record, then the actor record (versions 0 to 3). True once the path was read: a
    // newer actor record is logged and left unread, the scene load goes on.
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;

    // Makes sure the actor is of the kind the extension asks for; true.
    bool SelectActor();
    // Loads the script into the actor when due (always for a Python actor, else while inactive);
    // true when the actor's Load ran.
    bool LoadScript();
    // The actor's OnMessage while it is active, with delete-immediately off around the call.
    void DeliverMessage(const char* name, int32_t value, const float a[4], const float b[4]);
    // The actor's script name, empty without actor.
    void ActorName(BasicType::String& out) const;

    ScriptInterfaceActor* GetActor() const { return actor.get(); }

    std::unique_ptr<ScriptInterfaceActor> actor;
    bool runtimeWorld = false;

private:
    static bool OnChanged(void* context, Component::TypeBase* value);
};

// The kind of actor an extension asks for (case ignored): 1 "cs", 2 "py", else 0.
int ActorKindForExtension(const char* extension);

}  // namespace Script
}  // namespace Tovra
