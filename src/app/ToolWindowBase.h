#pragma once
// The common base of the program's tool windows (the render window, and the
// log and console windows of later work): hooks called around creation,
// destruction, sizing and keys, and the two ways of making such a window.
#include "platform/win/Window.h"

namespace Tovra {
namespace Tool {

class ToolWindowBase : public Win::Window {
public:
    // Class styles of the tool windows' own class: redraw on resize, double
    // clicks, one device context, saved bits (0x84B).
    static constexpr uint32_t kToolClassStyle = Win::ClassStyle::VRedraw | Win::ClassStyle::HRedraw |
                                                Win::ClassStyle::DoubleClicks | Win::ClassStyle::ClassDC |
                                                Win::ClassStyle::SaveBits;
    // WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_BORDER.
    static constexpr uint32_t kChildStyle = 0x56800000u;
    // WS_OVERLAPPEDWINDOW with WS_VISIBLE.
    static constexpr uint32_t kToolWindowStyle = 0x10CF0000u;

    ToolWindowBase();
    ~ToolWindowBase() override;

    // Makes the window a visible child "Untitled" of parent with the given
    // rectangle, (0, 0, 1, 1) when none. False when it could not be made; the
    // caller then drops the object and must not use it.
    bool CreateAsChild(Win::WindowHandle parent, const Win::Rect* rect = nullptr);
    // Makes the window a framed top-level window owned by parent.
    bool CreateAsToolWindow(Win::WindowHandle parent, const Win::Rect* rect = nullptr);
    // Makes no window: subclasses the existing one, whose messages this object
    // then sees first. False for an unknown or already subclassed window.
    bool AttachToWindow(Win::WindowHandle existing);

    virtual void OnToolCreate() {}
    virtual void OnToolDestroy() {}
    virtual void OnToolSize() {}
    virtual void OnToolSizeDone() {}
    virtual void OnToolKeyDown(int keyCode, int repeatCount, uint32_t flags);
    virtual void OnToolKeyUp(int keyCode, int repeatCount, uint32_t flags);

    bool GetUseWorldCameras() const { return useWorldCameras; }
    void SetUseWorldCameras(bool use) { useWorldCameras = use; }

protected:
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool useWorldCameras = true;
};

}  // namespace Tool
}  // namespace Tovra
