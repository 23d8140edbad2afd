#pragma once
// Whether a file can be one of a converted model's files (".ffbx", ".fmesh", ".fani") before its
// reader runs: each starts with its record's version, a small number, which text or a file of
// another kind never gives.
#include <string>

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Fbx {

// Empty when the file may be read (also when it is there but cannot be opened: its reader says
// so); else "<file> is missing" or "<file> is not a model file".
std::string ModelFileProblem(const FileIO::Path& path);

}  // namespace Fbx
}  // namespace Tovra
