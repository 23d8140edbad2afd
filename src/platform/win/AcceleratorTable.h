#pragma once
// Keyboard accelerators: key combinations that the message pump turns into
// Msg::Command messages before the key reaches any window.
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

class AcceleratorTable {
public:
    enum Modifier : uint32_t { None = 0, Shift = 1, Control = 2, Alt = 4 };

    struct Entry {
        uint32_t modifiers = None;
        int keyCode = 0;
        uint16_t command = 0;
    };

    void Add(uint32_t modifiers, int keyCode, uint16_t command);
    const std::vector<Entry>& Entries() const { return entries; }

    // A key-down message whose key and held modifiers (exactly) match an
    // entry becomes Msg::Command (command in the low word, 1 in the high word)
    // sent to target; answers whether it did.
    bool Translate(WindowHandle target, const Message& message) const;

private:
    std::vector<Entry> entries;
};

}  // namespace Win
}  // namespace Tovra
