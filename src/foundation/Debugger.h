#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/Array.h"

namespace Tovra {
namespace Debugger {

class Debugger;

// Categories that LogFiltered tests against LogMask; 0 always writes.
enum LogCategory : int32_t {
    LogAlways = 0,
    LogShaderBuild = 0x4,
    LogShaderReport = 0x8,
    LogFileError = 0x20,
    LogMediaOpen = 0x40,
    LogTextureLoadError = 0x2000,
    LogShaderRemap = 0x10000,
    LogResourceLoadError = 0x20000,
};

constexpr uint32_t InitialLogMask = 0x002AEAAA;

// Enabled categories; the engine start sets all ones, nothing else writes it.
extern uint32_t LogMask;

// A log sink; the logger does not own it.
class LoggerHandler {
public:
    virtual ~LoggerHandler();
    virtual bool Clear();
    // line comes without a line terminator.
    virtual bool HandleLog(Debugger* source, const char* line);
};

// Receives alerts that need the user's attention; returns the user's answer.
class AlertHandler {
public:
    virtual ~AlertHandler();
    virtual int32_t HandleAlert(Debugger* source, const char* message, int32_t flags);
};

// The process-wide logger: each line goes to the debugger output followed by "\r\n",
// then to every sink in the order of registration.
class Debugger {
public:
    static Debugger* Instance();

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogFiltered(int32_t mask, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int32_t Alert(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t AlertWithFlags(int32_t flags, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void LogV(const char* format, va_list args) { Emit(format, args); }
    void LogFilteredV(int32_t mask, const char* format, va_list args);
    int32_t AlertV(int32_t flags, const char* format, va_list args);

    void SetAlertHandler(AlertHandler* handler) { alertHandler = handler; }
    AlertHandler* GetAlertHandler() const { return alertHandler; }
    void AddLoggerHandler(LoggerHandler* handler);
    void RemoveLoggerHandler(LoggerHandler* handler);
    void ClearAll();

    static bool IsCategoryEnabled(int32_t mask) {
        return mask == 0 || (static_cast<uint32_t>(mask) & LogMask) != 0;
    }

private:
    Debugger() {}
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    void Emit(const char* format, va_list args);

    DataCollection::Array<LoggerHandler*, LoggerHandler*> handlers;
    AlertHandler* alertHandler = nullptr;
};

// The same operations on the process-wide logger, so that Debugger::Log(...) reads the same
// from anywhere in the engine's namespace.
inline Debugger* Instance() {
    return Debugger::Instance();
}
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogFiltered(int32_t mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t Alert(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t AlertWithFlags(int32_t flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Debugger
}  // namespace Tovra
