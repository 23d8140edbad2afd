/*
 * Turns a fatal signal or an uncaught exception into a text dump and then ends the process by that
 * signal. Prepare runs ahead of any crash and leaves the UTC offset and the reporter's path in
 * static storage, because finding them inside a handler could allocate or take locks. OnTerminate
 * notes the exception's type and aborts, so exceptions join the signal path as SIGABRT. OnSignal
 * calls CrashFilter, which writes the dump and hands its name to the reporter, and then raises the
 * signal again with its default action.
 */
#include "platform/crash/CrashFilter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <typeinfo>

#include "foundation/OsFileSystem.h"
#include "platform/crash/DumpName.h"

extern char** environ;

namespace Tovra {
namespace Crash {

namespace {
constexpr size_t kAltStackSize = 1 << 16;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// After a stack overflow the thread's own stack has no room for a handler, so InstallCrashHandlers
// registers this one. The 4096-byte map buffer and the 64 frame pointers of a dump have to fit in
// it.
alignas(16) char altStack[kAltStackSize];
// Empty means that no reporter runs. Fixed storage lets RunReporter use the path without
// allocating.
char reporterPath[4096];
int64_t utcOffset = 0;
int installs = 0;
bool prepared = false;
// Set by the first crash and not cleared again, since the process ends after it.
volatile sig_atomic_t handling = 0;
char terminateNote[256];  // set by the terminate handler before it aborts

// Checked writes onto a file descriptor; any failure sticks.
struct DumpWriter {
    int fd;
    bool ok = true;

