#pragma once
// The console of the "Console" tool window: the process's standard output and
// standard error go through pipes; every byte still reaches the terminal and
// is shown in a text view that fills the host window.
#include <memory>
#include <mutex>
#include <string>

#include "platform/win/ConsoleStreams.h"
#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Debugger {
class LogText;
}
namespace Window {

class BaseWindowHandler {
public:
    virtual ~BaseWindowHandler();
};

class ConsoleWindowHandler : public BaseWindowHandler {
public:
    // Posted to the host when text arrived; its handler calls ShowPendingText.
    static constexpr uint32_t kTextArrived = Win::Msg::User + 0x106;

    ConsoleWindowHandler();
    // Gives descriptors 1 and 2 back and ends the reader.
    ~ConsoleWindowHandler() override;

    // Takes descriptors 1 and 2 for the host window's view. When they cannot be
    // taken (another console has them) nothing is reopened and printing goes
    // on to the terminal alone.
    void Construct(Win::WindowHandle hostWindow);
    // Makes the text view a child of the host.
    bool Embed();
    // Sizes the view to the host's client area; false without a view.
    bool Fit();
    // On the UI thread: shows the complete lines that arrived.
    void ShowPendingText();

    bool HasStreams() const { return streams.IsOpen(); }
    Debugger::LogText* GetView() const { return view.get(); }

private:
    Win::WindowHandle host = nullptr;
    std::unique_ptr<Debugger::LogText> view;
    std::mutex pendingMutex;
    std::string pending;  // guarded by pendingMutex
    Win::ConsoleStreams streams;
};

}  // namespace Window
}  // namespace Tovra
