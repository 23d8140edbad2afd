/*
 * Gives an observer list first sight of each message pre-translated for a hidden window, before
 * the base class gives its answer.
 */
#include "platform/win/CustomWindow.h"

namespace Tovra {
namespace Utility {

CustomWindow::CustomWindow(WindowMessageObservers* observersIn) : observers(observersIn) {
    Win::CreateParams params;
    params.title = "CustomWindow";
    params.classStyle = Win::ClassStyle::HRedraw | Win::ClassStyle::VRedraw;
    params.style = 0;
    params.rect = Win::Rect{0, 0, 0, 0};
    Create(params);
}

CustomWindow::~CustomWindow() {
    Destroy();
}

bool CustomWindow::PreTranslateMessage(Win::Message& message) {
    if (observers) {
        // Observers get a pointer to the caller's own message, so any change they make reaches the
        // default pre-translation below.
        observers->Invoke(&message);
    }
    return Win::Window::PreTranslateMessage(message);
}

}  // namespace Utility
}  // namespace Tovra
