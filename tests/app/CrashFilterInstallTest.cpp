#include <gtest/gtest.h>

#include <csignal>

#include "app/RegisterEngine.h"
#include "platform/crash/CrashFilter.h"

using namespace Tovra;

// Every engine registration installs the crash handlers again, for each of
// the five signals it covers.
TEST(CrashFilterInstallTest, RegisterEngineInstallsTheHandlers) {
    const int before = Crash::GetCrashHandlerInstallCount();
    Tool::RegisterEngine();
    Tool::RegisterEngine();
    EXPECT_EQ(Crash::GetCrashHandlerInstallCount(), before + 2);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action;
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_TRUE(action.sa_flags & SA_SIGINFO) << signal;
        EXPECT_TRUE(action.sa_flags & SA_ONSTACK) << signal;
        EXPECT_NE(reinterpret_cast<void*>(action.sa_sigaction), reinterpret_cast<void*>(SIG_DFL)) << signal;
    }
}
