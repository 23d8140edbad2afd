// The crash handler in child processes: each failure kind leaves a dump in
// DumpFile (the folder made), runs the reporter on it only when the dump was
// written whole, and ends the child by its signal.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ChildRun.h"
#include "platform/crash/CrashFilter.h"
#include "support/TestFolders.h"

namespace {

// The child's sanitizers leave these signals to the handler under test.
const char* kChildSanitizers =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
    "detect_leaks=0:allow_user_segv_handler=1";

// A page that may not be touched: writing to it faults at a known address.
volatile int* ForbiddenPage() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::printf("fault at 0x%016llx\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(page)));
    std::fflush(stdout);
    return static_cast<volatile int*>(page);
}

[[noreturn]] void ThrowUncaught() {
    throw std::runtime_error("nobody catches this");
}

// A reporter that only records how it was started.
std::string WriteRecordingReporter(const TestSupport::ScratchFolder& folder) {
    const std::string path = folder / "reporter.sh";
    std::ofstream script(path);
    script << "#!/bin/sh\necho \"$@\" > \"" << folder.Get() << "/reporter-args\"\n";
    script.close();
    chmod(path.c_str(), 0700);
    return path;
}

std::string RealReporter() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return "";
    }
    self[n] = '\0';
    std::string folder(self);
    folder.resize(folder.rfind('/'));
    folder.resize(folder.rfind('/'));
    return folder + "/vistaleaf-crashreport";
}

struct CrashCase {
    const char* kind;
    int signal;
    const char* signalLine;
};

class CrashChildTest : public ::testing::TestWithParam<CrashCase> {};

}  // namespace

