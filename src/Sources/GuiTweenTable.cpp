#include "Sources/GuiTweenTable.h"

#include "Sources/GuiBaseObject.h"

namespace Tovra {
namespace Gui {

EGuiBaseObject* FindTableInParents(Component::Container*) {
    return nullptr;
}

void RequestTableReposition(EGuiBaseObject* table) {
    if (table != nullptr) {
        table->SetEnabled(true);
    }
}

}  // namespace Gui
}  // namespace Tovra
