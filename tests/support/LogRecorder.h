/*
 * Swaps the global log mask and registers itself as a handler, undoing both on destruction.
 * Recorders that overlap must end in reverse order, since each restores the mask it found.
 */
#pragma once
// Records every logged line while it lives, with every category switched on.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Debugger.h"

namespace TestSupport {

class LogRecorder : public Tovra::Debugger::LoggerHandler {
public:
    LogRecorder() : savedMask(Tovra::Debugger::LogMask) {
        Tovra::Debugger::LogMask = 0xFFFFFFFF;
        Tovra::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~LogRecorder() override {
        Tovra::Debugger::Instance()->RemoveLoggerHandler(this);
        Tovra::Debugger::LogMask = savedMask;
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        // Stored as a string of its own, so the caller's buffer may be reused after the call.
        lines.push_back(line);
        return true;
    }
    bool Saw(const std::string& line) const {
        for (const std::string& l : lines) {
            // The whole line must be equal; a part of it does not count.
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    uint32_t savedMask;
};

}  // namespace TestSupport
