#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/ToolCenter.h"
#include "Resource/ConfigFile.h"
#include "Resource/ResourcePath.h"
#include "foundation/Debugger.h"
#include "foundation/DefaultFolders.h"
#include "foundation/InstanceArray.h"
#include "platform/win/MessageLoop.h"
#include "render/Context.h"
#include "script/PythonGlue.h"

using namespace Tovra;

namespace AppTest {

namespace {
class ScratchFolders : public FileIO::OsFolderSource {
public:
    explicit ScratchFolders(std::string rootFolder) : root(std::move(rootFolder)) {}
    std::string GetTempFolder() override { return root + "/tmp"; }
    std::string GetDocumentFolder() override { return root + "/docs"; }
    std::string GetWindowsFolder() override { return root + "/win"; }
    std::string GetCurrentFolder() override { return root + "/cwd"; }

private:
    std::string root;
};
// Drops whatever earlier windows left queued, the quit of a closed main frame included.
void DropQueuedMessages() {
    Win::Message message;
    for (int i = 0; i < 10000 && Win::PeekMessage(&message); ++i) {
    }
}
}  // namespace

// A device that goes (the window's at the end, the headset's when its session ends) has released
// everything made on it, as the program's end does: a line saying what was left would hide, among
// every run's, the one that matters.
class DeviceLeftovers : public Debugger::LoggerHandler {
public:
    DeviceLeftovers() { Debugger::Instance()->AddLoggerHandler(this); }
    ~DeviceLeftovers() override { Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        for (const char* left : {"GPU: device released with", "non-zero reference count"}) {
            if (std::strstr(line, left)) {
                lines.push_back(line);
            }
        }
        return true;
    }

    std::vector<std::string> lines;
};

ProgramRun::ProgramRun(ToolWindows windows) : app(new Tool::CVistaleafApp()), toolWindows(windows) {
    // One interpreter serves the whole test process: a finalised one does not restart reliably.
    Script::PythonGlue::SetFinalizeAllowed(false);
    // The program folder is scratch; its engine data (engine.py) is the repository's.
    std::error_code ignored;
    std::filesystem::create_directories(folder.Get() + "/cwd", ignored);
    std::filesystem::create_directory_symlink(std::string(VL_SOURCE_DIR) + "/enginedata",
                                              folder.Get() + "/cwd/enginedata", ignored);
    FileIO::DefaultFolders::SetSource(
        std::unique_ptr<FileIO::OsFolderSource>(new ScratchFolders(folder.Get())));
    Tool::ToolCenter::Instance().DestroyViews();
    DropQueuedMessages();
    app->SetStepTrace([this](const char* step) {
        steps.push_back(step);
        // The options were just read (the start resets them first): switch the windows off.
        if (toolWindows == ToolWindows::Off && std::string(step) == "options") {
            Tool::LaunchOptions& options = Tool::ToolCenter::Instance().GetLaunchOptions();
            options.showLog = false;
            options.showConsole = false;
        }
    });
    leftovers.reset(new DeviceLeftovers());
}

ProgramRun::~ProgramRun() {
    End();
    Tool::ToolCenter::Instance().DestroyViews();
    app.reset();
    // Each start makes a new current context; the earlier ones stay until the
    // process ends, as the class defaults built under them may still point at them.
    DropQueuedMessages();
    DataCollection::ImmediateDelete = true;
    FileIO::DefaultFolders::SetSource(
        std::unique_ptr<FileIO::OsFolderSource>(new FileIO::EnvironmentFolderSource()));
}

bool ProgramRun::Start(const std::vector<std::u16string>& args) {
    std::vector<std::u16string> all{u"vistaleaf"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char16_t*> argv;
    for (const std::u16string& a : all) {
        argv.push_back(a.c_str());
    }
    started = app->InitInstance(static_cast<int>(argv.size()), argv.data());
    return started;
}

int ProgramRun::End() {
    if (ended) {
        return 0;
    }
    ended = true;
    const int code = app->ExitInstance();
    for (const std::string& line : leftovers->lines) {
        ADD_FAILURE() << line;
    }
    leftovers.reset();
    return code;
}

void ProgramRun::Tick() {
    if (Tool::CMainFrame* frame = app->GetMainFrame()) {
        frame->SendMessage(Win::Msg::Timer, Tool::CMainFrame::kRedrawTimer, 0);
    }
}

void PumpMessages() {
    for (int i = 0; i < 10 && Win::PumpPending() > 0; ++i) {
    }
}

RendererChoice::RendererChoice(bool renderPBR)
    : savedPbr(Resource::ConfigFile::Instance().GetConfig().renderPBR.value),
      savedShaders(Resource::ResourcePath::Instance().shaderFolder) {
    Resource::ConfigFile::Instance().GetConfig().renderPBR.value = renderPBR;
    Resource::ResourcePath::Instance().SelectShaderSet(renderPBR ? 1 : 0);
}

RendererChoice::~RendererChoice() {
    Resource::ConfigFile::Instance().GetConfig().renderPBR.value = savedPbr;
    Resource::ResourcePath::Instance().shaderFolder = savedShaders;
}

}  // namespace AppTest
