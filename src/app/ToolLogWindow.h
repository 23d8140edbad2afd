#pragma once
// The "Log" tool window: its whole client area is the log control, which is a
// sink of the engine's logger from the window's creation to its destruction.
#include "app/LogText.h"
#include "app/ToolWindowBase.h"

namespace Tovra {
namespace Tool {

class ToolLogWindow : public ToolWindowBase {
public:
    ToolLogWindow();
    ~ToolLogWindow() override;

    void OnToolCreate() override;
    void OnToolSize() override;

    Debugger::LogText& GetLogText() { return logText; }

private:
    Debugger::LogText logText;
};

}  // namespace Tool
}  // namespace Tovra
