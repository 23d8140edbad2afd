#pragma once
// The actor of a class compiled into the project's script library. The library binding is not
// built yet: the actor keeps its path and name, holds empty field data and is never active.
#include "foundation/Path.h"
#include "script/ScriptInterfaceActor.h"

namespace Tovra {
namespace Script {

class ScriptInterfaceActorQX : public ScriptInterfaceActor {
public:
    ScriptInterfaceActorQX();
    ~ScriptInterfaceActorQX() override;

    // Remembers the path and the script name; answers false (no library to bind).
    bool Load(const FileIO::Path& path) override;
    void* ScriptInstance() override { return libraryObject; }

    void* libraryObject = nullptr;
    FileIO::Path path;
};

}  // namespace Script
}  // namespace Tovra
