#pragma once
// One log line of the file layer, in the logger's file-error category (0x20).

namespace Tovra {
namespace FileIO {

void LogFileProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace FileIO
}  // namespace Tovra
