/*
 * Ties a console handler to the life of its window: creation builds and embeds it, a size change
 * refits it, and its text message makes it show what is pending. Calls outside that span find no
 * handler and do nothing.
 */
#include "app/ToolConsoleWindow.h"

namespace Tovra {
namespace Tool {

ToolConsoleWindow::ToolConsoleWindow() {}

ToolConsoleWindow::~ToolConsoleWindow() {
    // Called here because the base destructor no longer reaches this class's OnToolDestroy.
    Destroy();
    handler.reset();
}

void ToolConsoleWindow::OnToolCreate() {
    SetTitle("Console");
    handler.reset(new Tovra::Window::ConsoleWindowHandler());
    handler->Construct(GetHandle());
    handler->Embed();
    handler->Fit();
}

void ToolConsoleWindow::OnToolDestroy() {
    handler.reset();
}

void ToolConsoleWindow::OnToolSize() {
    if (!leftPressPending) {
        OnToolSizeDone();
    }
}

void ToolConsoleWindow::OnToolSizeDone() {
    if (handler) {
        handler->Fit();
    }
}

bool ToolConsoleWindow::PreTranslateMessage(Win::Message& message) {
    // Tells only about the latest message: the next one of another kind clears it, and size
    // changes refit at once again.
    leftPressPending = message.message == Win::Msg::LButtonDown || message.message == Win::Msg::NcLButtonDown;
    return ToolWindowBase::PreTranslateMessage(message);
}

intptr_t ToolConsoleWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case Win::Msg::Close:
            return 0;  // the console stays while the program runs
        case Tovra::Window::ConsoleWindowHandler::kTextArrived:
            if (handler) {
                handler->ShowPendingText();
            }
            return 0;
        default:
            return ToolWindowBase::WindowProc(message, wParam, lParam);
    }
}

}  // namespace Tool
}  // namespace Tovra
