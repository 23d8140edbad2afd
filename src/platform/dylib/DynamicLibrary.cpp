/*
 * Loads shared libraries through dlopen and counts those it frees. LoadLibraryFile first lets
 * NativeName choose the file and opens it only if it is a regular one; the handle then serves
 * FindSymbol until FreeLibraryModule gives it up.
 */
#include "platform/dylib/DynamicLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <string>

#include "foundation/Debugger.h"

namespace Tovra {
namespace Platform {

namespace {

// Atomic, so that libraries can be freed and the count read on different threads.
std::atomic<unsigned long> freedLibraries{0};

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The ".so" twin of a ".dll" name when it exists.
std::string NativeName(const char* path) {
    std::string name(path);
    static const char kDll[] = ".dll";
    const size_t length = sizeof(kDll) - 1;
    if (name.size() > length) {
        std::string tail = name.substr(name.size() - length);
        for (char& c : tail) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        // The ending matches in any case: "mods/Foo.DLL" becomes "mods/Foo.so" if that file
        // exists, and otherwise stays as given.
        if (tail == kDll) {
            const std::string twin = name.substr(0, name.size() - length) + ".so";
            if (IsFile(twin)) {
                return twin;
            }
        }
    }
    return name;
}

}  // namespace

ModuleHandle LoadLibraryFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    const std::string name = NativeName(path);
    // A name without a folder would send dlopen through the system search path.
    if (!IsFile(name)) {
        return nullptr;
    }
    // RTLD_NOW reports unresolved functions here, not at their first call.
    ModuleHandle module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        Debugger::Log("Library %s could not be loaded: %s", name.c_str(), reason != nullptr ? reason : "");
    }
    return module;
}

void* FindSymbol(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(module, name);
}

void FreeLibraryModule(ModuleHandle module) {
    if (module != nullptr) {
        dlclose(module);
        // Counts each release of a handle, even if other handles keep the library loaded.
        ++freedLibraries;
    }
}

unsigned long FreedLibraryCount() {
    return freedLibraries.load();
}

}  // namespace Platform
}  // namespace Tovra
