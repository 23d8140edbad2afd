/*
 * Stretches a log control over the client area, registering it with the logger on creation and
 * unregistering it in the destructor.
 */
#include "app/ToolLogWindow.h"

namespace Tovra {
namespace Tool {

ToolLogWindow::ToolLogWindow() {}

ToolLogWindow::~ToolLogWindow() {
    // Off the logger before the control goes.
    Debugger::Instance()->RemoveLoggerHandler(&logText);
    Destroy();
}

void ToolLogWindow::OnToolCreate() {
    SetTitle("Log");
    logText.Create(GetHandle());
    Debugger::Instance()->AddLoggerHandler(&logText);
}

void ToolLogWindow::OnToolSize() {
    const Win::Rect client = GetClientRect();
    // Sizes that arrive while there is no control are ignored.
    if (logText.IsCreated()) {
        logText.Move(0, 0, client.Width(), client.Height());
    }
}

}  // namespace Tool
}  // namespace Tovra
