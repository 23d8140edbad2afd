/*
 * Turns printf-style calls into one finished line or message and hands it on. Log calls, filtered
 * or not, end in Emit, which formats once and passes the same text to the debugger output and then
 * to the sinks. Alerts end in AlertV, which asks a single handler and returns its answer. The free
 * functions forward to the va_list members of the one shared instance, since variadic arguments
 * cannot be passed on directly.
 */
#include "foundation/Debugger.h"

#include "foundation/String.h"
#include "foundation/TextConversion.h"

namespace Tovra {
namespace Debugger {

// With the initial mask, LogShaderReport (0x8) passes and LogShaderBuild (0x4) is dropped: the
// lowest hex digit, A, has bit 3 set and bit 2 clear.
uint32_t LogMask = InitialLogMask;

LoggerHandler::~LoggerHandler() {}
bool LoggerHandler::Clear() {
    return false;
}
bool LoggerHandler::HandleLog(Debugger*, const char*) {
    return false;
}

AlertHandler::~AlertHandler() {}
int32_t AlertHandler::HandleAlert(Debugger*, const char*, int32_t) {
    return 0;
}

Debugger* Debugger::Instance() {
    // Built on the first call, so a static in another module can log before main whatever the
    // initialization order.
    static Debugger instance;
    return &instance;
}

void Debugger::Emit(const char* format, va_list args) {
    BasicType::String line;
    line.FormatV(format, args);
    BasicType::DebugOut(line.GetText());
    BasicType::DebugOut("\r\n");
    // Re-read the count each time: the handler block never shrinks, so a sink that removes
    // itself meanwhile cannot make this read freed memory.
    for (int i = 0; i < handlers.count; ++i)
        handlers[i]->HandleLog(this, line.GetText());
}

void Debugger::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}

void Debugger::LogFilteredV(int32_t mask, const char* format, va_list args) {
    if (IsCategoryEnabled(mask))
        Emit(format, args);
}

void Debugger::LogFiltered(int32_t mask, const char* format, ...) {
    if (!IsCategoryEnabled(mask))
        return;
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}

int32_t Debugger::AlertV(int32_t flags, const char* format, va_list args) {
    // Without a handler the answer is 0, the same as from the base AlertHandler, and nothing is
    // formatted. The free Alert functions rely on this test because they make none themselves.
    if (!alertHandler)
        return 0;
    BasicType::String message;
    message.FormatV(format, args);
    return alertHandler->HandleAlert(this, message.GetText(), flags);
}

int32_t Debugger::Alert(const char* format, ...) {
    if (!alertHandler)
        return 0;
    va_list args;
    va_start(args, format);
    const int32_t answer = AlertV(0, format, args);
    va_end(args);
    return answer;
}

int32_t Debugger::AlertWithFlags(int32_t flags, const char* format, ...) {
    if (!alertHandler)
        return 0;
    va_list args;
    va_start(args, format);
    const int32_t answer = AlertV(flags, format, args);
    va_end(args);
    return answer;
}

void Debugger::AddLoggerHandler(LoggerHandler* handler) {
    handlers.Add(handler);
}

void Debugger::RemoveLoggerHandler(LoggerHandler* handler) {
    // Takes out the first match only, so a sink added twice stays listed once; an unknown sink
    // changes nothing.
    for (int i = 0; i < handlers.count; ++i) {
        if (handlers[i] == handler) {
            handlers.RemoveAt(i);
            return;
        }
    }
}

void Debugger::ClearAll() {
    for (int i = 0; i < handlers.count; ++i)
        handlers[i]->Clear();
}

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Debugger::Instance()->LogV(format, args);
    va_end(args);
}

void LogFiltered(int32_t mask, const char* format, ...) {
    if (!Debugger::IsCategoryEnabled(mask))
        return;
    va_list args;
    va_start(args, format);
    // The mask has been tested above, so this goes to LogV and not to LogFilteredV, which would
    // test it again.
    Debugger::Instance()->LogV(format, args);
    va_end(args);
}

int32_t Alert(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t answer = Debugger::Instance()->AlertV(0, format, args);
    va_end(args);
    return answer;
}

int32_t AlertWithFlags(int32_t flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t answer = Debugger::Instance()->AlertV(flags, format, args);
    va_end(args);
    return answer;
}

}  // namespace Debugger
}  // namespace Tovra
