/*
 * Checks that a key press matching an accelerator becomes a command for the frame while the focus
 * is in its child. The frame runs its table before a message is dispatched, both windows record
 * into one log, and the keys are injected at the child. Drain must run before the log is read.
 */
#include <gtest/gtest.h>

#include "WinTestSupport.h"
#include "platform/win/AcceleratorTable.h"
#include "platform/win/InputInjection.h"
#include "platform/win/KeyCodes.h"

using namespace Tovra::Win;
using namespace WinTest;

namespace {

// A frame that translates its accelerators for itself and its children.
class AcceleratedFrame : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    AcceleratorTable table;
    // Passes the frame's own handle and not the message's, so the command reaches the frame
    // although the key was meant for the child.
    bool PreTranslateMessage(Message& m) override { return table.Translate(GetHandle(), m); }
};

}  // namespace

TEST(AcceleratorTableTest, CtrlCBecomesACommandAndItsKeyDownReachesNoWindow) {
    Drain();
    std::vector<Seen> log;
    AcceleratedFrame frame(&log, "frame");
    frame.table.Add(AcceleratorTable::Control, 'C', 57634);
    frame.table.Add(AcceleratorTable::Shift, Key::Insert, 57637);
    CreateParams p;
    p.style = Style::OverlappedWindow | Style::Visible;
    p.rect = Rect{0, 0, 400, 300};
    ASSERT_TRUE(frame.Create(p));
    RecordingWindow view(&log, "view");
    CreateParams c;
    c.style = Style::Child | Style::Visible;
    c.parent = frame.GetHandle();
    c.rect = Rect{0, 0, 100, 100};
    ASSERT_TRUE(view.Create(c));
    view.SetFocus();
    Drain();
    // Creating and focusing the windows may be recorded too; only the injected keys should remain.
    log.clear();
    InjectKey(view.GetHandle(), "Left Ctrl", true);
    InjectKey(view.GetHandle(), "C", true);
    InjectKey(view.GetHandle(), "C", false);
    InjectKey(view.GetHandle(), "Left Ctrl", false);
    InjectKey(view.GetHandle(), "C", true);  // without Ctrl: an ordinary key
    InjectKey(view.GetHandle(), "C", false);
    Drain();
    std::vector<std::string> seen;
    for (const Seen& s : log) {
        if (s.message == Msg::KeyDown || s.message == Msg::KeyUp) {
            seen.push_back(s.who + (s.message == Msg::KeyDown ? " down " : " up ") +
                           std::to_string(s.wParam));
        } else if (s.message == Msg::Command) {
            seen.push_back(s.who + " command " + std::to_string(LowWord(s.wParam)));
        }
    }
    // 17 is Ctrl and 67 is C. Only the translated key down is missing: its key up still reaches
    // the child.
    EXPECT_EQ(seen, (std::vector<std::string>{"view down 17", "frame command 57634", "view up 67",
                                              "view up 17", "view down 67", "view up 67"}));
}
