#pragma once
// The program's usage, printed on standard error when no scene is named: the run then goes on
// with the empty world, as it always has without a scene.
#include <cstdio>
#include <string>

namespace Tovra {
namespace Tool {

// guide: the user guide's full path; empty when the program has none beside it.
void PrintProgramUsage(std::FILE* out, const std::string& guide);

}  // namespace Tool
}  // namespace Tovra
