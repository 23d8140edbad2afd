/*
 * Draws and runs a small crash-report window by hand, with one table of controls giving both the
 * picture and the clickable areas. CreateDialog has to come first; DoModal then pumps messages
 * until EndDialog sets the ended flag. Keys and clicks reach WindowProc, which turns them into
 * text changes and Command messages for FatalErrorDialogProc to act on. Each edit is also copied
 * into one buffer shared by the whole process, where GetFatalErrorText still finds it after the
 * dialog is gone.
 */
#include "app/FatalErrorDialog.h"

#include <cstring>

#include "foundation/String.h"
#include "foundation/WideString.h"
#include "platform/win/KeyCodes.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/TextCanvas.h"
#include "platform/win/WindowSystem.h"

namespace Tovra {
namespace Tool {

namespace {
// Static storage starts zeroed, so readers get an empty string before the first edit.
char16_t fatalErrorText[FatalErrorDialog::kTextCapacity];

// Dialog units to pixels for the dialog font (8 points: 6 x 13 base units).
int UnitsX(int units) {
    // Multiplying before dividing keeps the fraction: 7 units give 42 / 4 = 10 pixels, where 7 *
    // (6 / 4) would give 7.
    return units * 6 / 4;
}
int UnitsY(int units) {
    return units * 13 / 8;
}
// Converts the edges, not the width and height, so rounding cannot open a gap between rectangles
// that share an edge. A control from 7 to 248 units across spans pixels 10 to 372.
Win::Rect UnitRect(int x, int y, int w, int h) {
    return Win::Rect{UnitsX(x), UnitsY(y), UnitsX(x + w), UnitsY(y + h)};
}

struct Control {
    int id;
    const char* text;
    Win::Rect rect;
    bool button;
    bool centred;
};

// The table is built on the first call and lives until the program ends, so the returned pointer
// stays valid. Draw and ButtonAt both read it: moving a button here moves its click area too.
const Control* Controls(int* count) {
    static const Control controls[] = {
        {-1, kSubmitRequest, UnitRect(7, 7, 241, 19), false, true},
        {FatalErrorDialog::kErrorCodeId, "ErrorCode", UnitRect(7, 47, 241, 108), false, false},
        {FatalErrorDialog::kEditId, "", UnitRect(7, 166, 241, 91), false, false},
        {FatalErrorDialog::kSendId, "send", UnitRect(7, 282, 69, 20), true, true},
        {FatalErrorDialog::kCancelId, "cancel", UnitRect(179, 282, 69, 20), true, true},
    };
    *count = static_cast<int>(sizeof controls / sizeof controls[0]);
    return controls;
}

std::string DialogTextUtf8(const std::u16string& text) {
    const BasicType::String utf8 = BasicType::MakeUtf8StringFromWide(text.c_str());
    // A std::string must not be built from a null pointer, so null becomes empty text.
    return utf8.GetText() ? utf8.GetText() : "";
}
}  // namespace

FatalErrorDialog::FatalErrorDialog() {}

FatalErrorDialog::~FatalErrorDialog() {
    Destroy();
}

bool FatalErrorDialog::CreateDialog() {
    Win::CreateParams params;
    params.title = kFatalErrorCaption;
    params.style = Win::Style::Popup | Win::Style::Caption | Win::Style::SysMenu;
    const Win::Rect client = UnitRect(0, 0, 255, 309);
    const Win::Rect insets = Win::Window::FrameInsets(params.style);
    const Win::Rect screen = Win::GetScreenRect();
    // The client area of 255 by 309 units comes to 382 by 502 pixels; the insets are added so that
    // the caption and borders take nothing from it.
    const int w = client.Width() + insets.left + insets.right;
    const int h = client.Height() + insets.top + insets.bottom;
    params.rect = Win::Rect{(screen.Width() - w) / 2, (screen.Height() - h) / 2, 0, 0};
    params.rect.right = params.rect.left + w;
    params.rect.bottom = params.rect.top + h;
    if (!Create(params)) {
        return false;
    }
    Show(true);
    Draw();
    return true;
}

int FatalErrorDialog::DoModal() {
    if (Win::IsHeadless()) {
        EndDialog(0);
        return result;
    }
    Win::Message message;
    // The loop also ends when GetMessage answers false; the result is then still 0 unless
    // EndDialog was called.
    while (!ended && Win::GetMessage(&message)) {
        if (!Win::PreTranslate(message)) {
            Win::DispatchMessage(message);
        }
    }
    return result;
}

// Only records the answer; the window is not destroyed here, and DoModal sees the flag once the
// current message is done.
void FatalErrorDialog::EndDialog(int answer) {
    ended = true;
    result = answer;
}

// A backspace removes the last unit of the edit text and does nothing when that is empty. The
// whole string causes one notification, sent even for null or when nothing changed.
void FatalErrorDialog::TypeText(const char16_t* text) {
    for (; text && *text; ++text) {
        if (*text == u'\b') {
            if (!editText.empty()) {
                editText.pop_back();
            }
        } else {
            editText.push_back(*text);
        }
    }
    NotifyEditChange();
}

void FatalErrorDialog::NotifyEditChange() {
    // The id goes into the low word and the change code into the high word, as
    // FatalErrorDialogProc takes them apart; the mask clears everything above these 32 bits.
    SendMessage(Win::Msg::Command, static_cast<uintptr_t>(Win::MakeParam(kEditId, Win::EditChange)) & 0xFFFFFFFFu,
                0);
    Draw();
}

int FatalErrorDialog::ButtonAt(int x, int y) const {
    int count = 0;
    const Control* controls = Controls(&count);
    for (int i = 0; i < count; ++i) {
        if (controls[i].button && controls[i].rect.Contains(x, y)) {
            return controls[i].id;
        }
    }
    // No control has the id 0, so it can stand for a miss.
    return 0;
}

void FatalErrorDialog::Draw() {
    const Win::Rect client = GetClientRect();
    Win::TextCanvas canvas;
    if (!canvas.Begin(client.Width(), client.Height())) {
        return;
    }
    const Win::Rgb face{240, 240, 240};
    const Win::Rgb black{0, 0, 0};
    canvas.Fill(client, face);
    const Win::TextFont* font = Win::TextFont::Get(14);
    int count = 0;
    const Control* controls = Controls(&count);
    for (int i = 0; i < count; ++i) {
        const Control& c = controls[i];
        if (c.id == kEditId) {
            canvas.Fill(c.rect, Win::Rgb{255, 255, 255});
            canvas.Frame(c.rect, Win::Rgb{122, 122, 122});
            const Win::Rect line{c.rect.left + 3, c.rect.top + 2, c.rect.right - 3, c.rect.top + 18};
            canvas.DrawTextLine(font, DialogTextUtf8(editText).c_str(), line, black);
            continue;
        }
        if (c.button) {
            canvas.Fill(c.rect, Win::Rgb{225, 225, 225});
            canvas.Frame(c.rect, Win::Rgb{173, 173, 173});
        }
        const Win::Rect line = c.button || c.centred
                                   ? c.rect
                                   : Win::Rect{c.rect.left, c.rect.top, c.rect.right, c.rect.top + 16};
        canvas.DrawTextLine(font, c.text, line, black, c.centred);
    }
    canvas.PresentTo(GetHandle());
}

intptr_t FatalErrorDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Runs before the switch for each message. Its answer can be dropped because it is false on
    // every path; the switch alone decides what is returned.
    FatalErrorDialogProc(this, message, wParam, lParam);
    switch (message) {
        case Win::Msg::Close:
            return 0;  // the close box does not end the dialog
        case Win::Msg::KeyDown: {
            const int key = static_cast<int>(wParam);
            if (key == Win::Key::Escape) {
                SendMessage(Win::Msg::Command, Win::CommandCancel, 0);
            } else if (key == Win::Key::Backspace) {
                TypeText(u"\b");
            } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ') {
                const bool upper = Win::IsKeyDown(Win::Key::Shift);
                // Letter keys arrive as capitals, so without Shift 'A' (65) becomes 'a' (97);
                // digits and the space pass unchanged.
                const char16_t c[2] = {static_cast<char16_t>(key >= 'A' && key <= 'Z' && !upper ? key + 32 : key),
                                       0};
                TypeText(c);
            }
            return 0;
        }
        case Win::Msg::LButtonUp:
            if (const int id = ButtonAt(Win::ParamX(lParam), Win::ParamY(lParam))) {
                SendMessage(Win::Msg::Command, static_cast<uintptr_t>(id), 0);
            }
            return 0;
        case Win::Msg::Paint:
            Draw();
            return 0;
        default:
            return DefaultProc(message, wParam, lParam);
    }
}

