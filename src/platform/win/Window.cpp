/*
 * Keeps windows as entries in one shared State, found by handle, and carries messages between
 * them. Create registers a window before its first message and Destroy takes it out after its
 * last, so handlers can look it up in between. SendMessage goes through Deliver to the hook's
 * WindowProc if there is one, otherwise to the window's own, and DefaultProc is the fallback for
 * both. Style, geometry, title and icon are stored in the object first, and the SDL side follows
 * when there is a native window. A handler may destroy the window it runs for, which is why handle
 * is tested again after some sends.
 */
#include "platform/win/Window.h"

#include <algorithm>

#include "platform/win/IconImage.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowState.h"

namespace Tovra {
namespace Win {

using namespace Detail;

namespace {

// Frame sizes of the nominal frame: a sizing border, a thin dialog frame or a
// one-pixel border, and a caption bar on top.
constexpr int kSizingBorder = 8;
constexpr int kDialogFrame = 3;
constexpr int kCaptionBar = 23;
// One of the two bits of Style::Caption, the other being Style::Border. A full caption without
// ThickFrame therefore gets the dialog edge, not the one-pixel border.
constexpr uint32_t kDialogFrameBit = 0x00400000u;

constexpr uintptr_t kCommandMaximize = 0xF030;
constexpr uintptr_t kCommandRestore = 0xF120;
constexpr uintptr_t kCommandClose = 0xF060;

// Walks up from inner through GetParent, so a window counts as within itself. The parent of a
// top-level window is its owner, so focus in an owned dialog counts as within the owner too.
bool IsWithin(WindowHandle inner, WindowHandle outerHandle) {
    for (Window* w = Lookup(inner); w; w = w->GetParent()) {
        if (w->GetHandle() == outerHandle) {
            return true;
        }
    }
    return false;
}

}  // namespace

Window::Window() : native(new Native) {}

// Derived parts are already gone here, so without a hook Destroy reaches only the base WindowProc.
// A class that handles Msg::Destroy itself must call Destroy before its own destructor ends. The
// target holds a plain pointer to its hook, so that pointer is cleared first.
Window::~Window() {
    if (Window* target = GetSubclassed()) {
        target->subclassHook = nullptr;
    }
    subclassed = nullptr;
    Destroy();
}

// The hook must have no handle of its own, because its messages and geometry are redirected to
// this window. The two links differ: this window keeps a pointer to the hook, while the hook keeps
// a handle, which simply stops resolving once this window is gone.
bool Window::Subclass(Window* hook) {
    if (!handle || !hook || hook == this || hook->handle || subclassHook) {
        return false;
    }
    subclassHook = hook;
    hook->subclassed = handle;
    return true;
}

Window* Window::GetSubclassed() const {
    return subclassed ? Lookup(subclassed) : nullptr;
}

intptr_t Window::Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (subclassHook) {
        return subclassHook->WindowProc(message, wParam, lParam);
    }
    return WindowProc(message, wParam, lParam);
}

Window* Window::FromHandle(WindowHandle h) {
    return Lookup(h);
}

Window* Window::GetParent() const {
    return Lookup(parent);
}

// Only the widest matching edge applies. OverlappedWindow has ThickFrame and the full Caption,
// which gives left 8, top 8 + 23 = 31, right 8 and bottom 8; an outer size of 800 x 600 then
// leaves a client area of 784 x 561.
Rect Window::FrameInsets(uint32_t s) {
    int edge = 0;
    if (s & Style::ThickFrame) {
        edge = kSizingBorder;
    } else if (s & kDialogFrameBit) {
        edge = kDialogFrame;
    } else if (s & Style::Border) {
        edge = 1;
    }
    // Both caption bits must be set; Border alone shares a bit with Caption but gets no title bar.
    const int caption = (s & Style::Caption) == Style::Caption ? kCaptionBar : 0;
    return Rect{edge, edge + caption, edge, edge};
}

bool Window::PreCreate(CreateParams&) {
    return true;
}

bool Window::Create(const CreateParams& given) {
    if (handle) {
        return false;
    }
    CreateParams params = given;
    if (!PreCreate(params)) {
        return false;
    }
    // Tested after PreCreate, which may have changed the style or the parent.
    if ((params.style & Style::Child) && !Lookup(params.parent)) {
        return false;
    }
    State& s = GetState();
    handle = reinterpret_cast<WindowHandle>(s.nextHandle++);
    s.windows[reinterpret_cast<uintptr_t>(handle)] = this;
    s.order.push_back(handle);
    parent = params.parent;
    // Visible is held back until Show below, so that Show sees a change from hidden to shown and
    // sends Msg::Activate. Handlers of Msg::Create and the first Msg::Size find the window still
    // hidden.
    style = params.style & ~Style::Visible;
    exStyle = params.exStyle;
    classStyle = params.classStyle;
    outer = params.rect;
    insets = FrameInsets(style);
    native->title = params.title ? params.title : "";
    if (SendMessage(Msg::Create) == -1) {
        Destroy();
        return false;
    }
    if (!handle) {
        return false;  // destroyed while being created
    }
    const Rect client = GetClientRect();
    // The size travels packed, width in the low word and height in the high word: 784 x 561
    // becomes (561 << 16) | 784. The handler may destroy the window, hence the tests of handle
    // that follow.
    SendMessage(Msg::Size, 0, MakeParam(client.Width(), client.Height()));
    if (handle && (params.style & Style::Visible)) {
        Show(true);
    }
    return handle != nullptr;
}

void Window::Destroy() {
    if (!handle) {
        return;
    }
    State& s = GetState();
    WindowHandle self = handle;
    Deliver(Msg::Destroy, 0, 0);
    // Children go after their parent has heard of its own destruction.
    std::vector<WindowHandle> children;
    // The children are collected first because each Destroy erases from s.order, which would upset
    // this loop. Owned top-level windows lack Style::Child and are left alone.
    for (WindowHandle h : s.order) {
        Window* w = Lookup(h);
        if (w && w != this && w->parent == self && (w->style & Style::Child)) {
            children.push_back(h);
        }
    }
    for (WindowHandle h : children) {
        // Looked up again, since destroying one child may have taken a later one with it.
        if (Window* w = Lookup(h)) {
            w->Destroy();
        }
    }
    Deliver(Msg::NcDestroy, 0, 0);
    if (subclassHook) {
        subclassHook->subclassed = nullptr;
        subclassHook = nullptr;
    }
    // Timers go after both messages, so one started by a handler during destruction is removed as
    // well. Focus is cleared without Msg::KillFocus, as the window has had its last message.
    RemoveTimers(self);
    if (s.capture == self) {
        s.capture = nullptr;
    }
    if (s.focus == self) {
        s.focus = nullptr;
    }
    DestroyNative(*this);
    s.windows.erase(reinterpret_cast<uintptr_t>(self));
    s.order.erase(std::remove(s.order.begin(), s.order.end(), self), s.order.end());
    handle = nullptr;
}

// A child's outer rectangle is relative to its parent's client origin, so nested children add up
// through ClientToScreen. With a parent client origin of (108, 131), a child placed at (10, 20)
// has its corner at (118, 151).
Rect Window::GetWindowRect() const {
    if (Window* target = GetSubclassed()) {
        return target->GetWindowRect();
    }
    if ((style & Style::Child) && GetParent()) {
        const Point origin = GetParent()->ClientToScreen(Point{});
        return Rect{outer.left + origin.x, outer.top + origin.y, outer.right + origin.x,
                    outer.bottom + origin.y};
    }
    return outer;
}

Rect Window::GetClientRect() const {
    if (Window* target = GetSubclassed()) {
        return target->GetClientRect();
    }
    // A window smaller than its frame has an empty client area, never a negative one: an outer
    // width of 10 with edges of 8 + 8 gives 0.
    const int w = std::max(0, outer.Width() - insets.left - insets.right);
    const int h = std::max(0, outer.Height() - insets.top - insets.bottom);
    return Rect{0, 0, w, h};
}

Point Window::ClientToScreen(Point p) const {
    if (Window* target = GetSubclassed()) {
        return target->ClientToScreen(p);
    }
    const Rect r = GetWindowRect();
    return Point{p.x + r.left + insets.left, p.y + r.top + insets.top};
}

// The old client size must be read before insets is replaced, since this is where a style set by
// SetStyle reaches the frame. Dropping the frame of an 800 x 600 window at the same outer
// rectangle grows the client from 784 x 561 to 800 x 600, so Msg::Size is sent.
void Window::ApplyGeometry(const Rect& newOuter, bool sendSize) {
    const Rect before = GetClientRect();
    outer = newOuter;
    insets = FrameInsets(style);
    SyncNative(*this);
    const Rect after = GetClientRect();
    if (sendSize && handle && (after.Width() != before.Width() || after.Height() != before.Height())) {
        SendMessage(Msg::Size, 0, MakeParam(after.Width(), after.Height()));
    }
}

bool Window::SetPlacement(ZOrder order, int x, int y, int width, int height, uint32_t flags) {
    if (Window* target = GetSubclassed()) {
        return target->SetPlacement(order, x, y, width, height, flags);
    }
    if (!handle) {
        return false;
    }
    if (order == ZOrder::Topmost && !(flags & Place::NoZOrder)) {
        exStyle |= ExStyle::Topmost;
    } else if (order == ZOrder::NotTopmost && !(flags & Place::NoZOrder)) {
        exStyle &= ~ExStyle::Topmost;
    }
    Rect r = outer;
    // Moving keeps the size and sizing keeps the corner, so the move is worked out first. From
    // {10, 10, 110, 60}, a move to (50, 40) with NoSize gives {50, 40, 150, 90}.
    if (!(flags & Place::NoMove)) {
        r = Rect{x, y, x + r.Width(), y + r.Height()};
    }
    if (!(flags & Place::NoSize)) {
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    // The visibility bit is set directly rather than through Show, so no Msg::Activate is sent
    // from here.
    if (flags & Place::ShowWindow) {
        style |= Style::Visible;
    } else if (flags & Place::HideWindow) {
        style &= ~Style::Visible;
    }
    if ((style & Style::Visible) && !(style & Style::Child)) {
        Realise(*this);
    }
    ApplyGeometry(r, true);
    if (order == ZOrder::Top || order == ZOrder::Topmost) {
        if (SDL_Window* w = native->window) {
            SDL_RaiseWindow(w);
        }
    }
    return true;
}

void Window::SetStyle(uint32_t newStyle) {
    const bool wasVisible = IsVisible();
    style = newStyle;
    if (wasVisible != IsVisible()) {
        // Puts the old visibility back so that Show finds a real change to make; with the new bit
        // already in place it would take the window as shown before and skip Msg::Activate.
        style ^= Style::Visible;
        Show(!wasVisible);
    }
}

void Window::SetExStyle(uint32_t newExStyle) {
    exStyle = newExStyle;
}

void Window::SetTitle(const char* utf8) {
    native->title = utf8 ? utf8 : "";
    if (native->window) {
        SDL_SetWindowTitle(native->window, native->title.c_str());
    }
}

const char* Window::GetTitle() const {
    return native->title.c_str();
}

void Window::SetIcon(const IconImage& icon) {
    // A picture whose bytes don't match its size is ignored and the earlier icon stays; 32 x 32
    // needs exactly 4096 bytes. The casts come before the multiplication so that large sizes don't
    // overflow int.
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4) {
        return;
    }
    native->iconWidth = icon.width;
    native->iconHeight = icon.height;
    native->iconRgba = icon.rgba;
    SyncNative(*this);
}

bool Window::HasIcon() const {
    return !native->iconRgba.empty();
}

void Window::Show(bool show) {
    if (!handle) {
        return;
    }
    const bool was = IsVisible();
    if (show) {
        style |= Style::Visible;
    } else {
        style &= ~Style::Visible;
    }
    if (style & Style::Child) {
        return;
    }
    if (show) {
        Realise(*this);
    }
    SyncNative(*this);
    // A top-level window shown for the first time becomes the active window.
    if (show && !was && !IsWithin(GetState().focus, handle)) {
        SendMessage(Msg::Activate, Activation::Active, 0);
    }
}

void Window::SetFocus() {
    State& s = GetState();
    if (!handle || s.focus == handle) {
        return;
    }
    WindowHandle old = s.focus;
    // The new focus is recorded before either message goes out, so both handlers see it through
    // GetFocus. The Msg::KillFocus handler may destroy this window, so handle is tested again
    // before Msg::SetFocus.
    s.focus = handle;
    if (Window* w = Lookup(old)) {
        w->SendMessage(Msg::KillFocus, reinterpret_cast<uintptr_t>(handle), 0);
    }
    if (handle) {
        SendMessage(Msg::SetFocus, reinterpret_cast<uintptr_t>(old), 0);
    }
}

WindowHandle Window::GetFocus() {
    return GetState().focus;
}

void Window::SetCapture() {
    State& s = GetState();
    if (!handle || s.capture == handle) {
        return;
    }
    // Lets the previous holder hear Msg::CaptureChanged before this window takes over.
    ReleaseCapture();
    s.capture = handle;
    if (s.videoReady) {
        SDL_CaptureMouse(SDL_TRUE);
    }
}

void Window::ReleaseCapture() {
    State& s = GetState();
    WindowHandle old = s.capture;
    if (!old) {
        return;
    }
    // Cleared before the message is sent, so a handler that calls ReleaseCapture again returns at
    // once instead of recursing.
    s.capture = nullptr;
    if (s.videoReady) {
        SDL_CaptureMouse(SDL_FALSE);
    }
    if (Window* w = Lookup(old)) {
        w->SendMessage(Msg::CaptureChanged, 0, 0);
    }
}

WindowHandle Window::GetCapture() {
    return GetState().capture;
}

bool Window::SetTimer(uint32_t id, uint32_t periodMs) {
    return Win::SetTimer(handle, id, periodMs);
}

bool Window::KillTimer(uint32_t id) {
    return Win::KillTimer(handle, id);
}

// A hook sends to its target, whose Deliver hands the message back to the hook's WindowProc first,
// so both objects give the same result. Without a handle the answer is 0.
intptr_t Window::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (Window* target = GetSubclassed()) {
        return target->SendMessage(message, wParam, lParam);
    }
    return handle ? Deliver(message, wParam, lParam) : 0;
}

