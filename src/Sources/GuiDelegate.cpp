/*
 * Creates delegates for the callback lists and runs a list entry by entry, handing each callable
 * the argument stored beside it.
 */
#include "Sources/GuiDelegate.h"

namespace Tovra {
namespace Gui {

GuiDelegate* AddDelegate(GuiDelegateList& list, std::function<void(Component::Container*)> callable,
                         bool oneShot) {
    auto entry = std::make_shared<GuiDelegate>();
    entry->oneShot = oneShot;
    entry->callable = std::move(callable);
    // Taken before the move, which leaves entry null.
    GuiDelegate* added = entry.get();
    list.Append(std::move(entry));
    return added;
}

void ExecuteDelegates(GuiDelegateList copy) {
    for (const std::shared_ptr<GuiDelegate>& entry : copy.GetEntries()) {
        if (entry && entry->callable) {
            entry->callable(entry->argument);
        }
    }
}

}  // namespace Gui
}  // namespace Tovra
