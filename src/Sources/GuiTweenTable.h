#pragma once
// The table that the height, width and scale tweens ask to lay out again. Until tables are part
// of the GUI no object has one, and a tween that asks turns its relayout switch off.
namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiBaseObject;

// The first table of the container, else of its parent, and so on upwards; null when none.
EGuiBaseObject* FindTableInParents(Component::Container* container);
// The table repositions in its next update: repositionNow, then enabled.
void RequestTableReposition(EGuiBaseObject* table);

}  // namespace Gui
}  // namespace Tovra
