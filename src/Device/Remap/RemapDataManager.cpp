/*
 * Keeps one remap table for the process and fills it from a file under the program folder. The
 * first call to Instance creates the manager and loads the table before any caller sees it.
 */
#include "Device/Remap/RemapDataManager.h"

#include "foundation/Archive.h"
#include "foundation/BufferedFile.h"
#include "foundation/DefaultFolders.h"

namespace Tovra {
namespace Remap {

RemapDataManager::RemapDataManager() {}

RemapDataManager& RemapDataManager::Instance() {
    // The manager is allocated and not deleted, so no static destructor takes the table away
    // during exit.
    static RemapDataManager* manager = [] {
        auto* made = new RemapDataManager;
        made->LoadRemapFile(GetRemapFilePath());
        return made;
    }();
    return *manager;
}

FileIO::Path RemapDataManager::GetRemapFilePath() {
    FileIO::DefaultFolders& folders = FileIO::DefaultFolders::Instance();
    return folders.GetPath(FileIO::DefaultFolders::Program).ConcatText("devicedb/RemapData.dat");
}

void RemapDataManager::LoadRemapFile(const FileIO::Path& file) {
    FileIO::BufferedFile input;
    if (!input.Open(file, FileIO::File::kRead | FileIO::File::kBinary))
        return;
    FileIO::Archive ar(&input);
    table.Read(ar);
}

}  // namespace Remap
}  // namespace Tovra
