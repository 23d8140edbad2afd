#pragma once
// The script tests' compiled script library: a scratch project whose "Script/Project.so" is one of the
// test libraries built beside the test program, the journal of entry-point calls that library
// keeps, and the loader put back to unloaded afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "foundation/Debugger.h"
#include "script/ScriptFlags.h"
#include "script/ScriptInterfaceLibrary.h"
#include "support/ProgramProcess.h"

namespace ScriptLibraryTest {

// The built library of that variant ("full", "refusing", "floatonly").
inline std::string BuiltLibrary(const char* variant) {
    return TestSupport::BuiltScriptLibrary(variant);
}

// The engine log lines written while it lives.
class LibraryLog : public Tovra::Debugger::LoggerHandler {
public:
    LibraryLog() { Tovra::Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~LibraryLog() override { Tovra::Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
};

class LibraryProject {
public:
    // Without a variant the project has no library.
    explicit LibraryProject(const char* variant = nullptr) {
        savedScanOnly = Tovra::Script::LibraryFieldScanOnly;
        Tovra::Script::ScriptInterfaceLibrary::Instance().Unload();
        if (variant != nullptr) {
            std::filesystem::create_directories(project.Folder() + "/Script");
            std::filesystem::copy_file(BuiltLibrary(variant), LibraryFile());
        }
        journal = project.Folder() + "/journal.txt";
        setenv("VL_QX_JOURNAL", journal.c_str(), 1);
    }
    ~LibraryProject() {
        Tovra::Script::ScriptInterfaceLibrary::Instance().Unload();
        unsetenv("VL_QX_JOURNAL");
        Tovra::Script::LibraryFieldScanOnly = savedScanOnly;
    }
    std::string LibraryFile() const { return project.Folder() + "/Script/Project.so"; }
    std::vector<std::string> Journal() const {
        std::vector<std::string> lines;
        std::ifstream in(journal);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The journal lines that start with the text.
    std::vector<std::string> JournalOf(const std::string& start) const {
        std::vector<std::string> lines;
        for (const std::string& line : Journal()) {
            if (line.compare(0, start.size(), start) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    void ClearJournal() const { std::remove(journal.c_str()); }

    ScriptTest::ScratchProject project;

private:
    std::string journal;
    bool savedScanOnly = true;
};

}  // namespace ScriptLibraryTest
