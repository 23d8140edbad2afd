// vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]
#include "app/ProgramMain.h"
#include "foundation/StartupHeap.h"

int main(int argc, char** argv) {
    // Before any library or thread allocates: the program ends it after its first frame.
    Tovra::Memory::StartupHeap::Begin();
    return Tovra::Tool::ProgramMain(argc, argv);
}

#if defined(__SANITIZE_ADDRESS__)
#define VL_MAIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_MAIN_ASAN 1
#endif
#endif

#ifdef VL_MAIN_ASAN
// Sanitized builds only: the runtime's __tls_get_addr interceptor misreads a dynamic TLS block
// that starts at one offset within its page, and the leak check at exit then faults instead of
// reporting (status 1, no report). The environment's ASAN_OPTIONS still come after this.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
