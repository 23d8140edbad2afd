#pragma once
// The process's last resort when it fails: signal handlers for SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack, and a terminate
// handler for uncaught exceptions. The handler writes a dump (signal, fault
// address, registers, backtrace, memory map) into "DumpFile" under the working
// folder, runs the crash reporter process on it and waits for it, then lets
// the process end by the signal. Only async-signal-safe calls run inside it.
#include <csignal>
#include <cstddef>

namespace Tovra {
namespace Crash {

// Installs the handlers; every call installs them again. The first call also
// takes the local-time offset, primes the backtrace and looks for the reporter.
void InstallCrashHandlers();
int GetCrashHandlerInstallCount();

// The reporter started on a written dump as `REPORTER --crash-report NAME`.
// By default "vistaleaf-crashreport" next to the executable or in its parent
// folder; "" runs none.
void SetCrashReporter(const char* path);
const char* GetCrashReporter();

// The signal handler: writes the dump, runs the reporter when the dump was
// written completely, and answers 1 (the caller then ends the process).
int CrashFilter(int signal, siginfo_t* info, void* context);

// Writes "DumpFile/<name>" (the folder made when missing); the name goes into
// nameOut. False when the file could not be made or a write failed.
bool WriteCrashDump(int signal, const siginfo_t* info, const void* context, char* nameOut, size_t nameSize);

// The file name prefix of a dump, the folder under the working folder.
constexpr const char* kDumpFolder = "DumpFile";
// The switch the reporter process is started with.
constexpr const char* kReporterSwitch = "--crash-report";

}  // namespace Crash
}  // namespace Tovra