bool FatalErrorDialogProc(FatalErrorDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message != Win::Msg::Command) {
        return false;
    }
    const int id = Win::LowWord(wParam);
    const int code = Win::HighWord(wParam);
    if (id == FatalErrorDialog::kEditId && code == Win::EditChange) {
        const std::u16string& text = dialog->GetEditText();
        // One place is kept for the terminator: of 200 typed units the first 127 are copied and
        // index 127 gets the zero.
        const size_t n = text.size() < FatalErrorDialog::kTextCapacity - 1 ? text.size()
                                                                          : FatalErrorDialog::kTextCapacity - 1;
        std::memcpy(fatalErrorText, text.data(), n * sizeof(char16_t));
        fatalErrorText[n] = 0;
    } else if (id == FatalErrorDialog::kCancelId) {
        dialog->EndDialog(FatalErrorDialog::kCancelId);
    } else if (id == FatalErrorDialog::kSendId) {
        // Reads the stored copy, so the box shows at most 127 units. The dialog stays open
        // afterwards.
        const std::string typed = DialogTextUtf8(fatalErrorText);
        Win::ShowMessageBox(dialog->GetHandle(), typed.c_str(), "test", Win::Box::Ok);
    }
    return false;
}

const char16_t* GetFatalErrorText() {
    return fatalErrorText;
}

}  // namespace Tool
}  // namespace Tovra
