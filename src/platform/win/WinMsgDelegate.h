#pragma once
// Gives an engine object a hidden window of its own for receiving window
// messages (socket notifications, for one), and a list of observers that see
// every message the message pump pre-translates for that window.
#include <memory>

#include "platform/win/CustomWindow.h"

namespace Tovra {
namespace Utility {

class WinMsgDelegate {
public:
    WinMsgDelegate();
    virtual ~WinMsgDelegate();
    WinMsgDelegate(const WinMsgDelegate&) = delete;
    WinMsgDelegate& operator=(const WinMsgDelegate&) = delete;

    CustomWindow* GetWindow() const { return window.get(); }
    Win::WindowHandle GetHandle() const { return window ? window->GetHandle() : nullptr; }
    // Observers are (context, function) pairs called in order while each answers true.
    WindowMessageObservers& GetObservers() { return observers; }

private:
    std::unique_ptr<CustomWindow> window;
    WindowMessageObservers observers;
};

}  // namespace Utility
}  // namespace Tovra
