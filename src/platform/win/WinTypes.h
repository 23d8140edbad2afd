#pragma once
// The window layer's value types: handles, rectangles, message records and the
// numbers the engine's window code compares against (message numbers, style
// bits, key and button flags). The numbers keep the values the engine's own
// window code was written for, so that its comparisons stay as they are.
#include <cstdint>

namespace Tovra {
namespace Win {

// A window as the engine holds it: an opaque key that stays safe to use after
// the window is gone (messages to it are dropped, queries answer false).
struct WindowTag;
using WindowHandle = WindowTag*;

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// One queued or sent message.
struct Message {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;  // milliseconds since the layer started
    Point point;        // pointer position in screen pixels when the message was made
};

// Message numbers.
namespace Msg {
constexpr uint32_t Null = 0x0000;
constexpr uint32_t Create = 0x0001;
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t Size = 0x0005;
constexpr uint32_t Activate = 0x0006;
constexpr uint32_t SetFocus = 0x0007;
constexpr uint32_t KillFocus = 0x0008;
constexpr uint32_t Paint = 0x000F;
constexpr uint32_t Close = 0x0010;
constexpr uint32_t Quit = 0x0012;
constexpr uint32_t EraseBackground = 0x0014;
constexpr uint32_t SetIcon = 0x0080;
constexpr uint32_t NcDestroy = 0x0082;
constexpr uint32_t NcLButtonDown = 0x00A1;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t SysKeyDown = 0x0104;
constexpr uint32_t SysKeyUp = 0x0105;
constexpr uint32_t Command = 0x0111;
constexpr uint32_t SysCommand = 0x0112;
constexpr uint32_t Timer = 0x0113;
constexpr uint32_t VScroll = 0x0115;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LButtonDown = 0x0201;
constexpr uint32_t LButtonUp = 0x0202;
constexpr uint32_t LButtonDblClk = 0x0203;
constexpr uint32_t RButtonDown = 0x0204;
constexpr uint32_t RButtonUp = 0x0205;
constexpr uint32_t RButtonDblClk = 0x0206;
constexpr uint32_t MButtonDown = 0x0207;
constexpr uint32_t MButtonUp = 0x0208;
constexpr uint32_t MButtonDblClk = 0x0209;
constexpr uint32_t MouseWheel = 0x020A;
constexpr uint32_t Sizing = 0x0214;
constexpr uint32_t CaptureChanged = 0x0215;
constexpr uint32_t ExitSizeMove = 0x0232;
// First number free for a program's own messages.
constexpr uint32_t User = 0x0400;
}  // namespace Msg

// Requests of the vertical scroll message (low word of its first parameter;
// the high word carries the position for the thumb requests).
namespace ScrollRequest {
constexpr int LineUp = 0;
constexpr int LineDown = 1;
constexpr int PageUp = 2;
constexpr int PageDown = 3;
constexpr int ThumbPosition = 4;
constexpr int ThumbTrack = 5;
constexpr int Top = 6;
constexpr int Bottom = 7;
constexpr int EndScroll = 8;
}  // namespace ScrollRequest

// Command ids of the standard buttons and the edit box's change notification
// (high word of a command's first parameter).
constexpr int CommandOk = 1;
constexpr int CommandCancel = 2;
constexpr int EditChange = 0x0300;

// Window styles (the style word of a window).
namespace Style {
constexpr uint32_t Popup = 0x80000000u;
constexpr uint32_t Child = 0x40000000u;
constexpr uint32_t Minimize = 0x20000000u;
constexpr uint32_t Visible = 0x10000000u;
constexpr uint32_t ClipSiblings = 0x04000000u;
constexpr uint32_t ClipChildren = 0x02000000u;
constexpr uint32_t Maximize = 0x01000000u;
constexpr uint32_t Caption = 0x00C00000u;  // title bar, includes Border
constexpr uint32_t Border = 0x00800000u;
constexpr uint32_t SysMenu = 0x00080000u;
constexpr uint32_t ThickFrame = 0x00040000u;
constexpr uint32_t MinimizeBox = 0x00020000u;
constexpr uint32_t MaximizeBox = 0x00010000u;
constexpr uint32_t OverlappedWindow = 0x00CF0000u;
}  // namespace Style

// Extended styles.
namespace ExStyle {
constexpr uint32_t Topmost = 0x00000008u;
constexpr uint32_t ClientEdge = 0x00000200u;
}  // namespace ExStyle

// Window class styles.
namespace ClassStyle {
constexpr uint32_t VRedraw = 0x0001u;
constexpr uint32_t HRedraw = 0x0002u;
constexpr uint32_t DoubleClicks = 0x0008u;  // the window gets the double-click messages
constexpr uint32_t OwnDC = 0x0020u;
constexpr uint32_t ClassDC = 0x0040u;
constexpr uint32_t SaveBits = 0x0800u;
}  // namespace ClassStyle

// Flags of Window::SetPlacement.
namespace Place {
constexpr uint32_t NoSize = 0x0001u;
constexpr uint32_t NoMove = 0x0002u;
constexpr uint32_t NoZOrder = 0x0004u;
constexpr uint32_t FrameChanged = 0x0020u;
constexpr uint32_t ShowWindow = 0x0040u;
constexpr uint32_t HideWindow = 0x0080u;
}  // namespace Place

// Z-order of Window::SetPlacement.
enum class ZOrder { Keep, Top, Topmost, NotTopmost };

// Button and modifier flags in the first parameter of mouse messages.
namespace MouseFlag {
constexpr uintptr_t Left = 0x0001;
constexpr uintptr_t Right = 0x0002;
constexpr uintptr_t Shift = 0x0004;
constexpr uintptr_t Control = 0x0008;
constexpr uintptr_t Middle = 0x0010;
}  // namespace MouseFlag

// Wheel units per notch.
constexpr int WheelDelta = 120;

// Edge codes of the sizing message (its first parameter).
namespace SizingEdge {
constexpr uintptr_t Left = 1;
constexpr uintptr_t Right = 2;
constexpr uintptr_t Top = 3;
constexpr uintptr_t TopLeft = 4;
constexpr uintptr_t TopRight = 5;
constexpr uintptr_t Bottom = 6;
constexpr uintptr_t BottomLeft = 7;
constexpr uintptr_t BottomRight = 8;
}  // namespace SizingEdge

// Activation states (first parameter of Msg::Activate).
namespace Activation {
constexpr uintptr_t Inactive = 0;
constexpr uintptr_t Active = 1;
constexpr uintptr_t ClickActive = 2;
}  // namespace Activation

// Packing helpers for message parameters.
inline intptr_t MakeParam(int low, int high) {
    return static_cast<intptr_t>(
        static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu)));
}
inline int LowWord(uintptr_t v) {
    return static_cast<int>(v & 0xFFFFu);
}
inline int HighWord(uintptr_t v) {
    return static_cast<int>((v >> 16) & 0xFFFFu);
}
// The signed coordinates packed into a mouse message's second parameter.
inline int ParamX(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
}
inline int ParamY(intptr_t v) {
    return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFFu);
}
// The signed wheel delta in the high half of a wheel message's first parameter.
inline int WheelDeltaOf(uintptr_t wParam) {
    return static_cast<int16_t>((wParam >> 16) & 0xFFFFu);
}

// Key-message parameter: repeat count in bits 0-15, scan code 16-23, extended
// key 24, Alt held 29, previously down 30, released 31.
inline int RepeatCountOf(intptr_t lParam) {
    return static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
inline uint32_t KeyFlagsOf(intptr_t lParam) {
    return (static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu;
}

}  // namespace Win
}  // namespace Tovra
