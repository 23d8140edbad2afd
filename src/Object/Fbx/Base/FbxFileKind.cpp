#include "Object/Fbx/Base/FbxFileKind.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/OsFileSystem.h"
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
        // Missing when nothing of that name is there (in any letter case); a file that is there
        // but cannot be opened is left to its reader.
        const std::string name = path.GetWindowsPath().GetText();
        std::error_code error;
        if (!std::filesystem::exists(FileIO::Os::ResolveCaseInsensitive(name.c_str()), error)) {
            return name + " is missing";
        }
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
