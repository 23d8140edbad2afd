#pragma once
// The sample project running in the whole program with its first frames drawn, driven as a user
// drives it: clicks and resizes go through the display's events.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/FrameCapture.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Tool {
class ToolRenderWindow;
}
}  // namespace Tovra

namespace AppTest {

// Inserts lines after the first anchor in text; false when text has no anchor.
bool InsertAfter(std::string* text, const std::string& anchor, const std::string& lines);

class SampleGuiRun {
public:
    // A copy of the sample in the run's folder, its Spin.py changed by edit; answers the copy's
    // folder, empty when edit does not find the script as it expects.
    std::string CopySample(const std::function<bool(std::string* spin)>& edit);
    // Starts the program on the sample's scene of the project folder given, with the launch
    // options given, and draws three frames.
    bool Start(const std::string& project, const std::vector<std::u16string>& options = {});
    // The same in the sample's own folder.
    bool Start(const std::vector<std::u16string>& options = {}) {
        return Start(VL_SOURCE_DIR "/samples/Demo", options);
    }
    void Ticks(int count);
    // A left click at (x, y) of the render window, pressed in one frame and released in the next,
    // then one more frame.
    bool Click(int x, int y);
    // The pointer moves to (x, y) of the render window; two frames follow.
    bool MoveMouse(int x, int y);
    // The user gives the main window this client size (it keeps its ratio); two frames follow.
    bool ResizeMainWindow(int clientWidth, int clientHeight);
    bool Capture(Tovra::Tool::CapturedFrame* frame);
    // Stops the main window's frame timer: frames then come only from Ticks.
    bool StopFrameTimer();
    // How many frames the render window has presented; 0 without its swap chain.
    uint64_t Presents();

    ProgramRun run;
    Tovra::Tool::ToolRenderWindow* view = nullptr;
    Tovra::Component::Container* world = nullptr;
};

}  // namespace AppTest