// Runs only as the child of the tests below.
TEST(CrashChild, Run) {
    const char* kind = std::getenv("VL_CRASH_CHILD");
    if (!kind) {
        GTEST_SKIP() << "runs only as a crash child";
    }
    Tovra::Crash::InstallCrashHandlers();
    Tovra::Crash::SetCrashReporter(std::getenv("VL_CRASH_REPORTER"));
    if (const char* limit = std::getenv("VL_CRASH_FILE_LIMIT")) {
        // The dump cannot be written whole: writes past the limit fail.
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{static_cast<rlim_t>(std::atoi(limit)), static_cast<rlim_t>(std::atoi(limit))};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    if (std::strcmp(kind, "segv") == 0) {
        *ForbiddenPage() = 1;
    } else if (std::strcmp(kind, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(kind, "throw") == 0) {
        ThrowUncaught();
    }
    FAIL() << "the child did not crash";
}

TEST_P(CrashChildTest, LeavesDumpStartsReporterAndEndsBySignal) {
    const CrashCase& c = GetParam();
    TestSupport::ScratchFolder folder;
    const std::string reporter = WriteRecordingReporter(folder);
    const CrashTest::ChildResult run = CrashTest::RunSelf(
        "CrashChild.Run", {std::string("VL_CRASH_CHILD=") + c.kind, "VL_CRASH_REPORTER=" + reporter, kChildSanitizers},
        folder.Get());
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.signalled) << run.output;
    EXPECT_EQ(run.signal, c.signal) << run.output;
    const std::vector<std::string> dumps = CrashTest::FilesIn(folder / "DumpFile");
    ASSERT_EQ(dumps.size(), 1u) << run.output;
    const std::string dump = CrashTest::ReadWholeFile(folder / "DumpFile" + "/" + dumps[0]);
    EXPECT_NE(dump.find(c.signalLine), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(dump.find("end of backtrace\n"), std::string::npos);
    EXPECT_NE(dump.find("memory map:\n"), std::string::npos);
    EXPECT_NE(dump.find("end of dump\n"), std::string::npos);
    // The reporter was started on the dump by its name alone.
    EXPECT_EQ(CrashTest::ReadWholeFile(folder / "reporter-args"), "--crash-report " + dumps[0] + "\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashChildTest,
                         ::testing::Values(CrashCase{"segv", SIGSEGV, "signal: 11 (SIGSEGV)\n"},
                                           CrashCase{"abort", SIGABRT, "signal: 6 (SIGABRT)\n"},
                                           CrashCase{"throw", SIGABRT, "uncaught exception: "}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.kind); });

TEST(CrashFilterTest, SegfaultDumpHoldsFaultAddressAndRegisters) {
    TestSupport::ScratchFolder folder;
    const CrashTest::ChildResult run = CrashTest::RunSelf(
        "CrashChild.Run", {"VL_CRASH_CHILD=segv", "VL_CRASH_REPORTER=", kChildSanitizers}, folder.Get());
    const std::vector<std::string> dumps = CrashTest::FilesIn(folder / "DumpFile");
    ASSERT_EQ(dumps.size(), 1u) << run.output;
    const std::string dump = CrashTest::ReadWholeFile(folder / "DumpFile" + "/" + dumps[0]);
    const size_t at = run.output.find("fault at ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string address = run.output.substr(at + 9, 18);
    EXPECT_NE(dump.find("fault address: " + address + "\n"), std::string::npos) << dump.substr(0, 400);
#if defined(__x86_64__)
    EXPECT_NE(dump.find("  rip 0x"), std::string::npos);
#endif
    EXPECT_EQ(dumps[0].substr(dumps[0].size() - 4), ".dmp");
}

// A dump that cannot be written whole, or not made at all, offers nothing:
// the reporter is not started, and the child still ends by its signal.
TEST(CrashFilterTest, UnwrittenDumpStartsNoReporter) {
    struct Case {
        const char* name;
        bool folderIsFile;
        const char* fileLimit;
    } cases[] = {{"write fails past the file size limit", false, "2000"},
                 {"DumpFile is a file, so no dump can be made", true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchFolder folder;
        const std::string reporter = WriteRecordingReporter(folder);
        if (c.folderIsFile) {
            std::ofstream(folder / "DumpFile") << "not a folder";
        }
        std::vector<std::string> env{"VL_CRASH_CHILD=segv", "VL_CRASH_REPORTER=" + reporter, kChildSanitizers};
        if (c.fileLimit) {
            env.push_back(std::string("VL_CRASH_FILE_LIMIT=") + c.fileLimit);
        }
        const CrashTest::ChildResult run = CrashTest::RunSelf("CrashChild.Run", env, folder.Get());
        EXPECT_TRUE(run.signalled);
        EXPECT_EQ(run.signal, SIGSEGV) << run.output;
        EXPECT_FALSE(std::ifstream(folder / "reporter-args").good()) << "the reporter was started";
        EXPECT_NE(run.output.find("The crash dump could not be"), std::string::npos) << run.output;
    }
}

// The real reporter without a user: dialog 310 ends at once, the prompt
// answers Cancel, nothing is mailed and the dump stays.
TEST(CrashFilterTest, HeadlessReporterAnswersCancelAndKeepsTheDump) {
    const std::string reporter = RealReporter();
    ASSERT_EQ(access(reporter.c_str(), X_OK), 0) << "build vistaleaf-crashreport first: " << reporter;
    TestSupport::ScratchFolder folder;
    const CrashTest::ChildResult run = CrashTest::RunSelf(
        "CrashChild.Run",
        {"VL_CRASH_CHILD=abort", "VL_CRASH_REPORTER=" + reporter, kChildSanitizers, "SDL_VIDEODRIVER=offscreen",
         "XDG_CONFIG_HOME=" + folder.Get() + "/config"},
        folder.Get());
    EXPECT_EQ(run.signal, SIGABRT) << run.output;
    const std::vector<std::string> dumps = CrashTest::FilesIn(folder / "DumpFile");
    ASSERT_EQ(dumps.size(), 1u) << run.output;
    EXPECT_NE(run.output.find("The crash report " + dumps[0] + " was not sent."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Encoding "), std::string::npos) << run.output;
}
