/*
 * Climbs from an object to the nearest table and asks that table for a new layout, the object
 * itself being searched first.
 */
#include "Sources/GuiTweenTable.h"

#include "Component/Container.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiTable.h"

namespace Tovra {
namespace Gui {

EGuiBaseObject* FindTableInParents(Component::Container* container) {
    for (Component::Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (EGuiTable* table = GetComponent<EGuiTable>(c)) {
            return table;
        }
    }
    return nullptr;
}

void RequestTableReposition(EGuiBaseObject* table) {
    if (table == nullptr) {
        return;
    }
    if (auto* found = dynamic_cast<EGuiTable*>(table)) {
        found->RequestReposition();
    }
    // Runs for other kinds of object too, which are enabled without a layout request.
    table->SetEnabled(true);
}

}  // namespace Gui
}  // namespace Tovra
