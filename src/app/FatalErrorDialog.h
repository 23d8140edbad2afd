#pragma once
// Dialog 310, shown after a crash: a centred request to submit the report,
// the "ErrorCode" text, an edit box for the user's words, "send" and
// "cancel". Only "cancel" ends it; Escape and the close box do not.
#include <string>

#include "platform/win/Window.h"

namespace Tovra {
namespace Tool {

class FatalErrorDialog : public Win::Window {
public:
    static constexpr int kDialogId = 310;
    static constexpr int kErrorCodeId = 1000;
    static constexpr int kEditId = 1003;
    static constexpr int kSendId = 1004;
    static constexpr int kCancelId = 1005;
    // Capacity of the edit text, terminator included.
    static constexpr int kTextCapacity = 128;

    FatalErrorDialog();
    ~FatalErrorDialog() override;

    bool CreateDialog();
    // Runs the dialog until it ends and answers its result. Without a user
    // (headless) it ends at once with 0.
    int DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return ended; }
    int GetResult() const { return result; }

    // The edit box's text, and typing into it (each change notifies the dialog).
    const std::u16string& GetEditText() const { return editText; }
    void TypeText(const char16_t* text);

protected:
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void Draw();
    void NotifyEditChange();
    int ButtonAt(int x, int y) const;

    std::u16string editText;
    bool ended = false;
    int result = 0;
};

// The dialog procedure: the edit box's changes, "send" and "cancel". Answers
// false for every message, as it handles nothing else.
bool FatalErrorDialogProc(FatalErrorDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The text the edit box last held (at most 127 characters).
const char16_t* GetFatalErrorText();

// The dialog's caption and request, also used by the submit prompt.
constexpr const char* kFatalErrorCaption = "VELTOR Engine Fatal error";
constexpr const char* kSubmitRequest = "submit error report. this makes it possible for us to fix it.";

}  // namespace Tool
}  // namespace Tovra
