// Every test program carries the environment it needs, however it is started (plain ctest,
// ctest -R over single cases, the program by hand): headless GL on Mesa's software rasteriser,
// no display, silent sound, one shader cache of Mesa's, and the leak suppressions of the system
// libraries. A value the caller set is kept. The programs the tests start inherit the same.
#include <cstdlib>

#define VL_TEST_LEAK_OPTIONS "suppressions=" VL_SOURCE_DIR "/scripts/lsan.supp:print_suppressions=0"
// The sanitizer runtime's __tls_get_addr interceptor (GCC 12) takes a dynamic TLS block that
// happens to start at one offset within its page for an old glibc header and records a bogus
// range from the two words before it; the leak check at exit then faults in its tracer ("Tracer
// caught signal 11", "LeakSanitizer has encountered a fatal error") and the process ends with
// status 1 and no report. Which block lands there depends on the machine, so a run can fail on
// one and never on another. Without the interceptor nothing is misread.
#define VL_TEST_ADDRESS_OPTIONS "intercept_tls_get_addr=0"

namespace {

struct TestEnvironmentDefaults {
    TestEnvironmentDefaults() {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Python's prints reach the captured streams as they are made, in order with the engine's.
        setenv("PYTHONUNBUFFERED", "1", 0);
        // Shared by every test program (see tests/CMakeLists.txt), which keeps a folder of its
        // own for XDG_CACHE_HOME.
        setenv("MESA_SHADER_CACHE_DIR", VL_TEST_MESA_CACHE, 0);
        setenv("LSAN_OPTIONS", VL_TEST_LEAK_OPTIONS, 0);
        setenv("ASAN_OPTIONS", VL_TEST_ADDRESS_OPTIONS, 0);
    }
} testEnvironmentDefaults;

}  // namespace

// Read by the sanitizers of the sanitized build before main (the environment's values come
// after them); unused in the plain build.
extern "C" const char* __lsan_default_options() {
    return VL_TEST_LEAK_OPTIONS;
}

extern "C" const char* __asan_default_options() {
    return VL_TEST_ADDRESS_OPTIONS;
}
