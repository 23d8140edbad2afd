#include "script/ScriptModule.h"

#include "Component/ComponentModule.h"
#include "script/PythonModules.h"
#include "script/QXInterface.h"
#include "script/ScriptFlags.h"

namespace Tovra {
namespace Script {

namespace {
// The core interface entries, then the core Python modules.
void AppendHostModules() {
    QXInterface::RegisterCoreEntries();
    if (PythonEnabled) {
        PythonModules::AppendCoreModules();
    }
}
}  // namespace

void InstallComponentModuleHook() {
    Component::SetPythonModulesHook(&AppendHostModules);
}

}  // namespace Script
}  // namespace Tovra
