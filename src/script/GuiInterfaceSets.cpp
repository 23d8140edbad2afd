#include "Sources/GuiModule.h"
#include "foundation/CallbackSet.h"
#include "script/QXInterface.h"
#include "script/ScriptModule.h"

namespace Tovra {
namespace Script {

namespace {

// One GUI interface entry: a property group's generator or a class's map. The GUI bindings fill
// the functions; an entry without one is skipped.
struct GuiInterfaceEntry {
    const char* className;
    const char* generatedGroup;  // null for a map entry
    void (*function)();
};

// In this order, each class's generators before its map.
const GuiInterfaceEntry kGuiInterfaceEntries[] = {
    {"EGuiProgressBar", "EGuiProgressBarPropertyUI", nullptr},
    {"EGuiProgressBar", nullptr, nullptr},
    {"EGuiTexture", "EGUITexturePropertyUI", nullptr},
    {"EGuiTexture", nullptr, nullptr},
    {"EGuiLabel", "EGuiLabelPropertyUI", nullptr},
    {"EGuiLabel", nullptr, nullptr},
    {"EGuiWidget", "EGuiWidgetPropertyUI", nullptr},
    {"EGuiWidget", nullptr, nullptr},
    {"EFxParticleSystem", "EFxParticleSystemPropertyDefault", nullptr},
    {"EFxParticleSystem", "EFxParticleSystemPropertyAffector", nullptr},
    {"EFxParticleSystem", "EFxParticleSystemPropertyEmitter", nullptr},
    {"EFxParticleSystem", nullptr, nullptr},
    {"EGuiButton", "EGuiButtonPropertyUI", nullptr},
    {"EGuiButton", nullptr, nullptr},
};

// Generators go to the generator set, maps to the map set.
void AppendGuiInterfaceEntries() {
    for (const GuiInterfaceEntry& entry : kGuiInterfaceEntries) {
        if (entry.function) {
            (entry.generatedGroup ? QXInterface::GeneratorSet() : QXInterface::MapSet()).Add(entry.function);
        }
    }
}

}  // namespace

void InstallGuiModuleHook() {
    Gui::SetScriptInterfaceHook(&AppendGuiInterfaceEntries);
}

}  // namespace Script
}  // namespace Tovra
