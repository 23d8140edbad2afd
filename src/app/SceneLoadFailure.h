#pragma once
// Why a scene file did not load, for the program's one log line about it.
#include <string>

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Tool {

// The resolved file followed by the reason: missing, unreadable, not a scene,
// newer than this engine (with the archive's version text), or damaged.
std::string DescribeSceneLoadFailure(const FileIO::Path& scene);

}  // namespace Tool
}  // namespace Tovra
