#pragma once
// The process's remap table, read once from "devicedb/RemapData.dat" in the program folder.
#include "Device/Remap/RemapDataTable.h"

namespace Tovra {
namespace FileIO {
class Path;
}
namespace Remap {

class RemapDataManager {
public:
    // The process's manager; its first use reads the file, which is never read again.
    static RemapDataManager& Instance();
    // "devicedb/RemapData.dat" under the program folder.
    static FileIO::Path GetRemapFilePath();

    RemapDataManager();
    // Adds the records of the file; a missing, unreadable or newer file adds nothing, silently.
    void LoadRemapFile(const FileIO::Path& file);

    RemapDataTable& GetTable() { return table; }
    String Remap(const String& id) const { return table.Remap(id); }

private:
    RemapDataTable table;
};

}  // namespace Remap
}  // namespace Tovra
