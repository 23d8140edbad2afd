#pragma once
// The program's application object: start-up from the command line (launch
// defaults, options, the render context, the desktop run mode with its main
// frame, the project and the scene), the message loop, and the fixed exit
// order.
#include <functional>
#include <memory>
#include <string>

namespace Tovra {
namespace Win {
class WindowGraphicsHost;
}
namespace Tool {

class CMainFrame;
class HmdRunMode;

class CVistaleafApp {
public:
    // Called with the name of each start-up and exit step as it runs.
    using StepTrace = std::function<void(const char* step)>;

    CVistaleafApp();
    ~CVistaleafApp();
    CVistaleafApp(const CVistaleafApp&) = delete;
    CVistaleafApp& operator=(const CVistaleafApp&) = delete;

    // argv[1] the project folder, argv[2] the scene relative to it, then
    // KEY:VALUE options. True when a run mode was started.
    bool InitInstance(int argc, const char16_t* const* argv);
    // The message loop until the main window is closed (or frameLimit frames
    // were asked for, when one is set); answers the exit code.
    int Run();
    // Tears down in the fixed order; answers the exit code.
    int ExitInstance();

    CMainFrame* GetMainFrame() const { return mainFrame.get(); }
    // The headset mode, when the option HMD started it.
    HmdRunMode* GetHmdMode() const { return hmdMode.get(); }
    void SetStepTrace(StepTrace trace) { stepTrace = std::move(trace); }
    // Ends Run after this many frame-timer ticks (0: run until closed).
    void SetFrameLimit(int frames) { frameLimit = frames; }
    // Called after each frame-timer tick with its number (from 1).
    void SetFrameObserver(std::function<void(int frame)> observer) { frameObserver = std::move(observer); }

private:
    void Trace(const char* step);
    void SetWindowIcon(const std::string& name);
    // Loads the scene and logs one line when it is not all there.
    void LoadScene(const std::string& name);

    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<HmdRunMode> hmdMode;
    std::unique_ptr<Win::WindowGraphicsHost> graphicsHost;  // only with a display
    StepTrace stepTrace;
    std::function<void(int)> frameObserver;
    int frameLimit = 0;
    int exitCode = 0;
};

}  // namespace Tool
}  // namespace Tovra
