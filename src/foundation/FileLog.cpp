/*
 * Hands printf-style arguments to the logger singleton as a va_list, always under the file-error
 * category.
 */
#include "foundation/FileLog.h"

#include <cstdarg>

#include "foundation/Debugger.h"

namespace Tovra {
namespace FileIO {

void LogFileProblem(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Debugger::Debugger::Instance()->LogFilteredV(Debugger::LogFileError, format, args);
    va_end(args);
}

}  // namespace FileIO
}  // namespace Tovra
