#pragma once
// The hidden window of a window message delegate: every message that the
// message pump pre-translates for it is first offered to the delegate's observers.
#include "foundation/CallbackList.h"
#include "platform/win/Window.h"

namespace Tovra {
namespace Utility {

using WindowMessageObservers = DataCollection::CallbackList<Win::Message*>;

class CustomWindow : public Win::Window {
public:
    // Makes the hidden top-level window "CustomWindow" (never shown, 0 x 0 at (0, 0)).
    explicit CustomWindow(WindowMessageObservers* observers);
    ~CustomWindow() override;

    // Runs the observers with the message, then the default pre-translation,
    // whose answer it returns.
    bool PreTranslateMessage(Win::Message& message) override;

private:
    WindowMessageObservers* observers;  // the delegate's, not owned
};

}  // namespace Utility
}  // namespace Tovra
