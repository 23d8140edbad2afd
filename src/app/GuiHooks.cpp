/*
 * Passes the program's calls on to static functions of the GUI classes, so that callers can work
 * with a forward-declared ContainerComponent and need no GUI or Scene headers.
 */
#include "app/GuiHooks.h"

#include "Scene/Camera.h"
#include "Scene/World.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiModule.h"
#include "script/ScriptModule.h"

namespace Tovra {
namespace Tool {
namespace GuiHooks {

void ModuleInit() {
    Script::InstallGuiModuleHook();
    Gui::EGuiModuleInit();
}

void AdvanceFrame() {
    Gui::EGuiGlobals::AdvanceFrame();
}

void AdvanceMouseButtonStates() {
    Gui::EGuiGlobals::AdvanceMouseButtonStates();
}

void UpdateLateJoiners() {
    Gui::EGuiPanel::UpdateLateJoiners();
}

void SetPointerPosition(int x, int y) {
    Gui::EGuiGlobals::SetPointerPosition(x, y);
}

void MouseButtonDown(int button) {
    Gui::EGuiGlobals::MouseButtonDown(button);
}

void MouseButtonUp(int button) {
    Gui::EGuiGlobals::MouseButtonUp(button);
}

// The cast gives null both for null and for a component that is not a World, so either one sets a
// null World.
void SetWorld(Component::ContainerComponent* world) {
    Gui::EGuiGlobals::SetWorld(dynamic_cast<Scene::World*>(world));
}

// As with SetWorld, anything but a Camera arrives as null.
void SetMainView(Component::ContainerComponent* camera) {
    Gui::EGuiGlobals::SetMainView(dynamic_cast<Scene::Camera*>(camera));
}

}  // namespace GuiHooks
}  // namespace Tool
}  // namespace Tovra
