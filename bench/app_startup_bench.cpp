// Start-up of the program as a user starts it: a new process on the sample project,
// from its start to its exit right after the first presented frame (VISTALEAF_FRAMES=1,
// no frame capture). "cold" empties the cache folder first (translated shaders and the
// GL driver's own cache), "warm" runs on what the previous run left there. The figure
// includes the process exit after that frame.
//
// Each run is paired with the floor, bare_egl_frame of this build folder (a program that
// opens the same EGL display, makes a context and a window-sized surface and presents one
// cleared frame), under the same cache state and right before it: the counters give the
// floor's time and the ratio of the two in the same run.
//
// Run from the repository root (the program reads enginedata/ and samples/Demo from the
// working folder). VL_STARTUP_PROGRAM names another program file; the default is the
// vistaleaf program of this build.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kStartupProject = "samples/Demo";
const char* const kStartupScene = "Scenes/demo.fsf";

std::string StartupProgramPath() {
    if (const char* named = std::getenv("VL_STARTUP_PROGRAM"); named && *named)
        return named;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path().parent_path() / "vistaleaf").string();
}

std::string FloorProgramPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / "bare_egl_frame").string();
}

// The benchmark's environment with the cache home pointed at folder, one frame, no capture.
std::vector<std::string> StartupEnvironment(const std::string& cacheHome) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "XDG_CACHE_HOME" && name != "VISTALEAF_FRAMES" && name != "VISTALEAF_CAPTURE")
            result.push_back(text);
    }
    result.push_back("XDG_CACHE_HOME=" + cacheHome);
    result.push_back("VISTALEAF_FRAMES=1");
    return result;
}

// Seconds from spawning the program to its exit; negative when it did not run or failed.
double RunProgramOnce(const std::string& program, const std::string& cacheHome, bool withScene = true) {
    std::vector<std::string> environment = StartupEnvironment(cacheHome);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = kStartupProject, arg2 = kStartupScene;
    char* argv[] = {&arg0[0], &arg1[0], &arg2[0], nullptr};
    if (!withScene)
        argv[1] = nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    const std::string program = StartupProgramPath();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the vistaleaf program was not found (VL_STARTUP_PROGRAM)");
        return;
    }
    const std::string floor = FloorProgramPath();
    if (floor.empty() || access(floor.c_str(), X_OK) != 0) {
        state.SkipWithError("bare_egl_frame was not found beside the benchmark");
        return;
    }
    if (!std::filesystem::exists(std::string(kStartupProject) + "/" + kStartupScene)) {
        state.SkipWithError("run from the repository root: samples/Demo is missing");
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vl-startup-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string cacheHome = pattern;
    std::error_code ignored;
    if (warm && RunProgramOnce(program, cacheHome) < 0) {
        state.SkipWithError("the program failed to start");
        std::filesystem::remove_all(cacheHome, ignored);
        return;
    }
    const auto emptyCacheWhenCold = [&] {
        if (!warm) {
            std::filesystem::remove_all(cacheHome, ignored);
            std::filesystem::create_directories(cacheHome, ignored);
        }
    };
    if (warm && RunProgramOnce(floor, cacheHome, false) < 0) {
        state.SkipWithError("bare_egl_frame failed");
        std::filesystem::remove_all(cacheHome, ignored);
        return;
    }
    double engineTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        emptyCacheWhenCold();
        const double floorSeconds = RunProgramOnce(floor, cacheHome, false);
        emptyCacheWhenCold();
        const double seconds = RunProgramOnce(program, cacheHome);
        if (seconds < 0 || floorSeconds < 0) {
            state.SkipWithError(seconds < 0 ? "the program failed" : "bare_egl_frame failed");
            break;
        }
        engineTotal += seconds;
        floorTotal += floorSeconds;
        state.SetIterationTime(seconds);
    }
    if (state.iterations() > 0 && floorTotal > 0) {
        state.counters["floor_ms"] = 1000.0 * floorTotal / double(state.iterations());
        state.counters["ratio"] = engineTotal / floorTotal;
    }
    std::filesystem::remove_all(cacheHome, ignored);
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
