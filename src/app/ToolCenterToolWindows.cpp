// The tool centre's log and console windows: made after the render window,
// owned by the main window and placed under it.
#include "app/AppFlags.h"
#include "app/ToolCenter.h"
#include "app/ToolConsoleWindow.h"
#include "app/ToolLogWindow.h"
#include "app/ToolWindowPlacement.h"
#include "foundation/Debugger.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Tool {

namespace {
// Makes a tool window owned by the main window at its first place, then moves it.
bool MakeToolWindow(ToolWindowBase* window, Win::WindowHandle owner, const Win::Rect& place) {
    const Win::Rect first{ToolWindowPlacement::kFirstX, ToolWindowPlacement::kFirstY,
                          ToolWindowPlacement::kFirstX + place.Width(), ToolWindowPlacement::kFirstY + place.Height()};
    if (!window->CreateAsToolWindow(owner, &first)) {
        return false;
    }
    window->Move(place.left, place.top, place.Width(), place.Height());
    window->Show(true);
    return true;
}
}  // namespace

void ToolCenter::CreateToolWindows(Win::WindowHandle parent) {
    Win::Window* main = Win::Window::FromHandle(mainWindow ? mainWindow : parent);
    if (!main) {
        return;  // no main window: nothing to place the windows under
    }
    const Win::Rect screen = Win::GetScreenRect();
    const ToolWindowPlacement place =
        PlaceToolWindows(main->GetWindowRect(), screen.Width(), screen.Height(), launchOptions.showLog,
                         launchOptions.showConsole, PythonEnabled, launchOptions.fullScreen);
    if (place.log) {
        std::unique_ptr<ToolLogWindow> log(new ToolLogWindow());
        if (MakeToolWindow(log.get(), main->GetHandle(), place.logRect)) {
            toolWindows.emplace_back(std::move(log));
        } else {
            Debugger::Log("The log window could not be created.");
        }
    }
    if (place.console) {
        // Without a log window the console's place is the log's.
        const Win::Rect rect = GetLogWindow() || !place.log ? place.consoleRect : place.logRect;
        std::unique_ptr<ToolConsoleWindow> console(new ToolConsoleWindow());
        if (MakeToolWindow(console.get(), main->GetHandle(), rect)) {
            toolWindows.emplace_back(std::move(console));
        } else {
            Debugger::Log("The console window could not be created.");
        }
    }
}

ToolLogWindow* ToolCenter::GetLogWindow() const {
    for (const auto& window : toolWindows) {
        if (auto* log = dynamic_cast<ToolLogWindow*>(window.get())) {
            return log;
        }
    }
    return nullptr;
}

ToolConsoleWindow* ToolCenter::GetConsoleWindow() const {
    for (const auto& window : toolWindows) {
        if (auto* console = dynamic_cast<ToolConsoleWindow*>(window.get())) {
            return console;
        }
    }
    return nullptr;
}

}  // namespace Tool
}  // namespace Tovra
