/*
 * Runs the main window: its placement, the redraw timer that steps the tool centre, the shortcuts
 * and the alert boxes. SetLaunchPlacement has to come before CreateFrame, since creation takes its
 * style, title and rectangle from the stored placement and name. The Create message reaches
 * OnCreate, which registers the frame for alerts and starts the timer. From then on WindowProc
 * leads: the timer updates the centre, size changes refit the render window, and keys go to the
 * first tool window.
 */
#include "app/MainFrame.h"

#include "app/ToolCenter.h"
#include "app/ToolWindowBase.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/String.h"
#include "platform/win/KeyCodes.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Tool {

namespace {
// Commands of the frame's accelerator table.
constexpr uint16_t kCommandCopy = 57634;
constexpr uint16_t kCommandPaste = 57637;
constexpr uint16_t kCommandCut = 57635;
constexpr uint16_t kCommandUndo = 57643;
constexpr uint16_t kCommandNextPane = 57680;
constexpr uint16_t kCommandPreviousPane = 57681;

// Several commands have two shortcuts, such as Control+C and Control+Insert for copying; both send
// the same command number.
void FillAccelerators(Win::AcceleratorTable* table) {
    using A = Win::AcceleratorTable;
    table->Add(A::Control, 'C', kCommandCopy);
    table->Add(A::Control, Win::Key::Insert, kCommandCopy);
    table->Add(A::Control, 'V', kCommandPaste);
    table->Add(A::Shift, Win::Key::Insert, kCommandPaste);
    table->Add(A::Control, 'X', kCommandCut);
    table->Add(A::Shift, Win::Key::Delete, kCommandCut);
    table->Add(A::Control, 'Z', kCommandUndo);
    table->Add(A::Alt, Win::Key::Backspace, kCommandUndo);
    // Function key codes are consecutive, so F1 + 5 is F6.
    table->Add(A::None, Win::Key::F1 + 5, kCommandNextPane);
    table->Add(A::Shift, Win::Key::F1 + 5, kCommandPreviousPane);
}

// Callers test the result for null before asking for a redraw.
ToolWorldRenderer* FirstWorldRenderer() {
    return ToolCenter::Instance().GetWorldRenderer(0);
}
}  // namespace

CMainFrame::CMainFrame() {
    FillAccelerators(&accelerators);
}

CMainFrame::~CMainFrame() {
    // Gives up the alert role only if this frame still holds it, so a handler set later stays.
    // Otherwise the logger would keep a pointer to a destroyed frame.
    if (Debugger::Debugger::Instance()->GetAlertHandler() == this) {
        Debugger::Debugger::Instance()->SetAlertHandler(nullptr);
    }
    // The timer stops while the window still exists. Destroying the window in this destructor lets
    // this class's WindowProc still answer NcDestroy.
    KillTimer(kRedrawTimer);
    Destroy();
}

void CMainFrame::SetLaunchPlacement(int width, int height, float launchRatio, bool fullScreen,
                                    const char16_t* launchName) {
    // Only stores the values; a window that already exists does not move or change its title here.
    placement.width = width;
    placement.height = height;
    placement.fullScreen = fullScreen;
    ratio = launchRatio;
    name = launchName;
}

bool CMainFrame::CreateFrame() {
    Win::CreateParams params;
    params.style = MainFrameGeometry::CreationStyle(placement.fullScreen);
    const BasicType::String title = name.ToUtf8String();
    params.title = title.GetText() ? title.GetText() : "";
    return Create(params);
}

bool CMainFrame::PreCreate(Win::CreateParams& params) {
    const Win::Rect rect =
        MainFrameGeometry::CreationRect(&placement, Win::GetScreenRect(), Win::GetWorkArea());
    if (placement.fullScreen) {
        // Only the size is set; the position stays where the layer puts it.
        params.rect.right = params.rect.left + rect.Width();
        params.rect.bottom = params.rect.top + rect.Height();
    } else {
        params.rect = rect;
    }
    // Without class styles Windows does not repaint the whole client area on a resize, so the Size
    // message asks the renderer for a new frame itself.
    params.classStyle = 0;
    return true;
}

intptr_t CMainFrame::OnCreate(uintptr_t wParam, intptr_t lParam) {
    // An answer of -1 makes Windows abandon the creation, so the alert handler and the timer are
    // set only after this check.
    if (DefaultProc(Win::Msg::Create, wParam, lParam) == -1) {
        return -1;
    }
    Debugger::Debugger::Instance()->SetAlertHandler(this);
    SetStyle(MainFrameGeometry::CreationStyle(placement.fullScreen));
    SetTimer(kRedrawTimer, kRedrawPeriodMs);
    return 0;
}

