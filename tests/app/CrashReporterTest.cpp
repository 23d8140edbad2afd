// The crash reporter: dialog 310, the submit prompt and the mail on OK only.
#include <gtest/gtest.h>

#include <string>

#include "app/CrashReporter.h"
#include "app/FatalErrorDialog.h"
#include "foundation/Debugger.h"
#include "platform/win/KeyCodes.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra;

namespace {
// Stands in for the user: it returns a fixed reply to the submit prompt and appends each call to
// steps, so a test can compare the order of calls as one string.
class ScriptedUi : public Tool::CrashReportUi {
public:
    explicit ScriptedUi(int reply) : answer(reply) {}
    void ShowFatalErrorDialog() override { steps += "dialog;"; }
    int AskSubmit() override {
        steps += "prompt;";
        return answer;
    }
    int answer;
    std::string steps;
};

// Collects log lines for as long as it lives. The constructor registers the object with the
// debugger and the destructor removes it, so no pointer to a dead recorder stays behind.
class LogRecorder : public Debugger::LoggerHandler {
public:
    LogRecorder() { Debugger::Instance()->AddLoggerHandler(this); }
    ~LogRecorder() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        lines += line;
        lines += "\n";
        return true;
    }
    std::string lines;
};

// Packs a control id and a notification code the way a Command message carries them. The step
// through uint32_t keeps the upper half of a 64-bit parameter zero, even when the packed value is
// negative.
uintptr_t CommandParam(int id, int code = 0) {
    return static_cast<uintptr_t>(static_cast<uint32_t>(Win::MakeParam(id, code)));
}
}  // namespace

TEST(CrashReporterTest, MailsOnlyOnOk) {
    struct Case {
        int answer;
        int mails;
    } cases[] = {{Win::Answer::Ok, 1}, {Win::Answer::Cancel, 0}};
    for (const Case& c : cases) {
        ScriptedUi ui(c.answer);
        int mails = 0;
        std::string mailed;
        const int answer = Tool::RunCrashReport("2016-12-13_01-02-03_1a2b_3c4d.dmp", ui, [&](const char* name) {
            ++mails;
            mailed = name;
            return true;
        });
        EXPECT_EQ(answer, c.answer);
        // The dialog comes first and the prompt second for either reply; the reply decides just
        // whether the mail callback runs.
        EXPECT_EQ(ui.steps, "dialog;prompt;");
        EXPECT_EQ(mails, c.mails);
        if (c.mails) {
            EXPECT_EQ(mailed, "2016-12-13_01-02-03_1a2b_3c4d.dmp");
        }
    }
}

TEST(CrashReporterTest, HeadlessRunAnswersCancelAndMailsNothing) {
    // Without this precondition the desktop UI below could open real windows and wait for a user.
    ASSERT_TRUE(Win::IsHeadless());
    Tool::DesktopCrashReportUi ui;
    int mails = 0;
    EXPECT_EQ(Tool::RunCrashReport("2016-12-13_01-02-03_1a2b_3c4d.dmp", ui,
                                   [&](const char*) {
                                       ++mails;
                                       return true;
                                   }),
              Win::Answer::Cancel);
    EXPECT_EQ(mails, 0);
}

// A name has to be a bare file name with something before ".dmp": a path, a lone extension,
// another extension and null are refused. The process part may have more than four digits, as in
// 12345.
TEST(CrashReporterTest, OnlyDumpNamesAreAccepted) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"2016-12-13_01-02-03_1a2b_3c4d.dmp", true},
                 {"2016-12-13_01-02-03_12345_3c4d.dmp", true},
                 {"../2016-12-13_01-02-03_1a2b_3c4d.dmp", false},
                 {"/etc/passwd", false},
                 {"a/b.dmp", false},
                 {".dmp", false},
                 {"2016-12-13_01-02-03_1a2b_3c4d.txt", false},
                 {nullptr, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tool::IsDumpFileName(c.name), c.ok) << (c.name ? c.name : "(null)");
    }
}

// Escape, the standard cancel command and the close message go to the same dialog in turn, and
// each must leave it open for the next. The dialog's own cancel button then ends it, with the
// button's id as the result.
TEST(FatalErrorDialogTest, OnlyCancelEndsTheDialog) {
    Tool::FatalErrorDialog dialog;
    ASSERT_TRUE(dialog.CreateDialog());
    EXPECT_STREQ(dialog.GetTitle(), "VELTOR Engine Fatal error");
    dialog.SendMessage(Win::Msg::KeyDown, Win::Key::Escape, 1);
    EXPECT_FALSE(dialog.IsEnded());
    dialog.SendMessage(Win::Msg::Command, CommandParam(Win::CommandCancel));
    EXPECT_FALSE(dialog.IsEnded());
    dialog.SendMessage(Win::Msg::Close);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(dialog.IsCreated());
    dialog.SendMessage(Win::Msg::Command, CommandParam(Tool::FatalErrorDialog::kCancelId));
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetResult(), Tool::FatalErrorDialog::kCancelId);
}

TEST(FatalErrorDialogTest, SendShowsTheTypedTextAndStaysOpen) {
    Tool::FatalErrorDialog dialog;
    ASSERT_TRUE(dialog.CreateDialog());
    dialog.TypeText(u"it broke");
    EXPECT_EQ(std::u16string(Tool::GetFatalErrorText()), u"it broke");
    // Recording starts after the typing, so the line found below comes from the send button and
    // not from the edit itself.
    LogRecorder log;
    dialog.SendMessage(Win::Msg::Command, CommandParam(Tool::FatalErrorDialog::kSendId));
    EXPECT_NE(log.lines.find("Message box \"test\": it broke"), std::string::npos) << log.lines;
    EXPECT_FALSE(dialog.IsEnded());
}

TEST(FatalErrorDialogTest, EditTextKeepsAtMost127Characters) {
    Tool::FatalErrorDialog dialog;
    ASSERT_TRUE(dialog.CreateDialog());
    // 300 characters are typed and the first 127 stay; the rest is dropped without an error.
    const std::u16string long_text(300, u'k');
    dialog.TypeText(long_text.c_str());
    EXPECT_EQ(std::u16string(Tool::GetFatalErrorText()), std::u16string(127, u'k'));
}

TEST(FatalErrorDialogTest, HeadlessModalEndsAtOnce) {
    Tool::FatalErrorDialog dialog;
    ASSERT_TRUE(dialog.CreateDialog());
    // With nobody to press a button, the modal loop must return by itself: the result is 0, not
    // kCancelId, and the dialog counts as ended.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(dialog.IsEnded());
}
