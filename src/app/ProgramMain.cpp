#include "app/ProgramMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/Debugger.h"
#include "app/VistaleafApp.h"
#include "foundation/TextConversion.h"
#include "foundation/WideString.h"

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
// Writes the render window's frame as DIR/frame-NNN.png.
void CaptureFrame(const std::string& folder, int frame) {
    auto* view = dynamic_cast<ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
    CapturedFrame captured;
    if (!view || !CaptureWindow(view, &captured)) {
        Debugger::Log("Frame %d could not be read back.", frame);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
    const std::string path = folder + name;
    if (!WriteFramePng(captured, path.c_str())) {
        Debugger::Log("Frame %d could not be written to %s.", frame, path.c_str());
    }
}
}  // namespace

int ProgramMain(int argc, char** argv) {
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
        CVistaleafApp app;
        app.SetFrameLimit(FrameLimitFromEnvironment());
        const char* captureFolder = std::getenv("VISTALEAF_CAPTURE");
        if (captureFolder && *captureFolder) {
            const std::string folder(captureFolder);
            app.SetFrameObserver([folder](int frame) { CaptureFrame(folder, frame); });
        }
        if (app.InitInstance(argc, wideArgv.data())) {
            app.Run();
            exitCode = app.ExitInstance();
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
