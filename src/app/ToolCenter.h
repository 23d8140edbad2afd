#pragma once
// The process-wide owner of the program's run-time side: the launch options,
// the world renderers, the render window and the log and console windows. It
// starts the engine, builds the views and drives every frame.
#include <memory>
#include <vector>

#include "app/HeadCamera.h"
#include "app/LaunchOptions.h"
#include "foundation/Path.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"
#include "platform/win/WinTypes.h"

namespace Tovra {
namespace Context {
class Context;
}
namespace Renderer {
class RenderDevice;
}
namespace Scene {
class TransformGroup;
}
namespace Tool {

class ToolWindowBase;
class ToolRenderWindow;
class ToolLogWindow;
class ToolConsoleWindow;
class ToolWorldRenderer;

// An empty placeholder the centre keeps for its whole life.
class TestScene {
public:
    virtual ~TestScene() {}
};

class ToolCenter {
public:
    static ToolCenter& Instance();
    ~ToolCenter();
    ToolCenter(const ToolCenter&) = delete;
    ToolCenter& operator=(const ToolCenter&) = delete;

    // Points the project alias at its default folder, opens every log
    // category, registers the engine, creates the render device and, when it
    // is ready, loads the shared resources. The parent is not used.
    void StartEngine(Win::WindowHandle parent);
    // Builds the world renderer and its render window as a child of parent;
    // false (and nothing half-made kept) when the window cannot be made.
    bool CreateViews(Win::WindowHandle parent);
    // Hands every render window to the render device (its swap chain).
    void AttachWindows();
    // One frame: context objects, the posted messages and the world step when
    // requested, every window rendered, removed containers deleted. Without draw the
    // windows are not rendered (steps before the window is shown: nobody sees
    // those pictures, and drawing keeps no state the next frame needs).
    void Update(bool draw = true);
    // Loads a scene file (relative to the project, or absolute) into the first
    // world renderer's root; answers whether the file was loaded.
    bool LoadScene(const char* path);
    // The file a scene name on the command line stands for: relative to the
    // project folder unless it starts with "/".
    static FileIO::Path ScenePath(const char* name);
    // Releases the window objects, clears the scene, releases the device
    // objects and shuts the device down.
    void Shutdown();

    void SetCamerasDrawGrid(bool draw);
    bool HasRenderCameras();
    Renderer::RenderDevice* GetRenderDevice() const;
    void MarkAllRenderable();
    // Headset mode: the camera of the first World that the head moves
    // (HeadCamera), or the window's own camera while the World has none;
    // chosen before a headset frame's step and again after it (Update), so
    // that both eyes share it; answers its group, or null.
    Scene::TransformGroup* ChooseHeadCamera();
    // The chosen camera follows the eye (position (x, y, -z) and the
    // orientation turned into the engine's space) through its group's extra
    // matrix; a camera chosen later in the frame takes this pose over.
    void PlaceEyeCamera(const Math3D::Vector3& position, const Math3D::Quaternion& orientation);
    // Fits the first render window to the main window's client area.
    void FitRenderWindow();
    void SetActiveRenderWindow(ToolRenderWindow* window) { activeRenderWindow = window; }
    ToolRenderWindow* GetActiveRenderWindow() const { return activeRenderWindow; }

    LaunchOptions& GetLaunchOptions() { return launchOptions; }
    void SetContext(Context::Context* current) { context = current; }
    // The index of the context the application stored (a process that starts it again makes one a run):
    // its objects are the ones each frame updates and the end releases; -1 before it exists.
    int GetContextIndex() const;
    void SetMainWindow(Win::WindowHandle window) { mainWindow = window; }
    Win::WindowHandle GetMainWindow() const { return mainWindow; }

    ToolWorldRenderer* GetWorldRenderer(int index) const;
    int GetWorldRendererCount() const { return static_cast<int>(worldRenderers.size()); }
    ToolWindowBase* GetToolWindow(int index) const;
    // The log and console windows, when they were made.
    ToolLogWindow* GetLogWindow() const;
    ToolConsoleWindow* GetConsoleWindow() const;
    int GetToolWindowCount() const { return static_cast<int>(toolWindows.size()); }
    bool IsEngineStarted() const { return engineStarted; }

    // Drops the views and world renderers (the process exit does this too);
    // tests call it to start again from nothing.
    void DestroyViews();

private:
    ToolCenter();

    void StepWorld(ToolWorldRenderer* renderer);
    // Makes the log and console windows as the launch options ask.
    void CreateToolWindows(Win::WindowHandle parent);

    Context::Context* context = nullptr;                       // stored by the application once it exists
    std::vector<std::unique_ptr<ToolWindowBase>> toolWindows;  // render window first
    std::vector<std::unique_ptr<ToolWorldRenderer>> worldRenderers;
    LaunchOptions launchOptions;
    bool engineStarted = false;
    std::unique_ptr<TestScene> testScene;
    ToolRenderWindow* activeRenderWindow = nullptr;
    bool hasRenderCameras = true;
    Win::WindowHandle mainWindow = nullptr;
    HeadCamera headCamera;
};

}  // namespace Tool
}  // namespace Tovra
