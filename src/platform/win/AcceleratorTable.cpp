/*
 * Matches key-down messages against a list of shortcuts and sends the target window the command of
 * the first match. The result tells the caller whether the key was used.
 */
#include "platform/win/AcceleratorTable.h"

#include "platform/win/KeyCodes.h"
#include "platform/win/Window.h"

namespace Tovra {
namespace Win {

void AcceleratorTable::Add(uint32_t modifiers, int keyCode, uint16_t command) {
    entries.push_back(Entry{modifiers, keyCode, command});
}

bool AcceleratorTable::Translate(WindowHandle target, const Message& message) const {
    if (message.message != Msg::KeyDown && message.message != Msg::SysKeyDown) {
        return false;
    }
    Window* window = Window::FromHandle(target);
    if (!window) {
        return false;
    }
    uint32_t held = None;
    if (IsKeyDown(Key::Shift)) {
        held |= Shift;
    }
    if (IsKeyDown(Key::Control)) {
        held |= Control;
    }
    if (IsKeyDown(Key::Alt)) {
        held |= Alt;
    }
    for (const Entry& e : entries) {
        // Modifiers must match exactly: an entry for Control alone does not fire while Shift is
        // also held.
        if (e.keyCode == static_cast<int>(message.wParam) && e.modifiers == held) {
            // The 1 in the high word marks an accelerator as the source, so command 40 is sent as
            // 0x10028.
            window->SendMessage(Msg::Command, static_cast<uintptr_t>(e.command) | (1u << 16), 0);
            return true;
        }
    }
    return false;
}

}  // namespace Win
}  // namespace Tovra
