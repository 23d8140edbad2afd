#pragma once
// Shared by the pool and handle tests: a resource that counts its instances and
// a log capture that can run with a chosen category mask.
#include <string>
#include <vector>

#include "foundation/Debugger.h"

namespace ResourceTest {

struct CountedResource {
    explicit CountedResource(std::string k) : key(std::move(k)) { ++live; }
    virtual ~CountedResource() { --live; }
    std::string key;
    static int live;
};

// Records the lines logged while it lives, under the given category mask.
class LogCapture : public Tovra::Debugger::LoggerHandler {
public:
    explicit LogCapture(uint32_t mask = 0xFFFFFFFFu) : saved(Tovra::Debugger::LogMask) {
        Tovra::Debugger::LogMask = mask;
        Tovra::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~LogCapture() override {
        Tovra::Debugger::Instance()->RemoveLoggerHandler(this);
        Tovra::Debugger::LogMask = saved;
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::string> lines;

private:
    uint32_t saved;
};

}  // namespace ResourceTest
