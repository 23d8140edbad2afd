#include "Object/Fbx/Base/FbxFileKind.h"

#include <cstdint>

#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Fbx {

namespace {
// Versions at and above this are no engine's: the readers are at single digits.
constexpr int32_t kFirstForeignVersion = 0x100;
}  // namespace

std::string ModelFileProblem(const FileIO::Path& path) {
    FileIO::File file;
    if (!file.Open(path, FileIO::File::kBinary)) {
        return std::string();
    }
    FileIO::Archive archive(&file);
    int32_t version = -1;
    const bool read = archive.ReadInt32(version);
    archive.Close();
    if (read && version >= 0 && version < kFirstForeignVersion) {
        return std::string();
    }
    return std::string(path.GetWindowsPath().GetText()) + " is not a model file";
}

}  // namespace Fbx
}  // namespace Tovra
