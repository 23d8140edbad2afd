#pragma once
// Small file services: whole files as text, and the engine's 64-bit ids.
#include <cstdint>

namespace Tovra {
namespace BasicType {
class String;
}
namespace FileIO {

class Path;

// The text ends at the first zero byte of the file; out is unchanged when the
// file does not open.
bool ReadFileToString(const Path& path, BasicType::String& out);

// Low 32 bits of the time in seconds in the upper half, a process-wide counter
// in the lower half.
uint64_t GenerateUniqueId();
// The counter shared by every id maker (component ids step it the same way).
uint32_t& UniqueIdCounter();
// counter + 1, wrapping to 0 where it would become 0xFFFFFFFF.
uint32_t StepUniqueIdCounter();

}  // namespace FileIO
}  // namespace Tovra
