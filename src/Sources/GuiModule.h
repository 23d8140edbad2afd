#pragma once
// The GUI module's registration: the core component module, the GUI's runtime classes, the
// script-interface sets and the creators, once per process.
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

// The step that appends the GUI classes' script-interface generators and maps to their sets. The
// script layer installs it before the first EGuiModuleInit; null for none.
typedef void (*ScriptInterfaceHook)();
void SetScriptInterfaceHook(ScriptInterfaceHook hook);

// Runs RegisterGuiModule.
void EGuiModuleInit();
// The core component module, the runtime classes, the script-interface hook, the creators; later
// calls do nothing.
void RegisterGuiModule();

// One runtime-class row; a row without a factory is skipped (its class has not been built yet).
struct GuiRuntimeClassEntry {
    const char* className;
    const char* group;
    RuntimeClass::ObjectFactory factory;
    RuntimeClass::KindTest isKindOf;
};
// The rows in registration order.
int GetGuiRuntimeClassCount();
const GuiRuntimeClassEntry& GetGuiRuntimeClass(int index);

// One creator row, all in the group "etc"; a row without a function is skipped.
struct GuiCreatorEntry {
    const char* name;
    void (*registerCreator)();
};
int GetGuiCreatorCount();
const GuiCreatorEntry& GetGuiCreator(int index);

}  // namespace Gui
}  // namespace Tovra
