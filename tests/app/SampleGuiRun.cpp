/*
 * Runs the whole program on the sample project and drives it through its window messages. Start
 * brings the program up and keeps the first tool window and its World, which the later calls use,
 * so Click and MoveMouse need a Start that succeeded. Each input call injects an event, pumps
 * messages so the window handles it, then ticks frames to show the result. CopySample is optional
 * and comes first, its answer being the folder to hand to Start.
 */
#include "SampleGuiRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/MainFrame.h"
#include "app/ToolCenter.h"
#include "app/ToolRenderWindow.h"
#include "foundation/WideString.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/InputInjection.h"
#include "platform/win/MessageLoop.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"

using namespace Tovra;

namespace AppTest {

bool InsertAfter(std::string* text, const std::string& anchor, const std::string& lines) {
    const size_t at = text->find(anchor);
    if (at == std::string::npos) {
        return false;
    }
    // The lines start right behind the anchor's last character, so an anchor meant to end a line
    // has to include its newline.
    text->insert(at + anchor.size(), lines);
    return true;
}

std::string SampleGuiRun::CopySample(const std::function<bool(std::string* spin)>& edit) {
    const std::string project = run.Folder() / "project";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    const std::string script = project + "/Scripts/Spin.py";
    std::stringstream text;
    text << std::ifstream(script).rdbuf();
    // The script is read whole before the same path is opened again below, because that opening
    // truncates it.
    std::string source = text.str();
    if (!edit(&source)) {
        // The copied folder stays on disk with its script unedited; only the empty answer tells
        // the caller.
        return std::string();
    }
    std::ofstream(script, std::ios::binary | std::ios::trunc) << source;
    return project;
}

bool SampleGuiRun::Start(const std::string& projectFolder, const std::vector<std::u16string>& options) {
    const BasicType::WideString project(projectFolder.c_str());
    std::vector<std::u16string> arguments = {project.GetText(), u"Scenes/demo.fsf"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (!run.Start(arguments)) {
        return false;
    }
    // The cast is unchecked: tool window 0 has to be the render window.
    view = static_cast<Tool::ToolRenderWindow*>(Tool::ToolCenter::Instance().GetToolWindow(0));
    world = view ? view->GetWorld() : nullptr;
    if (!world) {
        return false;
    }
    view->SetFocus();
    PumpMessages();
    Ticks(3);
    return true;
}

void SampleGuiRun::Ticks(int count) {
    for (int i = 0; i < count; ++i) {
        run.Tick();
    }
}

bool SampleGuiRun::Click(int x, int y) {
    const Win::WindowHandle h = view->Win::Window::GetHandle();
    if (!Win::InjectMouseButton(h, Win::MouseButton::Left, true, x, y, 1)) {
        return false;
    }
    PumpMessages();
    // This frame runs with the button down; without it, press and release would both be handled
    // before the same frame.
    run.Tick();
    if (!Win::InjectMouseButton(h, Win::MouseButton::Left, false, x, y, 1)) {
        return false;
    }
    PumpMessages();
    Ticks(2);
    return true;
}

bool SampleGuiRun::MoveMouse(int x, int y) {
    if (!Win::InjectMouseMove(view->Win::Window::GetHandle(), x, y)) {
        return false;
    }
    PumpMessages();
    Ticks(2);
    return true;
}

bool SampleGuiRun::ResizeMainWindow(int clientWidth, int clientHeight) {
    Tool::CMainFrame* frame = run.App().GetMainFrame();
    if (!frame || !Win::InjectResize(frame->GetHandle(), clientWidth, clientHeight)) {
        return false;
    }
    PumpMessages();
    Ticks(2);
    return true;
}

bool SampleGuiRun::Capture(Tool::CapturedFrame* frame) {
    return Tool::CaptureWindow(view, frame);
}

bool SampleGuiRun::StopFrameTimer() {
    Tool::CMainFrame* frame = run.App().GetMainFrame();
    return frame && Win::KillTimer(frame->GetHandle(), Tool::CMainFrame::kRedrawTimer);
}

uint64_t SampleGuiRun::Presents() {
    auto* device = dynamic_cast<Renderer::RenderDeviceDX*>(Tool::ToolCenter::Instance().GetRenderDevice());
    // The chain is found by the render window's handle in the device's state. Without a view, a
    // device of this type or a chain the answer is 0, so tests compare two readings to count the
    // frames between them.
    Renderer::DXUTSwapChain* chain = device && view
                                         ? device->GetState()->GetSwapChains().Find(
                                               static_cast<Renderer::RenderWindow*>(view)->GetHandle())
                                         : nullptr;
    return chain ? chain->swapChain->PresentCount() : 0;
}

}  // namespace AppTest
