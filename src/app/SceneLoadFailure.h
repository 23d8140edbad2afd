#pragma once
// Why a scene file did not load, for the program's one log line about it.
#include <string>

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Component {
struct ContainerLoadOutcome;
}
namespace Tool {

// Why the file cannot be a scene, checked before loading it: the resolved file
// followed by the reason (missing, unreadable, a folder, empty, not a scene,
// newer than this engine with the archive's version text). Empty when the file
// starts as a scene of this engine does.
std::string SceneFileProblem(const FileIO::Path& scene);
// As SceneFileProblem, and "damaged" for a file that starts as a scene.
std::string DescribeSceneLoadFailure(const FileIO::Path& scene);
// What a load that kept part of the file left out: "N records skipped (of the
// classes A, B)" and, when reading stopped, where and that the rest is lost.
std::string DescribePartialLoad(const Component::ContainerLoadOutcome& outcome);

}  // namespace Tool
}  // namespace Tovra
