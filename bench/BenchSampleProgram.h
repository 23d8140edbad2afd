#pragma once
// The program started in the benchmark's own process on a project made by the engine's tools, as
// the frame benchmarks drive it: its frames drawn one at a time and read back, and RenderPBR
// switched as the configuration's setting does at run time.
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Resource/ConfigFile.h"
#include "app/FrameCapture.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "app/ToolWorldRenderer.h"
#include "app/VistaleafApp.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Bench {

// A tool built beside the benchmarks (build/plain/tools).
inline std::string ToolPath(const char* name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/../tools/" + name;
}

inline bool RunTool(const std::string& command) {
    return std::system((command + " >/dev/null").c_str()) == 0;
}

// The process's processor time, the rasteriser's threads included.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// RenderPBR as the configuration's setting changed at run time: the shader set is reloaded.
inline void SetRenderPbr(bool on) {
    Component::TypeBool& pbr = Resource::ConfigFile::Instance().GetConfig().renderPBR;
    if (pbr.value == on)
        return;
    pbr.value = on;
    pbr.changed.Invoke(&pbr);
}

// Starts the program headless on project's Scenes/demo.fsf with a configuration in docs that sets
// RenderPBR as asked; false when it does not start.
inline bool StartSample(Tool::CVistaleafApp& app, const std::string& project, const std::string& docs,
                        bool renderPbr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    Resource::ConfigFile config;
    config.GetConfig().renderPBR.value = renderPbr;
    config.SaveToPath(FileIO::Path((docs + "/quillmere/Engine.Config").c_str()));
    static std::u16string projectArg;
    projectArg.assign(project.begin(), project.end());
    const char16_t* const args[] = {u"vistaleaf", projectArg.c_str(), u"Scenes/demo.fsf"};
    if (!app.InitInstance(3, args))
        return false;
    // The documents folder may have been fixed before this program's environment was set.
    SetRenderPbr(renderPbr);
    return true;
}

// One frame of the main window, read back so that the rasteriser's work lands in it; false when
// it cannot be read.
inline bool DrawFrame(Tool::ToolCenter& center, Tool::CapturedFrame& frame) {
    Tool::ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
    renderer->RequestUpdate();
    renderer->EnableRendering();
    center.Update();
    auto* view = dynamic_cast<Tool::ToolRenderWindow*>(center.GetToolWindow(0));
    return view && Tool::CaptureWindow(view, &frame) && frame.width >= 2;
}

inline void EndProgram(Tool::CVistaleafApp& app) {
    app.ExitInstance();
    Tool::ToolCenter::Instance().DestroyViews();
}

}  // namespace Bench
}  // namespace Tovra
