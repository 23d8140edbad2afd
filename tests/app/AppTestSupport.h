#pragma once
// Starting and ending the whole program inside a test: scratch user folders,
// a fresh render context, and the tool centre emptied again afterwards.
#include <memory>
#include <string>
#include <vector>

#include "app/VistaleafApp.h"
#include "support/TestFolders.h"

namespace AppTest {

class ProgramRun {
public:
    ProgramRun();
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
    std::vector<std::string> steps;
    bool started = false;
    bool ended = false;
};

// Delivers the window messages already queued (a bounded number of rounds).
void PumpMessages();

}  // namespace AppTest
