// Every way the headset mode can fail to start: its box (answered by itself headless) and the
// process ending with status -1, seen as 255.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "HmdTestSupport.h"
#include "app/HmdMirrorWindow.h"
#include "foundation/Debugger.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/hmd/HmdSimulation.h"

using namespace Tovra;

namespace {

// Log lines go to the error stream, where the death test reads the box's text.
struct HmdStartLogToStderr : Debugger::LoggerHandler {
    // Registration is tied to the object's lifetime: a log declared on the stack hears lines until
    // its scope ends, and the destructor takes it off the list so that the logger keeps no pointer
    // to a dead object.
    HmdStartLogToStderr() { Debugger::Instance()->AddLoggerHandler(this); }
    ~HmdStartLogToStderr() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        std::fprintf(stderr, "%s\n", line);
        return true;
    }
};

// Runs in the death test's child process. The log is declared before the run so that it is
// destroyed after it and still passes on what the run says while being torn down. If Start
// returns, the line printed here explains the failure: the statement then ends normally, which
// EXPECT_EXIT counts as not having died.
void StartHeadsetRun() {
    HmdStartLogToStderr log;
    AppTest::ProgramRun run;
    run.Start({u"p", u"s", u"HMD:1"});
    std::fprintf(stderr, "the headset run went on\n");
    std::fflush(stderr);
}

struct StartFailure {
    const char* message;
    std::function<void()> arrange;
};

using HmdStartFailureTest = AppTest::HeadsetTest;

TEST_F(HmdStartFailureTest, EachFailureShowsItsBoxAndEndsWithStatus255) {
    // In this style the child starts the test program afresh and runs this test, SetUp included,
    // up to its own death statement, so a case does not inherit what another one arranged.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Gpu::TestSwitches::Failure;
    const StartFailure failures[] = {
        {"Failed to initialize libOVR.", [] { Hmd::GetSimulation().runtimeAvailable = false; }},
        {"Failed to open window.", [] { Tool::HmdMirrorWindow::RefuseNextOpen(true); }},
        {"Oculus Rift not detected.", [] { Hmd::GetSimulation().headsetConnected = false; }},
        {"CreateDXGIFactory1 failed",
         [] {
             Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
             system.runtimeAvailable = false;
             Gpu::SetSystemDescription(system);
         }},
        {"D3D11CreateDevice failed",
         [] {
             // The description is a full copy of the default with two entries changed, so what
             // these two do not touch stays as in a normal start.
             Gpu::SystemDescription system = Gpu::DefaultSystemDescription();
             system.adapters[0].canCreateDevice = false;
             system.hardwareLevel = 0;
             Gpu::SetSystemDescription(system);
         }},
        {"CreateSwapChain failed", [] { Gpu::TestSwitches::SetFailure(Failure::SwapChain, true); }},
        {"CreateRenderTargetView failed",
         [] { Gpu::TestSwitches::SetFailure(Failure::RenderTargetView, true); }},
        {"QueryInterface failed", [] { Gpu::TestSwitches::SetFailure(Failure::DxgiDeviceQuery, true); }},
        // Settled: a texture the retried pass cannot make ends the program (the first pass retries).
        {"Failed to create texture.", [] { Hmd::GetSimulation().failingChainCreations = 2; }},
        {"Failed to create mirror texture.", [] { Hmd::GetSimulation().failingMirrorCreations = 2; }},
    };
    for (const StartFailure& failure : failures) {
        // EXPECT_EXIT searches for this as a regular expression in the child's error output, so
        // other log lines may surround it and the dots in the messages match any character.
        const std::string expected = std::string("Message box \"Vistaleaf\": ") + failure.message;
        EXPECT_EXIT(
            {
                failure.arrange();
                StartHeadsetRun();
            },
            ::testing::ExitedWithCode(255), expected)
            << failure.message;
    }
}

}  // namespace
