/*
 * Registers the script interface functions of the GUI classes, generators in one shared set and
 * maps in another. InstallGuiModuleHook only hands the GUI module a function pointer; the table is
 * walked later, when that module calls the hook. The walk follows table order, so a class's
 * generators are added before its map.
 */
#include "Sources/GuiModule.h"
#include "foundation/CallbackSet.h"
#include "script/QXInterface.h"
#include "script/ScriptModule.h"

namespace Tovra {
namespace Script {

namespace {

using QXInterface::RunGenerator;

// One GUI interface entry: a property group's generator or a class's map.
struct GuiInterfaceEntry {
    const char* className;
    const char* generatedGroup;  // null for a map entry
    // Generators and maps share this plain signature: RunGenerator wraps a generator so that one
    // pointer type serves both kinds of row.
    void (*function)();
};

// In this order, each class's generators before its map.
const GuiInterfaceEntry kGuiInterfaceEntries[] = {
    {"EGuiProgressBar", "EGuiProgressBarPropertyUI",
     &RunGenerator<&QXInterface::GenerateEGuiProgressBarEGuiProgressBarPropertyUI>},
    {"EGuiProgressBar", nullptr, &QXInterface::MapEGuiProgressBar},
    {"EGuiTexture", "EGUITexturePropertyUI",
     &RunGenerator<&QXInterface::GenerateEGuiTextureEGUITexturePropertyUI>},
    {"EGuiTexture", nullptr, &QXInterface::MapEGuiTexture},
    {"EGuiLabel", "EGuiLabelPropertyUI", &RunGenerator<&QXInterface::GenerateEGuiLabelEGuiLabelPropertyUI>},
    {"EGuiLabel", nullptr, &QXInterface::MapEGuiLabel},
    {"EGuiWidget", "EGuiWidgetPropertyUI",
     &RunGenerator<&QXInterface::GenerateEGuiWidgetEGuiWidgetPropertyUI>},
    {"EGuiWidget", nullptr, &QXInterface::MapEGuiWidget},
    {"EFxParticleSystem", "EFxParticleSystemPropertyDefault",
     &RunGenerator<&QXInterface::GenerateEFxParticleSystemEFxParticleSystemPropertyDefault>},
    {"EFxParticleSystem", "EFxParticleSystemPropertyAffector",
     &RunGenerator<&QXInterface::GenerateEFxParticleSystemEFxParticleSystemPropertyAffector>},
    {"EFxParticleSystem", "EFxParticleSystemPropertyEmitter",
     &RunGenerator<&QXInterface::GenerateEFxParticleSystemEFxParticleSystemPropertyEmitter>},
    {"EFxParticleSystem", nullptr, &QXInterface::MapEFxParticleSystem},
    {"EGuiButton", "EGuiButtonPropertyUI",
     &RunGenerator<&QXInterface::GenerateEGuiButtonEGuiButtonPropertyUI>},
    {"EGuiButton", nullptr, &QXInterface::MapEGuiButton},
};

}  // namespace

void AppendGuiInterfaceEntries() {
    // Once per process, however often the GUI module asks.
    static const bool appended = [] {
        // A null generatedGroup alone decides the set: the "EGuiLabelPropertyUI" row goes to
        // GeneratorSet, the nullptr row after it to MapSet. The className plays no part in the
        // choice.
        for (const GuiInterfaceEntry& entry : kGuiInterfaceEntries) {
            (entry.generatedGroup ? QXInterface::GeneratorSet() : QXInterface::MapSet()).Add(entry.function);
        }
        // The value carries no information; initialising the static is what runs the loop, and a
        // concurrent first call waits until it is done.
        return true;
    }();
    (void)appended;
}

void InstallGuiModuleHook() {
    Gui::SetScriptInterfaceHook(&AppendGuiInterfaceEntries);
}

}  // namespace Script
}  // namespace Tovra
