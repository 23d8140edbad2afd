// Turns the display's events into the layer's messages: key and mouse input
// is queued for the window with the keyboard focus or under the pointer;
// window changes (size, close, activation) are sent at once.
#include <algorithm>

#include "platform/win/KeyCodes.h"
#include "platform/win/WindowState.h"

namespace Tovra {
namespace Win {
namespace Detail {

namespace {

constexpr uintptr_t kTranslatorMaximize = 0xF030;
constexpr uintptr_t kTranslatorRestore = 0xF120;

// Answers null for an id that is not registered or whose handle no longer looks up; events can
// name such a window, so callers test the result before using it.
Window* TopLevelByNativeId(uint32_t id) {
    State& s = GetState();
    auto it = s.byNativeId.find(id);
    return it == s.byNativeId.end() ? nullptr : Lookup(it->second);
}

void Queue(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Message m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Stamped before the push, because the queue receives a copy of m.
    Stamp(m);
    GetState().input.push_back(m);
}

// The deepest visible child of a window that contains the screen point.
Window* HitTest(Window& top, Point screen) {
    State& s = GetState();
    // The search starts at the top-level window and goes down one level per round, so the result
    // is never null: a point outside every child stays with the window reached so far.
    Window* found = &top;
    bool descended = true;
    while (descended) {
        descended = false;
        // Later siblings lie on top of earlier ones.
        for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
            Window* w = Lookup(*it);
            // Skipping an invisible child also leaves out its descendants, since the search only
            // goes down through windows it has matched.
            if (!w || w->GetParent() != found || !(w->GetStyle() & Style::Child) || !w->IsVisible()) {
                continue;
            }
            if (w->GetWindowRect().Contains(screen.x, screen.y)) {
                found = w;
                descended = true;
                break;
            }
        }
    }
    return found;
}

// Reads the keys as of the last translated event. This table can run ahead of the one behind
// IsKeyDown, which NoteTakenInput changes message by message. The key is used as an index
// directly, so it must be a valid key code.
bool EventKeyDown(int key) {
    return GetState().eventKeys[key] != 0;
}

// Combines the held buttons with Shift and Control as they stand at translation time.
// TranslateButton updates the buttons first, so a press carries its own flag and a release no
// longer does.
uintptr_t MouseFlags() {
    State& s = GetState();
    uintptr_t flags = s.buttons;
    if (EventKeyDown(Key::Shift)) {
        flags |= MouseFlag::Shift;
    }
    if (EventKeyDown(Key::Control)) {
        flags |= MouseFlag::Control;
    }
    return flags;
}

// The window that gets a mouse message at the screen point, and the point in its client pixels.
Window* MouseTarget(Window& top, Point screen, Point* client) {
    State& s = GetState();
    // A window holding the capture gets the message wherever the pointer is; the hit test only
    // decides when the capture handle finds no window.
    Window* target = Lookup(s.capture);
    if (!target) {
        target = HitTest(top, screen);
    }
    // With the client origin at screen (100, 50), screen point (130, 45) becomes client (30, -5).
    // Negative results are normal while the mouse is captured.
    const Point origin = target->ClientToScreen(Point{});
    client->x = screen.x - origin.x;
    client->y = screen.y - origin.y;
    return target;
}

Point ScreenPoint(Window& top, int x, int y) {
    return top.ClientToScreen(Point{x, y});
}

void TranslateKey(const SDL_KeyboardEvent& e) {
    State& s = GetState();
    const int key = KeyCodeFromDisplayKey(e.keysym.sym, e.keysym.scancode);
    if (key == 0) {
        return;
    }
    const bool down = e.type == SDL_KEYDOWN;
    // The old state must be read before the table is updated below, or every press would look like
    // a repeat.
    const bool wasDown = EventKeyDown(key);
    // Alt's own press counts as Alt held although the table does not show it yet. On its release
    // the table still shows it, so both of Alt's messages carry the Alt bit.
    const bool alt = EventKeyDown(Key::Alt) || (down && key == Key::Alt);
    // Alt together with Control gives ordinary key messages, not system ones; F10 gives system
    // messages whatever else is held.
    const bool system = (alt && !EventKeyDown(Key::Control)) || key == Key::F10;
    s.eventKeys[key] = down ? 1 : 0;
    // Repeat count 1 in the low word, scan code in bits 16 to 23. Scan code 4 pressed without Alt
    // gives 0x00040001; its release adds bits 30 and 31 and gives 0xC0040001.
    uint32_t lParam = 1u | ((static_cast<uint32_t>(e.keysym.scancode) & 0xFFu) << 16);
    if (alt) {
        lParam |= 1u << 29;
    }
    if (!down || wasDown || e.repeat) {
        lParam |= 1u << 30;
    }
    if (!down) {
        lParam |= 1u << 31;
    }
    Window* top = TopLevelByNativeId(e.windowID);
    WindowHandle target = s.focus;
    // The focus window gets the key only if it belongs to the top-level window the event names;
    // otherwise that top-level window gets it. When the event names no known window, the focus is
    // used as it is.
    if (top && !(target && TopLevelOf(target) == top->GetHandle())) {
        target = top->GetHandle();
    }
    if (!target) {
        return;
    }
    const uint32_t message =
        down ? (system ? Msg::SysKeyDown : Msg::KeyDown) : (system ? Msg::SysKeyUp : Msg::KeyUp);
    // Going through int32_t extends the sign, so a release, with bit 31 set, arrives as a negative
    // lParam on 64-bit builds too.
    Queue(target, message, static_cast<uintptr_t>(key), static_cast<intptr_t>(static_cast<int32_t>(lParam)));
}

// Answers 0 for buttons other than these three, and TranslateButton drops their events.
uintptr_t ButtonFlag(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseFlag::Left;
        case SDL_BUTTON_RIGHT:
            return MouseFlag::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseFlag::Middle;
        default:
            return 0;
    }
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
    State& s = GetState();
    Window* top = TopLevelByNativeId(e.windowID);
    const uintptr_t flag = ButtonFlag(e.button);
    if (!top || !flag) {
        return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const Point screen = ScreenPoint(*top, e.x, e.y);
    s.pointer = screen;
    Point client;
    Window* target = MouseTarget(*top, screen, &client);
    // Must come before MouseFlags() is called for the message below, which reads these bits.
    if (down) {
        s.buttons |= flag;
    } else {
        s.buttons &= ~flag;
    }
    // Only even click counts make a double click, so four quick presses arrive as down, double,
    // down, double. Windows whose class does not ask for double clicks get plain downs.
    const bool doubleClick =
        down && e.clicks >= 2 && e.clicks % 2 == 0 && (target->GetClassStyle() & ClassStyle::DoubleClicks);
    uint32_t base = flag == MouseFlag::Left
                        ? Msg::LButtonDown
                        : (flag == MouseFlag::Right ? Msg::RButtonDown : Msg::MButtonDown);
    // Relies on the message numbers of each button running down, up, double click.
    const uint32_t message = down ? (doubleClick ? base + 2 : base) : base + 1;
    Queue(target->GetHandle(), message, MouseFlags(), MakeParam(client.x, client.y));
}

void TranslateMotion(const SDL_MouseMotionEvent& e) {
    State& s = GetState();
    Window* top = TopLevelByNativeId(e.windowID);
    if (!top) {
        return;
    }
    const Point screen = ScreenPoint(*top, e.x, e.y);
    s.pointer = screen;
    Point client;
    Window* target = MouseTarget(*top, screen, &client);
    Queue(target->GetHandle(), Msg::MouseMove, MouseFlags(), MakeParam(client.x, client.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
    State& s = GetState();
    Window* top = TopLevelByNativeId(e.windowID);
    // Purely horizontal scrolling has y equal to 0 and produces no message.
    if (!top || e.y == 0) {
        return;
    }
    int notches = e.y;
    // A flipped device reports the opposite sign; negating it gives both kinds the same direction.
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
    }
    const Point screen = ScreenPoint(*top, e.mouseX, e.mouseY);
    s.pointer = screen;
    Point client;
    Window* target = MouseTarget(*top, screen, &client);
    // The high word holds a signed 16-bit distance: one notch backwards is stored as 65536 -
    // WheelDelta, so a receiver must read it back as int16_t. The low word holds the button and
    // modifier flags.
    const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(notches * WheelDelta)) << 16) |
                             (MouseFlags() & 0xFFFFu);
    // Unlike the other mouse messages, this one carries the screen position, not the client
    // position.
    Queue(target->GetHandle(), Msg::MouseWheel, wParam, MakeParam(screen.x, screen.y));
}

void Resized(Window& top, int clientWidth, int clientHeight) {
    const Rect client = top.GetClientRect();
    // A zero-sized client area is shown one pixel large.
    if (std::max(client.Width(), 1) == clientWidth && std::max(client.Height(), 1) == clientHeight) {
        return;  // the echo of the layer's own resize
    }
    const Rect& in = WindowAccess::Insets(top);
    const Rect outer = WindowAccess::Outer(top);
    // The top left corner stays and the insets are added around the client area: 640 x 480 with
    // insets of 8 left, 8 right, 30 top and 8 bottom proposes 656 x 518.
    Rect proposed{outer.left, outer.top, outer.left + clientWidth + in.left + in.right,
                  outer.top + clientHeight + in.top + in.bottom};
    // The handler gets the address of the proposed rectangle and may change it, so the rectangle
    // is applied only afterwards. Handlers may also destroy the window, hence the IsCreated checks
    // after each step.
    top.SendMessage(Msg::Sizing, SizingEdge::BottomRight, reinterpret_cast<intptr_t>(&proposed));
    if (!top.IsCreated()) {
        return;
    }
    WindowAccess::Apply(top, proposed, true);
    if (top.IsCreated()) {
        top.SendMessage(Msg::ExitSizeMove);
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    Window* top = TopLevelByNativeId(e.windowID);
    if (!top) {
        return;
    }
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized(*top, e.data1, e.data2);
            break;
        // The event gives the client area's position, so the insets are taken off to get the outer
        // corner. Width and height are saved first because moving left and top would change them;
        // no message is sent.
        case SDL_WINDOWEVENT_MOVED: {
            const Rect& in = WindowAccess::Insets(*top);
            Rect& outer = WindowAccess::Outer(*top);
            const int w = outer.Width(), h = outer.Height();
            outer.left = e.data1 - in.left;
            outer.top = e.data2 - in.top;
            outer.right = outer.left + w;
            outer.bottom = outer.top + h;
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            top->SendMessage(Msg::Close);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            top->SendMessage(Msg::Activate, Activation::Active, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            top->SendMessage(Msg::Activate, Activation::Inactive, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            top->SendMessage(Msg::SysCommand, kTranslatorMaximize, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            top->SendMessage(Msg::SysCommand, kTranslatorRestore, 0);
            break;
        default:
            break;
    }
}

}  // namespace

// Brings the table behind IsKeyDown up to date with one input message, so that key state follows
// the messages and not the events still waiting in the queue.
void NoteTakenInput(const Message& m) {
    switch (m.message) {
        case Msg::KeyDown:
        case Msg::SysKeyDown:
            SetKeyDown(static_cast<int>(m.wParam), true);
            break;
        case Msg::KeyUp:
        case Msg::SysKeyUp:
            SetKeyDown(static_cast<int>(m.wParam), false);
            break;
        case Msg::LButtonDown:
        case Msg::LButtonDblClk:
        case Msg::LButtonUp:
            // Mouse buttons share the key table under codes 1, 2 and 4. A double click counts as a
            // press, so only the up message clears the entry.
            SetKeyDown(1, m.message != Msg::LButtonUp);
            break;
        case Msg::RButtonDown:
        case Msg::RButtonDblClk:
        case Msg::RButtonUp:
            SetKeyDown(2, m.message != Msg::RButtonUp);
            break;
        case Msg::MButtonDown:
        case Msg::MButtonDblClk:
        case Msg::MButtonUp:
            SetKeyDown(4, m.message != Msg::MButtonUp);
            break;
        default:
            break;
    }
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(event.button);
            break;
        case SDL_MOUSEMOTION:
            TranslateMotion(event.motion);
            break;
        case SDL_MOUSEWHEEL:
            TranslateWheel(event.wheel);
            break;
        // Unlike the input cases, this one runs window handlers before it returns, and they may
        // destroy windows.
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            break;
        default:
            break;
    }
}

}  // namespace Detail
}  // namespace Win
}  // namespace Tovra
