/*
 * Checks what a message box answers when nobody can click it. DefaultAnswer works the answer out
 * from the flags alone; ShowMessageBox, run without a display, must give such an answer at once
 * and leave its title and text in the log, where LineCollector picks them up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Debugger.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

using namespace Tovra::Win;
namespace Log = Tovra::Debugger;

namespace {

class LineCollector : public Log::LoggerHandler {
public:
    bool HandleLog(Log::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

}  // namespace

TEST(MessageBoxTest, DefaultAnswerIsTheDefaultButton) {
    // The default flag picks a button by position: YesNoCancel with DefaultButton3 gives Cancel,
    // the third. Without such a flag the first button counts.
    struct Case {
        uint32_t flags;
        int answer;
    } cases[] = {
        {Box::Ok, Answer::Ok},
        {Box::Ok | Box::IconError, Answer::Ok},
        {Box::OkCancel, Answer::Ok},
        {Box::OkCancel | Box::DefaultButton2, Answer::Cancel},
        {Box::YesNo | Box::IconQuestion, Answer::Yes},
        {Box::YesNo | Box::DefaultButton2, Answer::No},
        {Box::YesNoCancel | Box::DefaultButton3, Answer::Cancel},
        {Box::AbortRetryIgnore | Box::DefaultButton2, Answer::Retry},
        {Box::RetryCancel, Answer::Retry},
        {Box::Ok | Box::DefaultButton3, Answer::Ok},  // no third button: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
    }
}

TEST(MessageBoxTest, HeadlessRunAnswersAtOnceAndLogsTheBox) {
    ASSERT_TRUE(IsHeadless()) << "the tests run without a display";
    LineCollector collector;
    Log::Debugger::Instance()->AddLoggerHandler(&collector);
    const int answer = ShowMessageBox(nullptr, "Keep going?", "Vistaleaf", Box::YesNo | Box::DefaultButton2);
    // Removed before the checks, because a failing ASSERT returns early and the logger would be
    // left with a pointer to a dead local.
    Log::Debugger::Instance()->RemoveLoggerHandler(&collector);
    EXPECT_EQ(answer, Answer::No);
    ASSERT_EQ(collector.lines.size(), 1u);
    EXPECT_NE(collector.lines[0].find("Vistaleaf"), std::string::npos);
    EXPECT_NE(collector.lines[0].find("Keep going?"), std::string::npos);
}
