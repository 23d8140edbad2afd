#include "app/ToolCenter.h"

#include "Component/Container.h"
#include "Component/ComponentGlobals.h"
#include "Component/MessageDelivery.h"
#include "app/AppFlags.h"
#include "app/GuiHooks.h"
#include "app/PythonHooks.h"
#include "app/RegisterEngine.h"
#include "script/ScriptModule.h"
#include "app/ToolCamera.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "app/WorldAccess.h"
#include "foundation/DefaultFolders.h"
#include "foundation/Debugger.h"
#include "Scene/World.h"
#include "render/Context.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDevice.h"
#include "Scene/TransformGroup.h"

namespace Tovra {
namespace Tool {

namespace {
// Size the render window takes before it is fitted to the main window.
constexpr int kInitialViewWidth = 720;
constexpr int kInitialViewHeight = 480;
}  // namespace

ToolCenter& ToolCenter::Instance() {
    static ToolCenter instance;
    return instance;
}

ToolCenter::ToolCenter() : testScene(new TestScene()) {
    Scene::EditorMode = false;
    launchOptions.showLog = true;
    launchOptions.showConsole = true;
    launchOptions.fullScreen = false;
}

ToolCenter::~ToolCenter() {
    DestroyViews();
}

void ToolCenter::DestroyViews() {
    activeRenderWindow = nullptr;
    headCamera.Forget();
    worldRenderers.clear();
    toolWindows.clear();
}

ToolWorldRenderer* ToolCenter::GetWorldRenderer(int index) const {
    if (index < 0 || index >= static_cast<int>(worldRenderers.size())) {
        return nullptr;
    }
    return worldRenderers[index].get();
}

ToolWindowBase* ToolCenter::GetToolWindow(int index) const {
    if (index < 0 || index >= static_cast<int>(toolWindows.size())) {
        return nullptr;
    }
    return toolWindows[index].get();
}

int ToolCenter::GetContextIndex() const {
    return Context::Context::IndexOf(context);
}

Renderer::RenderDevice* ToolCenter::GetRenderDevice() const {
    return context ? Context::Context::GetRenderDevice() : nullptr;
}

void ToolCenter::StartEngine(Win::WindowHandle) {
    FileIO::DefaultFolders::Instance()
        .GetPath(FileIO::DefaultFolders::Project)
        .SetAliased(BasicType::InternString("document"), "quillmere/default");
    Debugger::LogMask = 0xFFFFFFFFu;
    Script::InstallComponentModuleHook();
    RegisterEngine();
    GuiHooks::ModuleInit();
    if (Renderer::RenderDevice* device = Context::Context::GetRenderDevice()) {
        device->CreateDevice();
        if (device->created) {
            Context::Context::LoadSharedResources();
        }
    }
    engineStarted = true;
}

bool ToolCenter::CreateViews(Win::WindowHandle parent) {
    worldRenderers.emplace_back(new ToolWorldRenderer());
    ToolWorldRenderer* renderer = worldRenderers.back().get();

    std::unique_ptr<ToolRenderWindow> window(new ToolRenderWindow());
    // In headset mode the render window takes over the mirror window instead of making its own.
    const bool made = HMDModeFlag ? window->AttachToWindow(parent) : window->CreateAsChild(parent);
    if (!made) {
        // The half-made window is dropped here; nothing goes on with it.
        Debugger::Log("The render window could not be created.");
        return false;
    }
    window->SetHandle(HMDModeFlag ? parent : window->Win::Window::GetHandle());
    renderer->AddRenderWindow(window.get());
    window->SetWorld(renderer->GetRoot());
    ToolRenderWindow* view = window.get();
    toolWindows.emplace_back(std::move(window));

    view->Move(0, 0, kInitialViewWidth, kInitialViewHeight);
    // The headset's eyes fall back to this camera too, turned by the head.
    view->GetToolCamera()->Aim();
    GuiHooks::SetWorld(renderer->GetWorld());
    GuiHooks::SetMainView(view->GetToolCamera()->GetCamera());
    // The log window and, with Python, the console, below the main window.
    CreateToolWindows(parent);
    FitRenderWindow();
    return true;
}

void ToolCenter::AttachWindows() {
    for (auto& renderer : worldRenderers) {
        Renderer::RenderDevice* device =
            renderer->GetContext() ? Context::Context::GetRenderDevice() : nullptr;
        if (!device) {
            continue;
        }
        for (ToolRenderWindow* window : renderer->GetWindows()) {
            if (HMDModeFlag) {
                // The headset device sizes the screen from its mirror swap chain.
                device->AddWindow(window);
                continue;
            }
            // The swap chain takes the window's client size, as the platform's would.
            const Win::Rect client = window->GetClientRect();
            device->AddWindowSized(window, client.Width(), client.Height());
            window->FitToolCameraToScreen();
        }
    }
}

void ToolCenter::Update(bool draw) {
    for (size_t i = 0; i < worldRenderers.size(); ++i) {
        ToolWorldRenderer* renderer = worldRenderers[i].get();
        // Posted messages come with the frame's step, once a frame: an update that only draws
        // (the headset's second eye, a resize) delivers none, so what a handler moves never stands
        // in another place in one of a frame's pictures.
        if (renderer->IsUpdateRequested()) {
            Component::MessageDelivery::Instance().Deliver();
        }
        Context::Context::UpdateObjects(GetContextIndex());
        Component::Container* root = renderer->GetRoot();
        if (renderer->IsUpdateRequested() && Component::LoadBatchDepth == 0) {
            Component::Container::RestDetached();
            GuiHooks::AdvanceFrame();
            WorldAccess::Step(renderer->GetWorld());
            // A GUI started in this update (a loaded scene's) is drawn in this frame already.
            GuiHooks::UpdateLateJoiners();
            GuiHooks::AdvanceMouseButtonStates();
            if (root->ProcessPendingLoad()) {
                // The load replaced the root's World: the GUI must not keep the old one.
                GuiHooks::SetWorld(renderer->GetWorld());
            }
            renderer->EnableRendering();
            // What the step detached and left out rests before the frame's cameras are chosen.
            Component::Container::RestDetached();
            // In the headset a camera this step switched to (a cut, a loaded scene) draws both eyes
            // of this frame already, with the frame's head pose.
            if (HMDModeFlag && i == 0) {
                ChooseHeadCamera();
            }
        }
        if (draw) {
            // What was detached outside the step (a draw without one) draws no more either.
            Component::Container::RestDetached();
            for (ToolRenderWindow* window : renderer->GetWindows()) {
                window->RenderFrame(root, renderer->IsRenderable());
            }
        }
        Component::Container::FlushDeferredDeletes();
        renderer->ClearUpdateRequest();
    }
}

bool ToolCenter::LoadScene(const char* path) {
    ToolWorldRenderer* renderer = GetWorldRenderer(0);
    if (!renderer) {
        return false;
    }
    const bool loaded = renderer->GetRoot()->LoadFromPath(ScenePath(path));
    // The load replaced the root's World: the GUI must not keep the old one.
    GuiHooks::SetWorld(renderer->GetWorld());
    const bool cameras = HasRenderCameras();
    for (ToolRenderWindow* window : renderer->GetWindows()) {
        window->SetUseWorldCameras(cameras);
    }
    WorldAccess::ResetClock(renderer->GetWorld());
    return loaded;
}

FileIO::Path ToolCenter::ScenePath(const char* name) {
    FileIO::Path path;
    if (name && name[0] == '/') {
        path.SetAbsolute(name);
    } else {
        path.SetAliased(BasicType::InternString("project"), name ? name : "");
    }
    return path;
}

void ToolCenter::Shutdown() {
    Renderer::RenderDevice* device = GetRenderDevice();
    for (auto& renderer : worldRenderers) {
        for (ToolRenderWindow* window : renderer->GetWindows()) {
            window->ReleaseWindowObjects();
        }
        WorldAccess::ClearScene(renderer->GetWorld());
        WorldAccess::RemoveRootScripts(renderer->GetRoot());
    }
    // What the ending scripts deleted last ends while the scripts and the device it may hold still
    // stand.
    Component::Container::FlushDeferredDeletes();
    Context::Context::ReleaseDeviceObjects(GetContextIndex());
    if (device) {
        device->Shutdown();
    }
    engineStarted = false;
    if (PythonEnabled) {
        PythonHooks::Finalize();
    }
}

void ToolCenter::SetCamerasDrawGrid(bool draw) {
    if (ToolWorldRenderer* renderer = GetWorldRenderer(0)) {
        WorldAccess::SetCamerasDrawGrid(renderer->GetWorld(), draw);
    }
}

bool ToolCenter::HasRenderCameras() {
    ToolWorldRenderer* renderer = GetWorldRenderer(0);
    hasRenderCameras = renderer && WorldAccess::HasRenderCameras(renderer->GetWorld());
    return hasRenderCameras;
}

void ToolCenter::MarkAllRenderable() {
    for (auto& renderer : worldRenderers) {
        renderer->EnableRendering();
    }
}

Scene::TransformGroup* ToolCenter::ChooseHeadCamera() {
    ToolWorldRenderer* renderer = GetWorldRenderer(0);
    if (!renderer) {
        return headCamera.Choose(nullptr, nullptr);
    }
    // The eyes fall back to the window's own camera as the window does (RenderFrame).
    Scene::TransformGroup* windowCamera = nullptr;
    if (!renderer->GetWindows().empty() && !HasRenderCameras()) {
        windowCamera = renderer->GetWindows()[0]->GetToolCamera()->GetGroup();
    }
    return headCamera.Choose(renderer->GetWorld(), windowCamera);
}

void ToolCenter::PlaceEyeCamera(const Math3D::Vector3& position, const Math3D::Quaternion& orientation) {
    const Math3D::Vector3 angles = orientation.ToEuler();
    Math3D::Matrix rotation;
    rotation.RotationYawPitchRoll(-angles.y, -angles.x, angles.z);
    Math3D::Matrix translation;
    translation.Translation(position.x, position.y, -position.z);
    Math3D::Matrix pose;
    rotation.Multiply(pose, translation);
    headCamera.Place(pose);
}

void ToolCenter::FitRenderWindow() {
    ToolWorldRenderer* renderer = GetWorldRenderer(0);
    if (!renderer || renderer->GetWindows().empty()) {
        return;
    }
    Win::Window* main = Win::Window::FromHandle(mainWindow);
    if (!main) {
        return;
    }
    const Win::Rect client = main->GetClientRect();
    renderer->GetWindows()[0]->Move(0, 0, client.Width(), client.Height());
}

}  // namespace Tool
}  // namespace Tovra