void CMainFrame::ToggleFullScreen() {
    const FrameState state =
        MainFrameGeometry::ToggleFullScreen(&placement, GetWindowRect(), Win::GetWorkArea());
    // The style goes in before the placement: FrameChanged makes Windows work out the borders
    // again from the style set at that moment.
    SetStyle(state.style);
    SetPlacement(Win::ZOrder::Topmost, state.rect.left, state.rect.top, state.rect.Width(),
                 state.rect.Height(), Win::Place::ShowWindow | Win::Place::FrameChanged);
    // Keeps the shared launch options in step with the placement after each switch.
    ToolCenter::Instance().GetLaunchOptions().fullScreen = placement.fullScreen;
}

bool CMainFrame::PreTranslateMessage(Win::Message& message) {
    // The accelerators hold for the frame and every child window.
    return accelerators.Translate(GetHandle(), message);
}

// Alerts from the logger arrive here through HandleAlert, so they too have this frame as owner and
// its name as caption. The flags pass through unchanged and the box's answer goes back to the
// caller.
int CMainFrame::ShowAlert(const char* text, int32_t flags) {
    const BasicType::String caption = name.ToUtf8String();
    return Win::ShowMessageBox(GetHandle(), text, caption.GetText() ? caption.GetText() : "",
                               static_cast<uint32_t>(flags));
}

int32_t CMainFrame::HandleAlert(Debugger::Debugger*, const char* message, int32_t flags) {
    return ShowAlert(message, flags);
}

intptr_t CMainFrame::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    ToolCenter& center = ToolCenter::Instance();
    switch (message) {
        case Win::Msg::Create:
            return OnCreate(wParam, lParam);
        case Win::Msg::NcDestroy:
            // The main window going ends the message loop.
            Win::PostQuitMessage(0);
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::Size: {
            // The default handling runs first and its answer is held, so the redraw request and
            // the refitting follow it.
            const intptr_t result = DefaultProc(message, wParam, lParam);
            if (ToolWorldRenderer* renderer = FirstWorldRenderer()) {
                renderer->RequestUpdate();
            }
            center.FitRenderWindow();
            return result;
        }
        case Win::Msg::Sizing:
            if (lParam) {
                // Windows passes the proposed window rectangle by pointer while an edge is
                // dragged. It is corrected in place, and returning 1 reports the message as
                // handled.
                MainFrameGeometry::KeepRatio(reinterpret_cast<Win::Rect*>(lParam), ratio);
            }
            return 1;
        case Win::Msg::Timer:
            if (wParam == kRedrawTimer) {
                // Both renderer calls come before the update, so this step's Update already finds
                // them made. Without a renderer the centre is still updated.
                if (ToolWorldRenderer* renderer = FirstWorldRenderer()) {
                    renderer->RequestUpdate();
                    renderer->EnableRendering();
                }
                center.Update();
            }
            return DefaultProc(message, wParam, lParam);
        // A wheel turn and a command (the accelerator table's, a held key's repeats among them) draw
        // no frame of their own: input is taken before the frame timer, so a frame drawn here for
        // every repeat would keep the timer's step from coming while the key is held.
        case Win::Msg::MouseWheel:
        case Win::Msg::Command:
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::KeyDown:
        case Win::Msg::KeyUp:
            // The tool window gets the key first, with the repeat count and flags unpacked from
            // lParam. Default handling follows whether or not there is a tool window.
            if (ToolWindowBase* target = center.GetToolWindow(0)) {
                const int key = static_cast<int>(wParam);
                if (message == Win::Msg::KeyDown) {
                    target->OnToolKeyDown(key, Win::RepeatCountOf(lParam), Win::KeyFlagsOf(lParam));
                } else {
                    target->OnToolKeyUp(key, Win::RepeatCountOf(lParam), Win::KeyFlagsOf(lParam));
                }
            }
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::SysKeyDown:
            // Enter arrives as a system key when Alt is held, which makes Alt+Enter the
            // full-screen switch.
            if (wParam == static_cast<uintptr_t>(Win::Key::Enter)) {
                ToggleFullScreen();
            }
            return DefaultProc(message, wParam, lParam);
        default:
            return DefaultProc(message, wParam, lParam);
    }
}

}  // namespace Tool
}  // namespace Tovra
