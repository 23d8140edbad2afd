#pragma once
// Starting and ending the whole program inside a test: scratch user folders,
// a fresh render context, and the tool centre emptied again afterwards.
#include <memory>
#include <string>
#include <vector>

#include "app/VistaleafApp.h"
#include "foundation/Path.h"
#include "support/TestFolders.h"

namespace AppTest {

// The log and console windows (the console takes descriptors 1 and 2):
// runs keep them off unless they ask for them; then the options decide.
enum class ToolWindows { Off, AsOptionsSay };

class DeviceLeftovers;

class ProgramRun {
public:
    explicit ProgramRun(ToolWindows toolWindows = ToolWindows::Off);
    ~ProgramRun();

    // Starts with argv = {"vistaleaf", args...}; records every step.
    bool Start(const std::vector<std::u16string>& args);
    // Ends in the exit order (once).
    int End();
    // One frame as the frame timer gives it.
    void Tick();

    Tovra::Tool::CVistaleafApp& App() { return *app; }
    const std::vector<std::string>& Steps() const { return steps; }
    const TestSupport::ScratchFolder& Folder() const { return folder; }
    std::string DocumentFolder() const { return folder.Get() + "/docs"; }

private:
    TestSupport::ScratchFolder folder;
    std::unique_ptr<Tovra::Tool::CVistaleafApp> app;
    // Fails the test with each line the run's devices logged about objects left alive on them.
    std::unique_ptr<DeviceLeftovers> leftovers;
    std::vector<std::string> steps;
    bool started = false;
    bool ended = false;
    ToolWindows toolWindows;
};

// Delivers the window messages already queued (a bounded number of rounds).
void PumpMessages();

// The renderer the runs of a test start with. The process's settings and shader set are chosen
// once, by whichever run came first: this sets both as a start with RenderPBR so would, and puts
// them back for the tests after it.
class RendererChoice {
public:
    explicit RendererChoice(bool renderPBR);
    ~RendererChoice();
    RendererChoice(const RendererChoice&) = delete;
    RendererChoice& operator=(const RendererChoice&) = delete;

private:
    bool savedPbr;
    Tovra::FileIO::Path savedShaders;
};

}  // namespace AppTest
