/*
 * Checks two lookups: the number that stands for a key's name, and the held state of a key read
 * back by that number. The first test walks a table of names and expected numbers. The second
 * presses one key and lets it go again, so it ends with the key up.
 */
#include <gtest/gtest.h>

#include "platform/win/KeyCodes.h"

using namespace Tovra::Win;

TEST(KeyCodesTest, DisplayKeysMapToTheEnginesKeyNumbers) {
    // Left and right variants share one number, so both Shift names give 16. An unknown name gives
    // 0, and so does "Menu", while "Application" gives 93.
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"A", 65},          {"Z", 90},
        {"M", 77},          {"0", 48},
        {"9", 57},          {"5", 53},
        {"Left Shift", 16}, {"Right Shift", 16},
        {"Left Ctrl", 17},  {"Right Ctrl", 17},
        {"Left Alt", 18},   {"Right Alt", 18},
        {"Return", 13},     {"Keypad Enter", 13},
        {"Escape", 27},     {"Space", 32},
        {"Backspace", 8},   {"Tab", 9},
        {"Left", 37},       {"Up", 38},
        {"Right", 39},      {"Down", 40},
        {"PageUp", 33},     {"PageDown", 34},
        {"End", 35},        {"Home", 36},
        {"Insert", 45},     {"Delete", 46},
        {"F1", 112},        {"F10", 121},
        {"F12", 123},       {"F13", 124},
        {"F24", 135},       {"Keypad 0", 96},
        {"Keypad 9", 105},  {"Keypad *", 106},
        {"Keypad +", 107},  {"Keypad -", 109},
        {"Keypad .", 110},  {"Keypad /", 111},
        {"Numlock", 144},   {"ScrollLock", 145},
        {"CapsLock", 20},   {"Pause", 19},
        {"Left GUI", 91},   {"Right GUI", 92},
        {"Menu", 0},        {"Application", 93},
        {";", 186},         {"=", 187},
        {",", 188},         {"-", 189},
        {".", 190},         {"/", 191},
        {"`", 192},         {"[", 219},
        {"\\", 220},        {"]", 221},
        {"'", 222},         {"PrintScreen", 44},
        {"NoSuchKey", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromKeyName(c.name), c.code) << c.name;
    }
}

TEST(KeyCodesTest, HeldStateHasTheHighBit) {
    SetKeyDown(Key::Control, true);
    EXPECT_TRUE(IsKeyDown(17));
    // A held key sets the top bit, which makes the signed state negative.
    EXPECT_LT(GetKeyState(17), 0);
    SetKeyDown(Key::Control, false);
    EXPECT_FALSE(IsKeyDown(17));
    EXPECT_EQ(GetKeyState(17), 0);
    // Numbers that belong to no key must read as not held.
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(300));
}
