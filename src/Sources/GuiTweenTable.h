#pragma once
// The table that the height, width and scale tweens ask to lay out again.
namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiBaseObject;

// The first table of the container, else of its parent, and so on upwards; null when none.
EGuiBaseObject* FindTableInParents(Component::Container* container);
// The table repositions in its next late update: repositionNow, then enabled.
void RequestTableReposition(EGuiBaseObject* table);

}  // namespace Gui
}  // namespace Tovra
