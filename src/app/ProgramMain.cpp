#include "app/ProgramMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/CaptureFolderLock.h"
#include "app/FixedStepClock.h"
#include "app/FrameCapture.h"
#include "app/FrameFileWrite.h"
#include "app/ProgramUsage.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/Debugger.h"
#include "foundation/DefaultFolders.h"
#include "foundation/String.h"
#include "foundation/StartupHeap.h"
#include "app/VistaleafApp.h"
#include "foundation/TextConversion.h"
#include "foundation/WideString.h"
#include "platform/hmd/HmdSimulation.h"
#include "platform/hmd/HmdSimulationSettings.h"
#include "platform/win/MessageLoop.h"
#include "render/ShaderVariants.h"

namespace Tovra {
namespace Tool {

namespace {
int FrameLimitFromEnvironment() {
    const char* text = std::getenv("VISTALEAF_FRAMES");
    if (!text || !*text) {
        return 0;
    }
    const long frames = std::strtol(text, nullptr, 10);
    return frames > 0 && frames < 1000000 ? static_cast<int>(frames) : 0;
}
// The folder is this run's from the first frame on: a second run into it stops before writing a
// frame, so the folder never holds frames of two runs.
bool HoldCaptureFolder(CaptureFolderLock& lock, const std::string& folder, int frame) {
    std::string reason;
    switch (lock.Hold(folder, reason)) {
        case CaptureFolderLock::Outcome::Held:
        case CaptureFolderLock::Outcome::NoFolder:
            return true;
        case CaptureFolderLock::Outcome::HeldByAnother:
            Debugger::Log(
                "Frame %d could not be written to %s/frame-%03d.png: another run is capturing into "
                "that folder.",
                frame, folder.c_str(), frame);
            return false;
        case CaptureFolderLock::Outcome::NoLock:
            Debugger::Log(
                "The capture folder %s cannot be locked (%s): frames are captured, but another run "
                "capturing into it at the same time may overwrite them.",
                folder.c_str(), reason.c_str());
            return true;
    }
    return true;
}
// Writes the render window's frame as DIR/frame-NNN.png; false when it was not written. The frame
// is written under another name first and renamed into place, so that a run ended by a signal
// mid-write leaves no cut-off picture under a frame's name (app/FrameFileWrite.h).
bool CaptureFrame(const std::string& folder, int frame, ReadbackStaging& staging) {
    // Tried once: a folder without locks is said once and captured into as it is.
    static CaptureFolderLock lock;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!HoldCaptureFolder(lock, folder, frame))
            return false;
    }
    auto* view = dynamic_cast<ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    // Kept from frame to frame: its pixels are not allocated and cleared anew for every frame.
    static CapturedFrame captured;
    if (!view || !CaptureWindow(view, &captured, &staging)) {
        Debugger::Log("Frame %d could not be read back.", frame);
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
    const std::string path = folder + name;
    std::string reason;
    if (!WriteFrameFile(captured, path, reason)) {
        Debugger::Log("Frame %d could not be written to %s: %s.", frame, path.c_str(), reason.c_str());
        return false;
    }
    return true;
}
// The guide beside the engine data the program runs with (the source tree's docs/, or the one
// installed with the program); empty when there is none.
std::string GuidePath() {
    const BasicType::String folder =
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Program).GetWindowsPath();
    const std::string guide = std::string(folder.GetText() ? folder.GetText() : "") + "/docs/guide.md";
    std::error_code error;
    return std::filesystem::is_regular_file(guide, error) ? guide : std::string();
}
}  // namespace

int ProgramMain(int argc, char** argv) {
    // As the tools answer it: the usage, and nothing started (no window, shaders or world).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintProgramUsage(stdout, GuidePath(), false);
            return 0;
        }
    }
    std::vector<std::u16string> wide;
    wide.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        const BasicType::WideString text(argv[i]);
        wide.emplace_back(text.GetText() ? text.GetText() : u"");
    }
    std::vector<const char16_t*> wideArgv;
    for (const std::u16string& argument : wide) {
        wideArgv.push_back(argument.c_str());
    }

    int exitCode = 1;
    {
        // A run of a set number of frames steps the clock by a fixed amount per
        // frame, so the same command draws the same frames on any machine.
        const int frameLimit = FrameLimitFromEnvironment();
        std::unique_ptr<FixedStepClock> clock;
        if (frameLimit > 0) {
            clock.reset(new FixedStepClock(FixedStepClock::StepFromEnvironment()));
            clock->Install();
        }
        // The simulated headset as the user set it up (HMD:1 runs use it).
        std::vector<std::string> headsetProblems;
        Hmd::ApplySimulationSettingsFromEnvironment(Hmd::GetSimulation(), headsetProblems);
        for (const std::string& problem : headsetProblems) {
            Debugger::Log("%s.", problem.c_str());
        }
        // The first frame compiles only the general vertex shaders.
        Renderer::HoldVertexCopies(true);
        CVistaleafApp app;
        app.SetFrameLimit(frameLimit);
        const char* captureFolder = std::getenv("VISTALEAF_CAPTURE");
        bool captureFailed = false;
        ReadbackStaging captureStaging;
        if (captureFolder && *captureFolder) {
            const std::string folder(captureFolder);
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (error) {
                Debugger::Log("The capture folder %s could not be made: %s.", folder.c_str(),
                              error.message().c_str());
            }
        }
        app.SetFrameObserver([&](int frame) {
            // Start-up is over: the heap returns freed memory again, and vertex stages draw
            // with their copies from the next frame on.
            if (frame == 1) {
                Memory::StartupHeap::End();
                Renderer::HoldVertexCopies(false);
            }
            // A frame that was asked for and not written ends the run, which then fails.
            if (captureFolder && *captureFolder && !captureFailed &&
                !CaptureFrame(captureFolder, frame, captureStaging)) {
                captureFailed = true;
                Win::PostQuitMessage(1);
            }
            if (clock) {
                clock->Advance();
            }
        });
        if (app.InitInstance(argc, wideArgv.data())) {
            // Without a scene the empty world runs; the usage says what a run with one takes,
            // after the start-up's log, where it is seen.
            if (argc < 3) {
                PrintProgramUsage(stderr, GuidePath(), true);
            }
            app.Run();
            captureStaging.Release();
            exitCode = app.ExitInstance();
            if (captureFailed) {
                exitCode = 1;
            }
        } else {
            app.ExitInstance();
        }
        // Process exit: the tool centre's windows and world renderers go
        // before the render context they belong to, which the process exit
        // then deletes after every object made under it.
        ToolCenter::Instance().DestroyViews();
    }
    return exitCode;
}

}  // namespace Tool
}  // namespace Tovra
