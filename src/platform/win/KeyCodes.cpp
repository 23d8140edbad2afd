/*
 * Translates SDL keys and key names into the layer's key codes, and gives access to the shared
 * table of held keys. A key is matched by what it produces first and by its place on the keyboard
 * second; 0 means that it has no code. The table functions treat 0 and codes above 255 as no key.
 * SetKeyDown writes the table, and IsKeyDown and GetKeyState only read it.
 */
#include "platform/win/KeyCodes.h"

#include <SDL.h>

#include "platform/win/WindowState.h"

namespace Tovra {
namespace Win {

int KeyCodeFromDisplayKey(int32_t displayKey, int32_t scanCode) {
    const SDL_Keycode k = displayKey;
    // Both sides number the letters consecutively, so the distance carries over: SDLK_c becomes
    // Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) {
        return Key::A + (k - SDLK_a);
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return Key::Digit0 + (k - SDLK_0);
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return Key::F1 + (k - SDLK_F1);
    }
    // SDL does not number F13 directly after F12, so the upper function keys need a range of their
    // own; F13 becomes Key::F1 + 12.
    if (k >= SDLK_F13 && k <= SDLK_F24) {
        return Key::F1 + 12 + (k - SDLK_F13);
    }
    // SDL numbers keypad 0 after keypad 9, so 0 is handled in the switch below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
        return Key::Numpad0 + 1 + (k - SDLK_KP_1);
    }
    switch (k) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return Key::Enter;
        // Left and right Shift share one code, as do Control and Alt; only the system keys keep
        // their sides apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Control;
        case SDLK_LALT:
        case SDLK_RALT:
            return Key::Alt;
        case SDLK_PAUSE:
            return Key::Pause;
        case SDLK_CAPSLOCK:
            return Key::CapsLock;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_END:
            return Key::End;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_UP:
            return Key::Up;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PRINTSCREEN:
            return Key::PrintScreen;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LGUI:
            return Key::LeftSystem;
        case SDLK_RGUI:
            return Key::RightSystem;
        case SDLK_APPLICATION:
            return Key::Menu;
        case SDLK_KP_0:
            return Key::Numpad0;
        case SDLK_KP_MULTIPLY:
            return Key::Multiply;
        case SDLK_KP_PLUS:
            return Key::Add;
        case SDLK_KP_MINUS:
            return Key::Subtract;
        case SDLK_KP_PERIOD:
            return Key::Decimal;
        case SDLK_KP_DIVIDE:
            return Key::Divide;
        case SDLK_NUMLOCKCLEAR:
            return Key::NumLock;
        case SDLK_SCROLLLOCK:
            return Key::ScrollLock;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_QUOTE:
            return Key::Quote;
        default:
            break;
    }
    // Layouts whose keys produce other characters: fall back on the key's place.
    const SDL_Scancode sc = static_cast<SDL_Scancode>(scanCode);
    // On a Russian layout the key in the place of A produces a Cyrillic letter that matches
    // nothing above, and still becomes Key::A here.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return Key::A + (sc - SDL_SCANCODE_A);
    }
    // Scan codes run from 1 to 9 and then 0, so 0 has its own test below. On a French layout the
    // unshifted key that gives an ampersand becomes Key::Digit0 + 1.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        return Key::Digit0 + 1 + (sc - SDL_SCANCODE_1);
    }
    if (sc == SDL_SCANCODE_0) {
        return Key::Digit0;
    }
    return 0;
}

int KeyCodeFromKeyName(const char* name) {
    if (!name) {
        return 0;
    }
    const SDL_Keycode k = SDL_GetKeyFromName(name);
    if (k == SDLK_UNKNOWN) {
        return 0;
    }
    // Goes through the same mapping as real key events, so a name and a press of that key give the
    // same code.
    return KeyCodeFromDisplayKey(k, SDL_GetScancodeFromKey(k));
}

bool IsKeyDown(int keyCode) {
    // The range is tested before the table is indexed, so a code outside it simply reads as not
    // held.
    return keyCode > 0 && keyCode < 256 && Detail::GetState().keys[keyCode] != 0;
}

int16_t GetKeyState(int keyCode) {
    // Only the top bit is used, which makes the result negative while the key is held; the low bit
    // carries no toggle state.
    return IsKeyDown(keyCode) ? static_cast<int16_t>(0x8000) : 0;
}

void SetKeyDown(int keyCode, bool down) {
    if (keyCode > 0 && keyCode < 256) {
        Detail::GetState().keys[keyCode] = down ? 1 : 0;
    }
}

}  // namespace Win
}  // namespace Tovra
