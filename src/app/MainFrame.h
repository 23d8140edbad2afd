#pragma once
// The program's main window in desktop mode: it owns the frame clock (a 1 ms
// timer whose every tick asks for a world step and a render), keeps its
// height tied to its width while an edge is dragged, switches to a borderless
// window over the work area on Alt+Enter, forwards keys to the render window
// and shows the logger's alerts as message boxes.
#include "app/MainFrameGeometry.h"
#include "foundation/Debugger.h"
#include "foundation/WideString.h"
#include "platform/win/AcceleratorTable.h"
#include "platform/win/Window.h"

namespace Tovra {
namespace Tool {

class CMainFrame : public Win::Window, public Debugger::AlertHandler {
public:
    static constexpr uint32_t kRedrawTimer = 100;
    static constexpr uint32_t kRedrawPeriodMs = 1;

    CMainFrame();
    // Withdraws as the logger's alert handler: alerts raised after the frame
    // is gone must not reach it.
    ~CMainFrame() override;

    // Filled by the application before the window is created.
    void SetLaunchPlacement(int width, int height, float ratio, bool fullScreen, const char16_t* name);
    // Makes the window with the creation style of its launch mode.
    bool CreateFrame();

    const FramePlacement& GetPlacement() const { return placement; }
    float GetRatio() const { return ratio; }
    const BasicType::WideString& GetName() const { return name; }
    const Win::AcceleratorTable& GetAccelerators() const { return accelerators; }

    // Shows the text (UTF-8) as a message box with the given flags; answers the button chosen.
    int ShowAlert(const char* text, int32_t flags);
    int32_t HandleAlert(Debugger::Debugger* source, const char* message, int32_t flags) override;

    bool PreTranslateMessage(Win::Message& message) override;

protected:
    bool PreCreate(Win::CreateParams& params) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    intptr_t OnCreate(uintptr_t wParam, intptr_t lParam);
    void ToggleFullScreen();

    FramePlacement placement;
    float ratio = 0.0f;
    BasicType::WideString name;
    Win::AcceleratorTable accelerators;
};

}  // namespace Tool
}  // namespace Tovra
