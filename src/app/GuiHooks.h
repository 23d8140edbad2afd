#pragma once
// The program's calls into the GUI toolkit: the module registration, the
// frame counter, the pointer and button states, the World and view it uses.
namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Tool {
namespace GuiHooks {

// Installs the script layer's interface step, then registers the GUI module (once).
void ModuleInit();
void AdvanceFrame();
void AdvanceMouseButtonStates();
// After the World's update, before drawing: see Gui::EGuiPanel::UpdateLateJoiners.
void UpdateLateJoiners();
void SetPointerPosition(int x, int y);
// button: 0 left, 1 right, 2 middle.
void MouseButtonDown(int button);
void MouseButtonUp(int button);
void SetWorld(Component::ContainerComponent* world);
void SetMainView(Component::ContainerComponent* camera);

}  // namespace GuiHooks
}  // namespace Tool
}  // namespace Tovra
