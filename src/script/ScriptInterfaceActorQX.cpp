#include "script/ScriptInterfaceActorQX.h"

#include "script/ActorPropertyData.h"

namespace Tovra {
namespace Script {

ScriptInterfaceActorQX::ScriptInterfaceActorQX() {
    kind = KindLibrary;
    fieldData.reset(new ActorPropertyData);
}

ScriptInterfaceActorQX::~ScriptInterfaceActorQX() {}

bool ScriptInterfaceActorQX::Load(const FileIO::Path& scriptPath) {
    path.Assign(scriptPath);
    scriptName = path.GetNameWithoutExtension();
    return false;
}

}  // namespace Script
}  // namespace Tovra
