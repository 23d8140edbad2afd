/*
 * Starts the whole program inside the test process, drives it with window messages and timer
 * ticks, and checks the recorded steps, the windows and the frames presented. A test builds a
 * ProgramRun, sets what has to be known before the start, such as a frame limit, calls Start, and
 * then reads the result through ToolCenter and the run. The run's destructor ends the program if
 * the test has not done so. ToolCenter, the class table, ImmediateDelete and HMDModeFlag are
 * shared by the process, so tests either restore them or compare counts taken beforehand. The
 * RegisterEngine tests need no run and look only at the registration tables.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"
#include "Component/ComponentGlobals.h"
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Scene/World.h"
#include "app/MainFrame.h"
#include "app/RegisterEngine.h"
#include "app/ToolCenter.h"
#include "app/ToolLogWindow.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "foundation/DefaultFolders.h"
#include "foundation/InstanceArray.h"
#include "foundation/RuntimeContext.h"
#include "foundation/String.h"
#include "foundation/VirtualDirectory.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinMsgDelegate.h"
#include "platform/win/WindowSystem.h"
#include "render/Context.h"
#include "render/HMDEyeProjection.h"
#include "render/HMDModeFlag.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "platform/gpu/SwapChain.h"
#include "app/HmdRunMode.h"

using namespace Tovra;
using Tool::ToolCenter;

namespace {

// The String stays in a local so that its text is still there while it is copied. A null text
// becomes "", because a std::string cannot be built from a null pointer.
std::string ProjectFolder() {
    const BasicType::String full =
        FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Project).GetFullPath();
    return full.GetText() ? full.GetText() : "";
}

// The result includes the named step itself: After({"a", "b", "c"}, "b") gives {"b", "c"}. A step
// that was never recorded gives an empty list, so the caller's comparison fails instead of reading
// past the end.
std::vector<std::string> After(const std::vector<std::string>& steps, const std::string& first) {
    auto at = std::find(steps.begin(), steps.end(), first);
    return std::vector<std::string>(at, steps.end());
}

}  // namespace

TEST(ApplicationTest, StartsInOrderAndExitsInTheFixedOrder) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    // The whole list is compared, so an added, missing or moved step fails here. Without arguments
    // there is no "load-scene" among them.
    EXPECT_EQ(run.Steps(),
              (std::vector<std::string>{"gc", "options", "context", "main-frame", "start-engine",
                                        "create-views", "attach-windows", "first-frame", "show"}));
    EXPECT_TRUE(ToolCenter::Instance().IsEngineStarted());
    EXPECT_FALSE(Scene::EditorMode);

    // A container removed while a script runs waits for the end of the frame;
    // the exit deletes it once deletions happen at once again.
    Component::Container* root = ToolCenter::Instance().GetWorldRenderer(0)->GetRoot();
    // Taken before the child is made, so the last check fails if the run ends with more containers
    // alive than it had here.
    const int live = Component::LiveContainerCount;
    root->CreateChild(BasicType::InternString("Container"));
    DataCollection::ImmediateDelete = false;
    root->RemoveChildAt(0);
    EXPECT_EQ(Component::RemovedContainers().GetCount(), 1);

    // Ended by hand so that the checks below see what the exit itself did. The run's destructor
    // also sets ImmediateDelete to true, which would hide an exit that forgot to. Its own call of
    // End then returns at once.
    run.End();
    EXPECT_EQ(After(run.Steps(), "release-virtual-directory"),
              (std::vector<std::string>{"release-virtual-directory", "shutdown", "immediate-delete",
                                        "flush-deferred-deletes"}));
    EXPECT_FALSE(ToolCenter::Instance().IsEngineStarted());
    EXPECT_TRUE(DataCollection::ImmediateDelete);
    EXPECT_EQ(Component::RemovedContainers().GetCount(), 0);
    EXPECT_EQ(FileIO::VirtualDirectory::GetRoot(), nullptr);
    EXPECT_LE(Component::LiveContainerCount, live);
}

TEST(ApplicationTest, WithoutASceneArgumentTheProjectKeepsItsDefault) {
    // No arguments, and the project folder alone: both need argv[1] and argv[2].
    for (size_t argc : {0u, 1u}) {
        // A new run for each pass gives each start its own scratch folders and an empty step list.
        AppTest::ProgramRun run;
        std::vector<std::u16string> args;
        // Start puts "vistaleaf" in front, so this pass has an argv[1] but no argv[2], and the
        // other has neither.
        if (argc == 1) {
            args.push_back(u"/somewhere/else");
        }
        ASSERT_TRUE(run.Start(args));
        EXPECT_EQ(std::count(run.Steps().begin(), run.Steps().end(), "load-scene"), 0);
        // The default project lies below the run's scratch documents folder, and "/somewhere/else"
        // must not replace it even though it was passed.
        EXPECT_EQ(ProjectFolder(), run.DocumentFolder() + "/quillmere/default") << argc;
        // The empty World was stepped and may be drawn.
        EXPECT_TRUE(ToolCenter::Instance().GetWorldRenderer(0)->IsRenderable());
    }
}

TEST(ApplicationTest, ProjectAndSceneArgumentsSetTheProjectAndLoad) {
    AppTest::ProgramRun run;
    const std::string project = run.Folder() / "project";
    const BasicType::WideString wideProject(project.c_str());
    // The start succeeds although the scene file does not exist. The options follow the two paths:
    // NAME sets the title, while the frame is expected to be 800 wide despite X:640.
    ASSERT_TRUE(run.Start({wideProject.GetText(), u"Scenes/missing.fsf", u"X:640", u"NAME:Demo"}));
    EXPECT_EQ(std::count(run.Steps().begin(), run.Steps().end(), "load-scene"), 1);
    EXPECT_EQ(ProjectFolder(), project);
    EXPECT_STREQ(run.App().GetMainFrame()->GetTitle(), "Demo");
    EXPECT_EQ(run.App().GetMainFrame()->GetWindowRect().Width(), 800);
    // A missing scene is reported, not pretended.
    EXPECT_FALSE(ToolCenter::Instance().LoadScene("Scenes/missing.fsf"));
}

TEST(ApplicationTest, StartUpDrawsTheEmptyWorldOnlyWhenNoSceneFollows) {
    // Presented frames of the render window after start-up and after one tick: with a scene
    // argument nothing is drawn at start (neither the empty World nor the hidden scene), and
    // the first tick draws the loaded scene.
    struct Case {
        bool withScene;
        uint64_t presentsAtStart;
    };
    // Without a scene the count goes from 1 after the start to 2 after the tick; with one it goes
    // from 0 to 1. The tick adds exactly one frame in both cases.
    for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
        AppTest::ProgramRun run;
        std::vector<std::u16string> args;
        const std::string project = run.Folder() / "project";
        const BasicType::WideString wideProject(project.c_str());
        if (c.withScene) {
            args = {wideProject.GetText(), u"Scenes/missing.fsf"};
        }
        ASSERT_TRUE(run.Start(args));
        // The present count is reached through the DX device's state, so another kind of device
        // fails the next check instead of being misread.
        auto* device = dynamic_cast<Renderer::RenderDeviceDX*>(ToolCenter::Instance().GetRenderDevice());
        ASSERT_NE(device, nullptr);
        auto* view = static_cast<Tool::ToolRenderWindow*>(ToolCenter::Instance().GetToolWindow(0));
        // The cast selects RenderWindow's GetHandle, whose handle is the key under which the
        // device keeps this window's swap chain.
        Renderer::DXUTSwapChain* record =
            device->GetState()->GetSwapChains().Find(static_cast<Renderer::RenderWindow*>(view)->GetHandle());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->swapChain->PresentCount(), c.presentsAtStart) << c.withScene;
        run.Tick();
        EXPECT_EQ(record->swapChain->PresentCount(), c.presentsAtStart + 1) << c.withScene;
    }
}

TEST(ApplicationTest, HmdOptionRunsTheHeadsetModeWithoutAMainFrame) {
    {
        AppTest::ProgramRun run;
        // Has to come before Start: the headset loop runs inside it, and its one frame has already
        // been counted when Start returns.
        run.App().SetFrameLimit(1);
        ASSERT_TRUE(run.Start({u"p", u"s", u"HMD:1"}));
        EXPECT_TRUE(HMDModeFlag);
        EXPECT_EQ(run.App().GetMainFrame(), nullptr);
        ASSERT_NE(run.App().GetHmdMode(), nullptr);
        EXPECT_EQ(run.App().GetHmdMode()->GetFramesShown(), 1);
        // The headset run takes the place of every later desktop step: no main frame, engine start
        // or views follow the context.
        EXPECT_EQ(After(run.Steps(), "context"), (std::vector<std::string>{"context", "hmd-run"}));
        EXPECT_EQ(run.End(), 0);
        EXPECT_EQ(After(run.Steps(), "end-hmd-session").size(), 5u);
    }
    // Both outlive the run, so they are put back once it is gone; otherwise later tests would
    // start with the headset mode still set.
    Renderer::HMDEyeProjection::Reset();
    HMDModeFlag = false;
}

TEST(ApplicationTest, TheRenderWindowFillsTheMainWindowAndTakesItsKeys) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    ToolCenter& center = ToolCenter::Instance();
    ASSERT_EQ(center.GetToolWindowCount(), 1);
    auto* view = static_cast<Tool::ToolRenderWindow*>(center.GetToolWindow(0));
    Tool::CMainFrame* frame = run.App().GetMainFrame();
    EXPECT_EQ(view->GetWindowRect().Width(), frame->GetClientRect().Width());
    EXPECT_EQ(view->GetWindowRect().Height(), frame->GetClientRect().Height());

    // Keys the main frame receives reach the render window's hooks.
    frame->SendMessage(Win::Msg::KeyDown, 16, 1);
    // 16 and 17 are the Shift and Ctrl key codes. Both are down together before the checks, so
    // neither press may clear the other.
    frame->SendMessage(Win::Msg::KeyDown, 17, 1);
    EXPECT_TRUE(view->IsShiftHeld());
    EXPECT_TRUE(view->IsCtrlHeld());
    frame->SendMessage(Win::Msg::KeyUp, 16, 1);
    frame->SendMessage(Win::Msg::KeyUp, 17, 1);
    EXPECT_FALSE(view->IsShiftHeld());
    EXPECT_FALSE(view->IsCtrlHeld());
}

TEST(ApplicationTest, OnlyTheFrameTimerAsksForAWorldStep) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    Tool::ToolWorldRenderer* renderer = ToolCenter::Instance().GetWorldRenderer(0);
    Tool::CMainFrame* frame = run.App().GetMainFrame();
    // Drops any request left from the start, so that a request seen after the foreign timer could
    // only come from that timer.
    renderer->ClearUpdateRequest();
    // A timer of another id changes nothing; id 100 requests and renders.
    frame->SendMessage(Win::Msg::Timer, 7, 0);
    EXPECT_FALSE(renderer->IsUpdateRequested());
    run.Tick();
    EXPECT_FALSE(renderer->IsUpdateRequested());  // cleared by the pass it ran
    EXPECT_TRUE(renderer->IsRenderable());
}

// Without a display the device draws offscreen, and the windows (the log's text) are made without
// GL: a GL window would start a second instance of the driver beside the device's own.
TEST(ApplicationTest, AHeadlessStartMakesItsWindowsWithoutGl) {
    // The default, Off, clears showLog right after the options are read, and there would be no log
    // window to look at.
    AppTest::ProgramRun run(AppTest::ToolWindows::AsOptionsSay);
    ASSERT_TRUE(run.Start({}));
    // The expectations below hold only without a display, so the test stops here if one is in use.
    ASSERT_TRUE(Win::IsHeadless());
    Tool::ToolLogWindow* log = Tool::ToolCenter::Instance().GetLogWindow();
    ASSERT_NE(nullptr, log);
    auto* native = static_cast<SDL_Window*>(Win::GetNativeWindow(log->GetHandle()));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(0u, SDL_GetWindowFlags(native) & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(Win::GetGraphicsWindows());
    run.End();
}

TEST(ApplicationTest, FailedRenderWindowCreationStopsTheViews) {
    AppTest::ProgramRun run;
    // This run is never started, so the context is made by hand before the views are.
    Context::Context::Create();
    ToolCenter& center = ToolCenter::Instance();
    EXPECT_FALSE(center.CreateViews(nullptr));  // no parent: the child window cannot be made
    EXPECT_EQ(center.GetToolWindowCount(), 0);
    // The world renderer is made even though its window fails, and it stays behind with an empty
    // window list.
    ASSERT_EQ(center.GetWorldRendererCount(), 1);
    EXPECT_TRUE(center.GetWorldRenderer(0)->GetWindows().empty());
    // Both calls must cope with having no render window; returning from them is the whole check.
    center.FitRenderWindow();
    center.Update();
}

TEST(RegisterEngineTest, SecondCallOnlyInstallsTheCrashFilterAgain) {
    // An earlier test may already have registered the engine. Counting after this call makes the
    // result independent of the test order.
    Tool::RegisterEngine();
    const int installs = Tool::GetCrashFilterInstallCount();
    const int classes = RuntimeClass::RuntimeContext::Instance()->GetTable()->GetCount();
    Tool::RegisterEngine();
    EXPECT_EQ(Tool::GetCrashFilterInstallCount(), installs + 1);
    EXPECT_EQ(RuntimeClass::RuntimeContext::Instance()->GetTable()->GetCount(), classes);
    EXPECT_NE(RuntimeClass::RuntimeContext::Instance()->GetTable()->Find("Container"), nullptr);
}

namespace {

// Python ends its table of built-in modules with an entry whose name is null, so the length has to
// be counted.
int InittabCount() {
    int count = 0;
    for (const _inittab* entry = PyImport_Inittab; entry->name != nullptr; ++entry) {
        ++count;
    }
    return count;
}

// Names come in table order, gathered from every record with that group name. An unknown group
// gives an empty list.
std::vector<std::string> CreatorNames(const char* group) {
    std::vector<std::string> names;
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    for (int i = 0; i < groups->GetCount(); ++i) {
        Component::ContainerSetGroupRecord* record = (*groups)[i];
        if (std::string(record->groupName.GetText()) != group) {
            continue;
        }
        for (int j = 0; j < record->creators->GetCount(); ++j) {
            names.push_back((*record->creators)[j]->displayName.GetText());
        }
    }
    return names;
}

}  // namespace

TEST(RegisterEngineTest, ClassesGetTheirGroupsAndASecondCallChangesNothing) {
    Tool::RegisterEngine();
    RuntimeClass::RuntimeConstrunctorTable* table = RuntimeClass::RuntimeContext::Instance()->GetTable();
    const std::pair<const char*, const char*> groups[] = {
        {"Camera", "etc"},
        {"World", "Reserved"},
        {"TransformGroup", "Reserved"},
        {"Light", "etc"},
        {"Cube", "Object"},
        {"Sphere", "Object"},
        {"ScriptComponent", "Script"},
        {"Container", "etc"},
        {"Fbx", "Fbx"},
        {"FbxNodeBase", "Fbx"},
        {"FbxNodeBone", "Fbx"},
        {"FbxNodeMesh", "Fbx"},
        {"FbxNodeRoot", "Fbx"},
    };
    for (const auto& [name, group] : groups) {
        RuntimeClass::RuntimeContructorRecord* record = table->Find(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_STREQ(record->category.GetText(), group) << name;
    }
    // The creator group is separate from the category checked above: Camera has category "etc" but
    // is offered under "NoGroup", and Cube has "Object" but is offered under "3D Object". The
    // order of the names counts too.
    EXPECT_EQ(CreatorNames("NoGroup"), (std::vector<std::string>{"Camera", "Container", "Fbx"}));
    EXPECT_EQ(CreatorNames("Light"),
              (std::vector<std::string>{"DirectionalLight", "PointLight", "SpotLight"}));
    EXPECT_EQ(CreatorNames("3D Object"), (std::vector<std::string>{"Cube", "Cylinder", "Sphere"}));

    Component::ComponentBase* script =
        RuntimeClass::RuntimeContext::Instance()->CreateObject(BasicType::InternString("ScriptComponent"));
    ASSERT_NE(script, nullptr);
    for (const char* kind : {"ScriptComponent", "ContainerComponent", "ComponentBase"}) {
        EXPECT_TRUE(script->IsKindOf(BasicType::InternString(kind))) << kind;
    }
    EXPECT_FALSE(script->IsKindOf(BasicType::InternString("ComponentArchivable")));
    // CreateObject leaves the object to its caller, which is why it is deleted here and held in a
    // unique_ptr below.
    delete script;
    // Effects come from scene files and scripts: a factory each, no creator.
    for (const char* effect : {"ColorFilter", "Blur", "AntiAliasing", "Bloom", "DepthOfField"}) {
        RuntimeClass::RuntimeContructorRecord* record = table->Find(effect);
        ASSERT_NE(record, nullptr) << effect;
        EXPECT_STREQ(record->category.GetText(), "PostEffect") << effect;
        std::unique_ptr<Component::ComponentBase> made(
            RuntimeClass::RuntimeContext::Instance()->CreateObject(BasicType::InternString(effect)));
        ASSERT_NE(made, nullptr) << effect;
        EXPECT_TRUE(made->IsKindOf(BasicType::InternString("PostEffect"))) << effect;
        EXPECT_EQ(made->GetClassName(), BasicType::InternString(effect));
    }
    EXPECT_TRUE(CreatorNames("PostEffect").empty());

    // Three "NoGroup" and three "Light" creators make 6, and it must still be 6 after the second
    // call. A repeated registration would raise one of these counts.
    const int classes = table->GetCount();
    const int modules = InittabCount();
    const size_t creators = CreatorNames("NoGroup").size() + CreatorNames("Light").size();
    Tool::RegisterEngine();
    EXPECT_EQ(table->GetCount(), classes);
    EXPECT_EQ(InittabCount(), modules);
    EXPECT_EQ(CreatorNames("NoGroup").size() + CreatorNames("Light").size(), creators);
}

TEST(ApplicationTest, FrameLoopHandsHiddenWindowMessagesToTheDelegateObservers) {
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    Utility::WinMsgDelegate delegate;
    struct Observer {
        std::vector<uint32_t> seen;
        // Observers are registered as a plain function with a context pointer, so this is static
        // and gets its object back from the context.
        static bool Call(void* context, Win::Message* message) {
            static_cast<Observer*>(context)->seen.push_back(message->message);
            return true;
        }
    } observer;
    delegate.GetObservers().Add(&observer, &Observer::Call);
    const uint32_t socketNotice = Win::Msg::User + 5;
    // Posting only queues the message. It reaches the observer when Run pumps the queue, so the
    // observer has to be added before that.
    ASSERT_TRUE(Win::PostMessage(delegate.GetHandle(), socketNotice, 1, 2));
    // Two frames of the desktop loop, then it ends.
    run.App().SetFrameLimit(2);
    int frames = 0;
    run.App().SetFrameObserver([&frames](int) { ++frames; });
    run.App().Run();
    EXPECT_EQ(frames, 2);
    // Counts this message alone, since others may reach the window too. One post must be seen
    // once, not again in the second frame.
    EXPECT_EQ(std::count(observer.seen.begin(), observer.seen.end(), socketNotice), 1);
}