    // write may take only part of the data, so the loop goes on with the rest. After a failure ok
    // stays false and later calls do nothing, which lets WriteCrashDump check the result once at
    // its end.
    void Bytes(const char* data, size_t size) {
        while (ok && size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of 0 bytes counts as a failure too; otherwise the loop could spin without
            // progress.
            if (n <= 0) {
                ok = false;
                return;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    void Text(const char* text) { Bytes(text, std::strlen(text)); }
    // Digits are produced lowest first, zero-filled and then reversed: 255 in base 16 with
    // minDigits 4 gives f, f, 0, 0 and is written as "00ff". The 24 places hold any 64-bit value
    // in base 10 (20 digits) or 16.
    void Number(uint64_t value, unsigned base, int minDigits = 1) {
        char digits[24];
        int n = 0;
        do {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
            value /= base;
        } while (value != 0 && n < 24);
        while (n < minDigits && n < 24) {
            digits[n++] = '0';
        }
        char out[24];
        for (int i = 0; i < n; ++i) {
            out[i] = digits[n - 1 - i];
        }
        Bytes(out, static_cast<size_t>(n));
    }
    void Signed(int64_t value) {
        if (value < 0) {
            Text("-");
            // Negating the smallest int64_t would overflow, so 1 is added before the negation and
            // again after it as unsigned: -5 becomes -4, then 4, then 5.
            Number(static_cast<uint64_t>(-(value + 1)) + 1, 10);
        } else {
            Number(static_cast<uint64_t>(value), 10);
        }
    }
    void Hex(uint64_t value) {
        Text("0x");
        Number(value, 16, 16);
    }
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void WriteRegisters(DumpWriter& out, const void* context) {
#if defined(__x86_64__)
    if (!context) {
        return;
    }
    static const struct {
        const char* name;
        int index;
    } kRegisters[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
                      {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                      {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
                      {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                      {"r15", REG_R15}, {"efl", REG_EFL}};
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    out.Text("registers:\n");
    for (const auto& r : kRegisters) {
        out.Text("  ");
        out.Text(r.name);
        out.Text(" ");
        // The registers are stored as signed values; the cast keeps their bits, so Hex prints a
        // high address unchanged.
        out.Hex(static_cast<uint64_t>(uc->uc_mcontext.gregs[r.index]));
        out.Text("\n");
    }
#else
    (void)out;
    (void)context;
#endif
}

// The backtrace holds bare addresses; the map tells which library each belongs to and where that
// library was loaded in this run.
void CopyMemoryMap(DumpWriter& out) {
    out.Text("memory map:\n");
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        out.Text("  (unavailable)\n");
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(maps, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        out.Bytes(buffer, static_cast<size_t>(n));
    }
    close(maps);
}

// Runs the reporter on the dump and waits for it.
void RunReporter(const char* dumpName) {
    if (reporterPath[0] == '\0') {
        return;
    }
    // A raw clone, not fork(): no fork handlers or interceptors run, as they
    // may need locks the crashed thread holds; the child only calls execve.
    const pid_t child = static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    if (child == 0) {
        char* argv[] = {reporterPath, const_cast<char*>(kReporterSwitch), const_cast<char*>(dumpName), nullptr};
        execve(reporterPath, argv, environ);
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers the
        // child took over from the crashed process.
        _exit(127);
    }
    if (child < 0) {
        return;
    }
    int status = 0;
    // Only an interrupted wait is repeated; any other error ends the waiting.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    CrashFilter(signal, info, context);
    // End by the signal itself: default action, unblocked, raised again.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // The kernel blocks a signal while its handler runs, so without this step raise would only
    // leave it pending.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Reached only if raise returns. The status follows the shell's convention: 139 for SIGSEGV,
    // which is 11.
    _exit(128 + signal);
}

void OnTerminate() {
    const char* what = "unknown";
    // Null when terminate was called with no exception in flight; the note then stays "unknown".
    // The name is the mangled one, as demangling would allocate.
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        what = type->name();
    }
    // The static buffer starts zeroed and its last byte is not written, so the note is terminated
    // even when a long name is cut at 255 characters.
    std::strncpy(terminateNote, what, sizeof terminateNote - 1);
    std::abort();
}

// Next to the executable, else in its parent folder (the build puts test
// programs one folder below it).
void FindReporter() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        return;
    }
    // readlink adds no terminator; the byte for it was kept free by passing sizeof exe - 1.
    exe[n] = '\0';
    std::string folder(exe);
    for (int level = 0; level < 2; ++level) {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos) {
            return;
        }
        // For /a/b/tool the first pass looks in /a/b and the second in /a. If neither holds an
        // executable reporter, reporterPath stays empty.
        folder.resize(slash);
        const std::string candidate = folder + "/vistaleaf-crashreport";
        if (access(candidate.c_str(), X_OK) == 0 && candidate.size() < sizeof reporterPath) {
            std::memcpy(reporterPath, candidate.c_str(), candidate.size() + 1);
            return;
        }
    }
}

// Does its work once, however often the handlers are installed. The offset is taken here because
// localtime_r may read time zone files and take locks; a later change of daylight saving is not
// noticed.
void Prepare() {
    if (prepared) {
        return;
    }
    prepared = true;
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local)) {
        utcOffset = local.tm_gmtoff;
    }
    // The first backtrace loads the unwinder, which allocates: do it now.
    void* frames[4];
    backtrace(frames, 4);
    FindReporter();
}
}  // namespace

void InstallCrashHandlers() {
    Prepare();
    ++installs;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = altStack;
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, nullptr);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnSignal;
    // SA_SIGINFO selects the three-argument handler, and SA_ONSTACK moves it to the alternate
    // stack where the thread has one.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With an empty mask only the signal being handled is blocked. A different one raised while
    // the dump is written enters OnSignal again, where CrashFilter returns at once and the process
    // ends.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
    std::set_terminate(OnTerminate);
}

int GetCrashHandlerInstallCount() {
    return installs;
}

void SetCrashReporter(const char* path) {
    // Must come before the path is stored: a first Prepare run later would let FindReporter
    // overwrite the caller's choice.
    Prepare();
    const size_t length = path ? std::strlen(path) : 0;
    // A path that does not fit with its terminator turns the reporter off instead of being cut.
    // Null works like "".
    if (length >= sizeof reporterPath) {
        reporterPath[0] = '\0';
        return;
    }
    std::memcpy(reporterPath, path ? path : "", length + 1);
}

const char* GetCrashReporter() {
    return reporterPath;
}

int CrashFilter(int signal, siginfo_t* info, void* context) {
    if (handling) {
        return 1;  // a fault inside the handler: no second dump
    }
    handling = 1;
    char name[256];
    // The reporter gets the bare file name without the folder, and inherits the working folder the
    // dump path is relative to.
    if (WriteCrashDump(signal, info, context, name, sizeof name)) {
        RunReporter(name);
    }
    return 1;
}

bool WriteCrashDump(int signal, const siginfo_t* info, const void* context, char* nameOut, size_t nameSize) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Uses the offset saved by Prepare, so no time zone lookup happens inside the handler.
    const DumpTime time = DumpTimeFrom(now.tv_sec, utcOffset);
    struct stat folder;
    if (stat(kDumpFolder, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        // The result is not checked, because a missing folder shows up when the file is opened.
        mkdir(kDumpFolder, 0700);
    }
    const uint64_t thread = static_cast<uint64_t>(syscall(SYS_gettid));
    if (FormatDumpName(nameOut, nameSize, time, static_cast<uint64_t>(getpid()), thread) == 0) {
        return false;
    }
    char path[300];
    const size_t folderLength = std::strlen(kDumpFolder);
    const size_t nameLength = std::strlen(nameOut);
    // "DumpFile", the slash, a name with four-digit ids (33 characters) and the terminator take 43
    // bytes.
    if (folderLength + 1 + nameLength + 1 > sizeof path) {
        return false;
    }
    std::memcpy(path, kDumpFolder, folderLength);
    path[folderLength] = '/';
    std::memcpy(path + folderLength + 1, nameOut, nameLength + 1);
    // Never through a link or into a FIFO left at that name: both are refused.
    const int fd = FileIO::Os::OpenRegularForWritingAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        DumpWriter err{2};
        err.Text("The crash dump could not be created: ");
        err.Text(path);
        err.Text("\n");
        return false;
    }
    DumpWriter out{fd};
    out.Text("Vistaleaf crash dump\nsignal: ");
    out.Signed(signal);
    out.Text(" (");
    out.Text(SignalName(signal));
    out.Text(")\n");
    // Filled only by OnTerminate, so the line is left out for a plain signal.
    if (terminateNote[0]) {
        out.Text("uncaught exception: ");
        out.Text(terminateNote);
        out.Text("\n");
    }
    if (info) {
        out.Text("code: ");
        out.Signed(info->si_code);
        out.Text("\nfault address: ");
        out.Hex(reinterpret_cast<uint64_t>(info->si_addr));
        out.Text("\n");
    }
    out.Text("process: ");
    out.Number(static_cast<uint64_t>(getpid()), 10);
    out.Text("\nthread: ");
    out.Number(thread, 10);
    out.Text("\n");
    WriteRegisters(out, context);
    out.Text("backtrace:\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // backtrace_symbols_fd writes to fd directly, past the writer's check, so it is skipped once a
    // write has failed.
    if (out.ok) {
        backtrace_symbols_fd(frames, count, fd);
    }
    // backtrace_symbols_fd reports nothing: write one checked line after it.
    out.Text("end of backtrace\n");
    CopyMemoryMap(out);
    out.Text("end of dump\n");
    // fsync brings delayed write errors to light before the reporter starts. EINVAL only says that
    // this kind of file cannot be synced, so it is not counted as a failure.
    if (fsync(fd) != 0 && errno != EINVAL) {
        out.ok = false;
    }
    if (close(fd) != 0) {
        out.ok = false;
    }
    // The incomplete file stays in the folder, but the false answer keeps CrashFilter from
    // starting the reporter on it.
    if (!out.ok) {
        DumpWriter err{2};
        err.Text("The crash dump could not be written completely: ");
        err.Text(path);
        err.Text("\n");
    }
    return out.ok;
}

}  // namespace Crash
}  // namespace Tovra