void Window::InvalidatePaint() {
    if (!handle) {
        return;
    }
    // A log line may come from a loading thread: the list is guarded like posted messages.
    Detail::State& s = Detail::GetState();
    std::lock_guard<std::mutex> lock(s.postedMutex);
    if (std::find(s.paintRequests.begin(), s.paintRequests.end(), handle) == s.paintRequests.end()) {
        s.paintRequests.push_back(handle);
    }
}

bool Window::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return Win::PostMessage(handle, message, wParam, lParam);
}

bool Window::PreTranslateMessage(Message&) {
    return false;
}

intptr_t Window::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefaultProc(message, wParam, lParam);
}

intptr_t Window::DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A hook's default processing is the subclassed window's own procedure.
    if (Window* target = GetSubclassed()) {
        // Calls WindowProc and not SendMessage, which would deliver to the hook again and never
        // end.
        return target->WindowProc(message, wParam, lParam);
    }
    switch (message) {
        case Msg::Close:
            Destroy();
            return 0;
        case Msg::Activate:
            if (LowWord(wParam) != Activation::Inactive && !IsWithin(GetState().focus, handle)) {
                SetFocus();
            }
            return 0;
        case Msg::MouseWheel:
            if (Window* p = GetParent(); p && (style & Style::Child)) {
                // Climbs one parent at a time until a window handles the wheel or a window without
                // Style::Child answers 0.
                return p->SendMessage(message, wParam, lParam);
            }
            return 0;
        case Msg::SysCommand:
            if (wParam == kCommandClose) {
                // Sent as a message rather than calling Destroy, so a WindowProc override or a
                // hook can refuse to close.
                SendMessage(Msg::Close);
            } else if (native->window && wParam == kCommandMaximize) {
                if (!(SDL_GetWindowFlags(native->window) & SDL_WINDOW_MAXIMIZED)) {
                    SDL_MaximizeWindow(native->window);
                }
            } else if (native->window && wParam == kCommandRestore) {
                if (SDL_GetWindowFlags(native->window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) {
                    SDL_RestoreWindow(native->window);
                }
            }
            return 0;
        case Msg::EraseBackground:
            return 1;
        default:
            return 0;
    }
}

}  // namespace Win
}  // namespace Tovra
