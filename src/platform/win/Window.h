#pragma once
// A window of the window layer: outer and client geometry, styles, title,
// icon, a window procedure with default processing, and message
// pre-translation. Top-level windows are backed by a native window of the
// display (made when first shown, or when the graphics side asks for it);
// child windows live inside their top-level window's native window.
#include <cstdint>
#include <memory>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

struct IconImage;

struct CreateParams {
    const char* title = "";  // UTF-8
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t classStyle = 0;
    // Outer rectangle: screen pixels for a top-level window, the parent's
    // client pixels for a child.
    Rect rect;
    // The parent of a child window, or the owner of a top-level window.
    WindowHandle parent = nullptr;
};

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the window: PreCreate, then Msg::Create (answering -1 refuses),
    // then Msg::Size with the client size, then showing when Style::Visible is set.
    bool Create(const CreateParams& params);
    // Msg::Destroy to this window, then its children are destroyed, then
    // Msg::NcDestroy; timers, focus and capture held by it end.
    void Destroy();

    WindowHandle GetHandle() const { return handle; }
    bool IsCreated() const { return handle != nullptr; }
    static Window* FromHandle(WindowHandle handle);
    Window* GetParent() const;

    // Geometry: the outer rectangle in screen pixels, the client rectangle
    // from (0, 0), and the client rectangle's origin in screen pixels.
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    Point ClientToScreen(Point p) const;
    // The outer rectangle as the window's parent sees it (screen pixels for a top-level window).
    Rect GetPlacementRect() const { return outer; }

    // Moves and sizes by the outer rectangle (parent's client pixels for a
    // child); Msg::Size follows when the client size changed.
    bool SetPlacement(ZOrder order, int x, int y, int width, int height, uint32_t flags);
    bool Move(int x, int y, int width, int height) {
        return SetPlacement(ZOrder::Keep, x, y, width, height, 0);
    }

    // A new style takes effect on the frame at the next placement change.
    uint32_t GetStyle() const { return style; }
    void SetStyle(uint32_t newStyle);
    uint32_t GetExStyle() const { return exStyle; }
    void SetExStyle(uint32_t newExStyle);
    uint32_t GetClassStyle() const { return classStyle; }
    bool IsTopmost() const { return (exStyle & ExStyle::Topmost) != 0; }

    void SetTitle(const char* utf8);
    const char* GetTitle() const;
    void SetIcon(const IconImage& icon);
    bool HasIcon() const;

    void Show(bool show);
    bool IsVisible() const { return (style & Style::Visible) != 0; }

    void SetFocus();
    static WindowHandle GetFocus();
    void SetCapture();
    static void ReleaseCapture();
    static WindowHandle GetCapture();

    bool SetTimer(uint32_t id, uint32_t periodMs);
    bool KillTimer(uint32_t id);

    intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Asks for one Msg::Paint, sent before the message pump takes its next message or before the
    // window's pixels are read (ReadWindowPixel), whichever comes first; asking again before then
    // adds nothing. A window gone by then gets none.
    void InvalidatePaint();
    bool PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Called by the message pump for messages to this window and to its
    // children before they are dispatched; true stops the message there.
    virtual bool PreTranslateMessage(Message& message);

    // Frame sizes that a style adds around the client area (left, top, right, bottom).
    static Rect FrameInsets(uint32_t style);

    // Subclassing: hook, a window object that was never created, sees every
    // message of this window first; its default processing is this window's
    // own procedure, and its geometry is this window's. One hook per window;
    // it ends when either side goes.
    bool Subclass(Window* hook);
    // The window whose messages this object sees first, or null.
    Window* GetSubclassed() const;

    struct Native;  // the layer's record of the native side

protected:
    // May adjust the parameters before the window exists; false refuses.
    virtual bool PreCreate(CreateParams& params);
    // The window procedure; the base answers with DefaultProc.
    virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Default processing: Msg::Close destroys the window, Msg::Activate takes
    // the keyboard focus, Msg::MouseWheel goes on to the parent.
    intptr_t DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    friend struct WindowAccess;

    void ApplyGeometry(const Rect& newOuter, bool sendSize);
    // The procedure that sees a message first: the hook's when there is one.
    intptr_t Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);

    WindowHandle handle = nullptr;
    WindowHandle parent = nullptr;
    Rect outer;
    Rect insets;  // frame insets in effect
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t classStyle = 0;
    std::unique_ptr<Native> native;
    Window* subclassHook = nullptr;
    WindowHandle subclassed = nullptr;
};

}  // namespace Win
}  // namespace Tovra
