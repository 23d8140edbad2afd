/*
 * Formats a reader's refusal and decides whether it reaches the log. Scopes form a per-thread
 * stack linked through outer, and TellRefusal consults the innermost one for the file and for
 * whether this read has already spoken.
 */
#include "Resource/TexImage/ReaderRefusal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace TexImage {

namespace {

thread_local RefusalScope* current = nullptr;

// The file's own name, after its last folder.
const char* FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// Scopes must end in the reverse order of their creation, since each destructor puts back the
// scope it found.
RefusalScope::RefusalScope(const char* osPath) : path(osPath ? osPath : ""), outer(current) {
    current = this;
}

RefusalScope::~RefusalScope() {
    current = outer;
}

void TellRefusal(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    RefusalScope* scope = current;
    // An inner scope with an empty path hides a named outer one, so its lines go out unfiltered.
    if (!scope || scope->path.empty()) {
        Debugger::LogFiltered(Debugger::LogResourceLoadError, "%s", line);
        return;
    }
    if (scope->told) {
        return;
    }
    // Set before the FirstRefusal check, so a repeated refusal also silences the later lines of
    // this read.
    scope->told = true;
    if (!FileIO::Os::FirstRefusal(scope->path.c_str(), line)) {
        return;
    }
    // A line that does not name its file says which one it is.
    if (std::strstr(line, FileName(scope->path)) != nullptr) {
        Debugger::LogFiltered(Debugger::LogResourceLoadError, "%s", line);
    } else {
        Debugger::LogFiltered(Debugger::LogResourceLoadError, "%s: %s", line, scope->path.c_str());
    }
}

}  // namespace TexImage
}  // namespace Tovra
