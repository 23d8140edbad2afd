#pragma once
// A captured frame written under its file name only when whole, and never into a frame another
// run (capturing into the same folder) is writing at the same time.
#include <string>

namespace Tovra {
namespace Tool {

struct CapturedFrame;

// Writes the frame as PATH.writing, held by this run while it writes, and renames it to PATH.
// False with the reason in the system's words when it was not written; the in-progress file of
// another run is neither written nor removed.
bool WriteFrameFile(const CapturedFrame& frame, const std::string& path, std::string& reason);

}  // namespace Tool
}  // namespace Tovra
