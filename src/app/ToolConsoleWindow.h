#pragma once
// The "Console" tool window: shows what the process writes to standard output
// and standard error. Its close box does nothing; a drag of its frame refits
// the console once, when the drag ends.
#include <memory>

#include "app/ConsoleWindowHandler.h"
#include "app/ToolWindowBase.h"

namespace Tovra {
namespace Tool {

class ToolConsoleWindow : public ToolWindowBase {
public:
    ToolConsoleWindow();
    ~ToolConsoleWindow() override;

    void OnToolCreate() override;
    void OnToolDestroy() override;
    void OnToolSize() override;
    void OnToolSizeDone() override;
    bool PreTranslateMessage(Win::Message& message) override;

    Tovra::Window::ConsoleWindowHandler* GetHandler() const { return handler.get(); }
    bool GetLeftPressPending() const { return leftPressPending; }

protected:
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool leftPressPending = false;
    std::unique_ptr<Tovra::Window::ConsoleWindowHandler> handler;
};

}  // namespace Tool
}  // namespace Tovra
