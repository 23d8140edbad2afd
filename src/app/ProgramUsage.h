#pragma once
// The program's usage: on standard output for --help, which ends the program before anything
// starts; on standard error when no scene is named, and the run then goes on with the empty world.
#include <cstdio>
#include <string>

namespace Tovra {
namespace Tool {

// guide: the user guide's full path; empty when the program has none beside it. emptyWorld: the
// last line says that the empty world runs now.
void PrintProgramUsage(std::FILE* out, const std::string& guide, bool emptyWorld);

}  // namespace Tool
}  // namespace Tovra
