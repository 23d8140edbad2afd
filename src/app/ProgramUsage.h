#pragma once
// The program's usage, printed on standard error when no scene is named: the run then goes on
// with the empty world, as it always has without a scene.
#include <cstdio>

namespace Tovra {
namespace Tool {

void PrintProgramUsage(std::FILE* out);

}  // namespace Tool
}  // namespace Tovra
