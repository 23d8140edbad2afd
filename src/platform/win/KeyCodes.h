#pragma once
// Key codes as the engine and its scripts see them: the virtual-key numbers
// of the engine's home platform, whatever the display reports.
#include <cstdint>

namespace Tovra {
namespace Win {

namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Pause = 19;
constexpr int CapsLock = 20;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int PrintScreen = 44;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Digit0 = 48;  // to 57
constexpr int A = 65;       // to 90
constexpr int LeftSystem = 91;
constexpr int RightSystem = 92;
constexpr int Menu = 93;
constexpr int Numpad0 = 96;  // to 105
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Subtract = 109;
constexpr int Decimal = 110;
constexpr int Divide = 111;
constexpr int F1 = 112;  // to F24 = 135
constexpr int F10 = 121;
constexpr int NumLock = 144;
constexpr int ScrollLock = 145;
constexpr int Semicolon = 186;
constexpr int Equals = 187;
constexpr int Comma = 188;
constexpr int Minus = 189;
constexpr int Period = 190;
constexpr int Slash = 191;
constexpr int Backquote = 192;
constexpr int LeftBracket = 219;
constexpr int Backslash = 220;
constexpr int RightBracket = 221;
constexpr int Quote = 222;
}  // namespace Key

// The key code of a display key (an SDL key code and scan code); 0 for keys
// without one.
int KeyCodeFromDisplayKey(int32_t displayKey, int32_t scanCode);
// The key code of a key by the display's key name ("A", "Left Shift",
// "Return", "Keypad 5", "F12", ...); 0 for unknown names.
int KeyCodeFromKeyName(const char* name);

// Whether a key is held, as the layer last saw it (mouse buttons 1, 2, 4 too).
bool IsKeyDown(int keyCode);
// The key's state word: the high bit set while it is held.
int16_t GetKeyState(int keyCode);
// Sets the held state of a key (the layer does this for every key message).
void SetKeyDown(int keyCode, bool down);

}  // namespace Win
}  // namespace Tovra
