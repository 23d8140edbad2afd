/*
 * Maps creation, destruction and sizing messages to the OnTool hooks, with DefaultProc run before
 * or after the hook as each message needs. Both creation calls meet in CreateTool and differ only
 * in style. A derived WindowProc must pass these messages on, or the hooks do not run.
 */
#include "app/ToolWindowBase.h"

namespace Tovra {
namespace Tool {

namespace {
// Window-menu commands after which a resize is finished.
constexpr uintptr_t kSysCommandMaximize = 0xF030;
constexpr uintptr_t kSysCommandRestore = 0xF120;

bool CreateTool(ToolWindowBase* window, Win::WindowHandle parent, const Win::Rect* rect, uint32_t style) {
    Win::CreateParams params;
    params.title = "Untitled";
    params.style = style;
    params.classStyle = ToolWindowBase::kToolClassStyle;
    params.rect = rect ? *rect : Win::Rect{0, 0, 1, 1};
    params.parent = parent;
    return window->Create(params);
}
}  // namespace

ToolWindowBase::ToolWindowBase() {}

// By now the derived part is gone and virtual calls stop at this class, so a derived window that
// needs its own hooks calls Destroy in its own destructor.
ToolWindowBase::~ToolWindowBase() {
    Destroy();
}

bool ToolWindowBase::CreateAsChild(Win::WindowHandle parent, const Win::Rect* rect) {
    return CreateTool(this, parent, rect, kChildStyle);
}

bool ToolWindowBase::CreateAsToolWindow(Win::WindowHandle parent, const Win::Rect* rect) {
    return CreateTool(this, parent, rect, kToolWindowStyle);
}

bool ToolWindowBase::AttachToWindow(Win::WindowHandle existing) {
    Win::Window* window = Win::Window::FromHandle(existing);
    return window && window->Subclass(this);
}

void ToolWindowBase::OnToolKeyDown(int, int, uint32_t) {}

void ToolWindowBase::OnToolKeyUp(int, int, uint32_t) {}

intptr_t ToolWindowBase::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case Win::Msg::Create: {
            const intptr_t result = DefaultProc(message, wParam, lParam);
            // A result of -1 refuses the creation, so the hook runs only when the default handling
            // accepted the window.
            if (result != -1) {
                OnToolCreate();
            }
            return result;
        }
        case Win::Msg::Destroy:
            OnToolDestroy();
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::Size:
            OnToolSize();
            return DefaultProc(message, wParam, lParam);
        case Win::Msg::ExitSizeMove: {
            const intptr_t result = DefaultProc(message, wParam, lParam);
            OnToolSizeDone();
            return result;
        }
        case Win::Msg::SysCommand: {
            // The window changes size inside DefaultProc, so the hook after it finds the final
            // size.
            const intptr_t result = DefaultProc(message, wParam, lParam);
            // Compared exactly: a command carrying bits in its low four does not count.
            if (wParam == kSysCommandMaximize || wParam == kSysCommandRestore) {
                OnToolSizeDone();
            }
            return result;
        }
        case Win::Msg::Activate:
            // Skips the default handling, which would give an activated window the keyboard focus.
            return 0;
        default:
            return DefaultProc(message, wParam, lParam);
    }
}

}  // namespace Tool
}  // namespace Tovra
