#include "app/GuiHooks.h"

namespace Tovra {
namespace Tool {
namespace GuiHooks {

void ModuleInit() {}
void AdvanceFrame() {}
void AdvanceMouseButtonStates() {}
void SetPointerPosition(int, int) {}
void MouseButtonDown(int) {}
void MouseButtonUp(int) {}
void SetWorld(Component::ContainerComponent*) {}
void SetMainView(Component::ContainerComponent*) {}

}  // namespace GuiHooks
}  // namespace Tool
}  // namespace Tovra
