#include "app/VistaleafApp.h"

#include <gc.h>

#include <cstdio>
#include <vector>

#include "Component/Container.h"
#include "app/AppFlags.h"
#include "app/LaunchOptions.h"
#include "app/PythonHooks.h"
#include "app/HmdRunMode.h"
#include "app/MainFrame.h"
#include "app/SceneLoadFailure.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Debugger.h"
#include "foundation/InstanceArray.h"
#include "foundation/OsFileSystem.h"
#include "foundation/String.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/WideString.h"
#include "platform/gpu/GraphicsHost.h"
#include "platform/net/SocketNotifier.h"
#include "platform/win/IconImage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowGraphicsHost.h"
#include "platform/win/WindowSystem.h"
#include "render/Context.h"
#include "render/HMDModeFlag.h"

namespace Tovra {
namespace Tool {

namespace {
constexpr const char16_t* kDefaultName = u"Vistaleaf";
// Size of the small window icon picked from an icon file.
constexpr int kSmallIconSize = 16;

std::string ToUtf8(const char16_t* text) {
    const BasicType::String utf8 = BasicType::MakeUtf8StringFromWide(text);
    return utf8.GetText() ? utf8.GetText() : "";
}
}  // namespace

CVistaleafApp::CVistaleafApp() {}

CVistaleafApp::~CVistaleafApp() {
    mainFrame.reset();
    hmdMode.reset();
    if (graphicsHost && Gpu::GetGraphicsHost() == graphicsHost.get()) {
        Gpu::SetGraphicsHost(nullptr);
    }
}

void CVistaleafApp::Trace(const char* step) {
    if (stepTrace) {
        stepTrace(step);
    }
}

bool CVistaleafApp::InitInstance(int argc, const char16_t* const* argv) {
    // Nothing of the collector is used after its start, so the full collection
    // it would run at once (scanning every loaded library's data) is skipped.
    GC_set_dont_precollect(1);
    GC_init();
    Trace("gc");

    ToolCenter& center = ToolCenter::Instance();
    center.GetLaunchOptions() = LaunchOptions();
    HMDModeFlag = false;
    center.GetLaunchOptions().showLog = true;
    LaunchOptionParser::ParseCommandLine(argc, argv, &center.GetLaunchOptions(), &HMDModeFlag);
    Trace("options");

    // Without the engine's own data nothing can be drawn: stop after the line
    // that names the folders tried (logged when the folders were found).
    const std::string& missingData = FileIO::DefaultFolders::Instance().GetMissingEngineData();
    if (!missingData.empty()) {
        if (Win::InitializeDisplay() && !Win::IsHeadless()) {
            Win::ShowMessageBox(nullptr, missingData.c_str(), "Vistaleaf",
                                Win::Box::Ok | Win::Box::IconError);
        }
        return false;
    }

    Context::Context::Create();
    center.SetContext(Context::Context::GetCurrent());
    Trace("context");

    // With a display the windows show what the device draws; without one the
    // device renders offscreen, and its windows (the log's text) need no GL of
    // their own: a GL window would start a second instance of the driver.
    const bool shown = Win::InitializeDisplay() && !Win::IsHeadless();
    Win::SetGraphicsWindows(shown);
    if (shown) {
        graphicsHost.reset(new Win::WindowGraphicsHost());
        Gpu::SetGraphicsHost(graphicsHost.get());
    }

    if (HMDModeFlag) {
        // The headset mode lives inside start-up until its loop ends; with no
        // main window the application then ends.
        hmdMode.reset(new HmdRunMode(argc, argv));
        hmdMode->SetFrameHook([this](int frame) {
            Net::SocketNotifier::Instance().Poll();
            if (frameObserver) {
                frameObserver(frame);
            }
            return !(frameLimit > 0 && frame >= frameLimit);
        });
        hmdMode->Start();
        Trace("hmd-run");
        return true;
    }

    const LaunchOptions& options = center.GetLaunchOptions();
    mainFrame.reset(new CMainFrame());
    mainFrame->SetLaunchPlacement(options.width, options.height, options.ratio, options.fullScreen,
                                  options.name.GetText() ? options.name.GetText() : u"");
    if (!mainFrame->CreateFrame()) {
        Debugger::Log("The main window could not be created.");
        mainFrame.reset();
        return false;
    }
    // A size the display refuses (X:99999) leaves no window to draw into or capture from: the
    // window layer has said why, and the run ends here rather than running unseen.
    if (Win::InitializeDisplay() && !Win::GetNativeWindow(mainFrame->GetHandle())) {
        mainFrame.reset();
        return false;
    }
    if (options.fullScreen) {
        mainFrame->SetExStyle(mainFrame->GetExStyle() & ~Win::ExStyle::ClientEdge);
        mainFrame->SetPlacement(
            Win::ZOrder::Keep, 0, 0, 0, 0,
            Win::Place::NoMove | Win::Place::NoSize | Win::Place::NoZOrder | Win::Place::FrameChanged);
    }
    const std::string name = ToUtf8(options.name.GetText() ? options.name.GetText() : u"");
    mainFrame->SetTitle(name.c_str());
    center.SetMainWindow(mainFrame->GetHandle());
    Trace("main-frame");

    center.StartEngine(mainFrame->GetHandle());
    Trace("start-engine");
    if (!center.CreateViews(mainFrame->GetHandle())) {
        return false;
    }
    Trace("create-views");
    center.AttachWindows();
    Trace("attach-windows");
    // A scene without Python scripts runs without the interpreter.
    if (PythonEnabled) {
        PythonHooks::StartOnFirstScript();
    }

    if (ToolWorldRenderer* renderer = center.GetWorldRenderer(0)) {
        renderer->RequestUpdate();
        renderer->EnableRendering();
    }
    // With a scene to load the window is still hidden and the empty World's
    // picture is never seen: step it without drawing.
    const bool sceneFollows = argc >= 3;
    center.Update(!sceneFollows);
    Trace("first-frame");

    if (sceneFollows) {
        FileIO::DefaultFolders& folders = FileIO::DefaultFolders::Instance();
        folders.SetProjectFolder(ToUtf8(argv[1]).c_str());
        FileIO::VirtualDirectory::Rebuild(folders.GetPath(FileIO::DefaultFolders::Project));
        LoadScene(ToUtf8(argv[2]));
        center.SetCamerasDrawGrid(false);
        Trace("load-scene");
    }

    if (!(options.name == BasicType::WideString(kDefaultName))) {
        SetWindowIcon(name);
    }
    mainFrame->Show(true);
    Trace("show");
    return true;
}

void CVistaleafApp::LoadScene(const std::string& name) {
    ToolCenter& center = ToolCenter::Instance();
    const FileIO::Path scene = ToolCenter::ScenePath(name.c_str());
    // What is plainly no scene is refused before the loader reads it.
    const std::string problem = SceneFileProblem(scene);
    if (!problem.empty()) {
        Debugger::Log("The scene %s could not be loaded: %s", name.c_str(), problem.c_str());
        return;
    }
    if (center.LoadScene(name.c_str())) {
        return;
    }
    // A load that kept part of the file put a scene on screen: say what it left out.
    const Component::ContainerLoadOutcome outcome = Component::Container::GetLastLoadOutcome();
    ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
    Component::Container* root = renderer ? renderer->GetRoot() : nullptr;
    const bool keptSome = root && (root->GetComponentCount() > 0 || root->GetChildCount() > 0);
    if (keptSome && (outcome.droppedRecords > 0 || outcome.stopped)) {
        Debugger::Log("The scene %s loaded partially: %s.", name.c_str(),
                      DescribePartialLoad(outcome).c_str());
        return;
    }
    Debugger::Log("The scene %s could not be loaded: %s", name.c_str(),
                  DescribeSceneLoadFailure(scene).c_str());
}

void CVistaleafApp::SetWindowIcon(const std::string& name) {
    FileIO::Path icon;
    icon.SetAliased(BasicType::InternString("project"), ("Assets/" + name + ".ico").c_str());
    const BasicType::String full = icon.GetFullPath();
    if (!full.GetText()) {
        return;
    }
    FILE* file = FileIO::Os::OpenFile(full.GetText(), "rb");
    if (!file) {
        return;
    }
    std::fclose(file);
    Win::IconImage image;
    if (Win::LoadIconFile(full.GetText(), kSmallIconSize, &image)) {
        mainFrame->SetIcon(image);
    }
}

int CVistaleafApp::Run() {
    if (!mainFrame) {
        return exitCode;  // the headset mode ran its own loop
    }
    int frames = 0;
    Win::Message message;
    while (Win::GetMessage(&message)) {
        if (!Win::PreTranslate(message)) {
            Win::DispatchMessage(message);
        }
        if (message.message == Win::Msg::Timer && mainFrame && message.window == mainFrame->GetHandle() &&
            message.wParam == CMainFrame::kRedrawTimer) {
            ++frames;
            // Socket events go out as messages, handled on the next turns of this loop.
            Net::SocketNotifier::Instance().Poll();
            if (frameObserver) {
                frameObserver(frames);
            }
            if (frameLimit > 0 && frames >= frameLimit) {
                Win::PostQuitMessage(0);
            }
        }
    }
    exitCode = static_cast<int>(message.wParam);
    return exitCode;
}

int CVistaleafApp::ExitInstance() {
    if (hmdMode) {
        hmdMode->EndSession();
        Trace("end-hmd-session");
    }
    FileIO::VirtualDirectory::ReleaseGlobal();
    Trace("release-virtual-directory");
    ToolCenter::Instance().Shutdown();
    Trace("shutdown");
    DataCollection::ImmediateDelete = true;
    Trace("immediate-delete");
    Component::Container::FlushDeferredDeletes();
    Trace("flush-deferred-deletes");
    return exitCode;
}

}  // namespace Tool
}  // namespace Tovra
