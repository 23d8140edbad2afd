/*
 * Exercises the shared Debugger instance: log lines are formatted and handed to the registered
 * sinks, those with a category are first filtered by a mask, and alerts go to one handler that
 * answers with a number. The fixture registers a recording sink before a test and undoes that
 * afterwards, since the instance and the mask outlive the test. Logging and alerting are tried
 * through both the instance and the free functions, which must reach the same handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Debugger.h"

using namespace Tovra::Debugger;

namespace {

// Puts its name in front of what it receives, so several sinks can share one journal and still
// show who got what, and in which order.
struct RecordingSink : LoggerHandler {
    RecordingSink(std::vector<std::string>* journal, const char* name) : journal(journal), name(name) {}
    bool HandleLog(Debugger*, const char* line) override {
        journal->push_back(name + ":" + line);
        return true;
    }
    bool Clear() override {
        journal->push_back(name + ":clear");
        return true;
    }
    std::vector<std::string>* journal;
    std::string name;
};

struct AnsweringAlert : AlertHandler {
    int32_t HandleAlert(Debugger*, const char* message, int32_t flags) override {
        last = message;
        lastFlags = flags;
        // Differs from the 0 that an alert without a handler returns, so a test can tell that the
        // answer came from here.
        return 6;
    }
    std::string last;
    // Starts at -1 so that a recorded 0 proves the handler was called.
    int32_t lastFlags = -1;
};

class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMask = LogMask;
        Debugger::Instance()->AddLoggerHandler(&sink);
    }
    void TearDown() override {
        // The sink dies with the fixture, so it has to leave the shared instance first, or a later
        // test would log through a dangling pointer.
        Debugger::Instance()->RemoveLoggerHandler(&sink);
        // A test's alert handler is a local of its body and is already gone here, so the instance
        // must forget it too.
        Debugger::Instance()->SetAlertHandler(nullptr);
        LogMask = savedMask;
    }
    uint32_t savedMask = 0;
    std::vector<std::string> journal;
    RecordingSink sink{&journal, "a"};
};

}  // namespace

// The mask decides by category, but LogAlways is written even with a mask of 0. With all bits set,
// the categories dropped by the initial mask come through as well.
TEST_F(DebuggerTest, MaskTableDropsAndKeepsCategories) {
    struct Case {
        uint32_t mask;
        int32_t category;
        bool written;
    } cases[] = {
        {InitialLogMask, LogShaderBuild, false},
        {InitialLogMask, LogMediaOpen, false},
        {InitialLogMask, LogShaderRemap, false},
        {InitialLogMask, LogShaderReport, true},
        {InitialLogMask, LogResourceLoadError, true},
        {InitialLogMask, LogFileError, true},
        {InitialLogMask, LogTextureLoadError, true},
        {InitialLogMask, LogAlways, true},
        {0xFFFFFFFFu, LogShaderBuild, true},
        {0xFFFFFFFFu, LogMediaOpen, true},
        {0xFFFFFFFFu, LogShaderRemap, true},
        {0u, LogAlways, true},
        {0u, LogShaderReport, false},
    };
    // Has to be checked before the loop, which overwrites the mask.
    EXPECT_EQ(LogMask, 0x002AEAAAu);  // nothing but the engine start changes it
    for (const auto& c : cases) {
        LogMask = c.mask;
        journal.clear();
        Debugger::Instance()->LogFiltered(c.category, "line %d", c.category);
        EXPECT_EQ(journal.size(), c.written ? 1u : 0u) << std::hex << c.mask << " " << c.category;
        journal.clear();
        LogFiltered(c.category, "free %d", c.category);
        EXPECT_EQ(journal.size(), c.written ? 1u : 0u);
    }
}

TEST_F(DebuggerTest, SinksGetTheBareLineInRegistrationOrder) {
    RecordingSink second(&journal, "b");
    Debugger::Instance()->AddLoggerHandler(&second);
    Debugger::Instance()->Log("value %d of %s", 3, "x");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:value 3 of x", "b:value 3 of x"}));

    journal.clear();
    Debugger::Instance()->RemoveLoggerHandler(&sink);
    Log("after");
    EXPECT_EQ(journal, (std::vector<std::string>{"b:after"}));
    Debugger::Instance()->RemoveLoggerHandler(&second);
    Debugger::Instance()->RemoveLoggerHandler(&second);  // absent: nothing happens
}

TEST_F(DebuggerTest, SameSinkTwiceReceivesTwiceAndClearAllReachesEvery) {
    Debugger::Instance()->AddLoggerHandler(&sink);
    Debugger::Instance()->Log("twice");
    EXPECT_EQ(journal.size(), 2u);
    // Takes off one of the two registrations. The other still receives the clear and is removed in
    // TearDown.
    Debugger::Instance()->RemoveLoggerHandler(&sink);
    journal.clear();
    Debugger::Instance()->ClearAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:clear"}));
}

TEST_F(DebuggerTest, LongLinesArriveWhole) {
    const std::string big(30000, 'L');
    Debugger::Instance()->Log("%s", big.c_str());
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "a:" + big);
}

TEST_F(DebuggerTest, AlertWithoutHandlerReturnsZeroAndWritesNothing) {
    EXPECT_EQ(Debugger::Instance()->Alert("question %d", 1), 0);
    EXPECT_EQ(Alert("question"), 0);
    EXPECT_TRUE(journal.empty());

    AnsweringAlert alert;
    Debugger::Instance()->SetAlertHandler(&alert);
    EXPECT_EQ(Debugger::Instance()->Alert("ask %s", "me"), 6);
    EXPECT_EQ(alert.last, "ask me");
    EXPECT_EQ(alert.lastFlags, 0);
    EXPECT_EQ(Debugger::Instance()->AlertWithFlags(0x24, "flags"), 6);
    EXPECT_EQ(alert.lastFlags, 0x24);
    EXPECT_TRUE(journal.empty());  // alerts never reach the sinks
}
