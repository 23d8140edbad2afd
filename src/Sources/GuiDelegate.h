#pragma once
// The callback lists of the GUI controls (a button's clicks, a bar's value changes, a tween's
// end). A list owns its delegates; a copy shares them, so a run keeps every delegate alive even
// when a callback destroys the control whose list it came from.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

struct GuiDelegate {
    // Recorded when added; no run consults it.
    bool oneShot = false;
    // Handed to the callable; null for delegates made by AddDelegate.
    Component::Container* argument = nullptr;
    std::string text;
    std::function<void(Component::Container*)> callable;
};

class GuiDelegateList {
public:
    // Null is kept as an entry and skipped by every run.
    void Append(std::shared_ptr<GuiDelegate> entry) { entries.push_back(std::move(entry)); }
    void Clear() { entries.clear(); }
    bool IsEmpty() const { return entries.empty(); }
    int GetCount() const { return static_cast<int>(entries.size()); }
    const std::vector<std::shared_ptr<GuiDelegate>>& GetEntries() const { return entries; }

private:
    std::vector<std::shared_ptr<GuiDelegate>> entries;
};

// Appends a new delegate (argument null, empty text) and answers it; no duplicate check.
GuiDelegate* AddDelegate(GuiDelegateList& list, std::function<void(Component::Container*)> callable,
                         bool oneShot = false);
// Runs the copy in order; null entries and delegates without a callable are skipped. Delegates
// added to the caller's list meanwhile are not in the copy and wait for the next run.
void ExecuteDelegates(GuiDelegateList copy);

}  // namespace Gui
}  // namespace Tovra
