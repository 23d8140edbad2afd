#pragma once
// Message boxes. On a display a dialog asks the user; headless (no user to
// ask) the box is logged and answered with its default button at once.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Win {

namespace Box {
// Buttons.
constexpr uint32_t Ok = 0x0;
constexpr uint32_t OkCancel = 0x1;
constexpr uint32_t AbortRetryIgnore = 0x2;
constexpr uint32_t YesNoCancel = 0x3;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t RetryCancel = 0x5;
// Icons.
constexpr uint32_t IconError = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconWarning = 0x30;
constexpr uint32_t IconInformation = 0x40;
// Default button (the first unless one of these).
constexpr uint32_t DefaultButton2 = 0x100;
constexpr uint32_t DefaultButton3 = 0x200;
}  // namespace Box

// Answers.
namespace Answer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace Answer

// Shows a message box (texts in UTF-8) and answers the button chosen.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags);
// The answer a headless run gives: the default button of the flags.
int DefaultAnswer(uint32_t flags);

}  // namespace Win
}  // namespace Tovra
