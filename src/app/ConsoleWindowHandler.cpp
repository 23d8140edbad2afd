#include "app/ConsoleWindowHandler.h"

#include <cstring>

#include "app/LogText.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace Tovra {
namespace Window {

namespace {
// Text held back while no line end comes (a program printing without one).
constexpr size_t kMaxPending = 1 << 20;
// Room the pending text starts with: taken here on the UI thread, so that the reader thread does not
// grow it in an allocator arena of its own while start-up prints its lines (each new page of which
// is a fault of its own), and a burst of text is not copied again on every doubling.
constexpr size_t kPendingRoom = size_t(256) << 10;
}  // namespace

BaseWindowHandler::~BaseWindowHandler() {}

ConsoleWindowHandler::ConsoleWindowHandler() {}

ConsoleWindowHandler::~ConsoleWindowHandler() {
    streams.Close();
    view.reset();
}

void ConsoleWindowHandler::Construct(Win::WindowHandle hostWindow) {
    host = hostWindow;
    pending.reserve(kPendingRoom);
    streams.Open([this](const char* data, size_t size) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            wake = pending.empty() || std::memchr(data, '\n', size) != nullptr;
            if (pending.size() + size <= kMaxPending) {
                pending.append(data, size);
            }
        }
        // The reader thread may not touch the window table; the posted handle is checked again
        // when the UI thread dispatches it.
        if (wake) {
            Win::PostMessage(host, kTextArrived, 0, 0);
        }
    });
}

bool ConsoleWindowHandler::Embed() {
    if (!host) {
        return false;
    }
    view.reset(new Debugger::LogText());
    if (!view->Create(host)) {
        view.reset();
        return false;
    }
    view->SetTitle("Console");
    return true;
}

bool ConsoleWindowHandler::Fit() {
    Win::Window* hostWindow = Win::Window::FromHandle(host);
    if (!hostWindow || !view) {
        return false;
    }
    const Win::Rect client = hostWindow->GetClientRect();
    return view->Move(0, 0, client.Width(), client.Height());
}

void ConsoleWindowHandler::ShowPendingText() {
    std::string lines;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        const size_t end = pending.rfind('\n');
        if (end == std::string::npos) {
            if (pending.size() < kMaxPending) {
                return;  // wait for the line end
            }
            lines.swap(pending);
        } else {
            lines = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
        }
    }
    if (view) {
        view->HandleLog(nullptr, lines.c_str());
    }
}

}  // namespace Window
}  // namespace Tovra
