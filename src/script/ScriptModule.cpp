#include "script/ScriptModule.h"

#include "Component/ComponentModule.h"
#include "script/PythonModules.h"
#include "script/ScriptFlags.h"

namespace Tovra {
namespace Script {

namespace {
void AppendHostModules() {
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
