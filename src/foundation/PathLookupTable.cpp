#include "foundation/PathLookupTable.h"

#include <cstring>

#include "foundation/DefaultFolders.h"
#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

namespace {
bool tableAlive = false;
}

PathLookupTable& PathLookupTable::Instance() {
    static PathLookupTable table;
    tableAlive = true;
    return table;
}

PathLookupTable::~PathLookupTable() {
    tableAlive = false;
}

const BasicType::InternString& PathLookupTable::KeyOf(Path* const& entry) const {
    return entry->registeredName;
}

void PathLookupTable::Register(Path& path, BasicType::InternString name) {
    path.registeredName = name;
    Add(&path);
}

const Path* PathLookupTable::Find(const char* name) {
    DefaultFolders::Instance();
    PathLookupTable& table = Instance();
    if (!name) {
        name = "";
    }
    for (const Path* entry : table) {
        if (strcmp(entry->registeredName.GetText(), name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

void PathLookupTable::Unregister(const Path* path) {
    if (!tableAlive) {
        return;
    }
    PathLookupTable& table = Instance();
    for (int i = 0; i < table.GetCount(); ++i) {
        if (table[i] == path) {
            table.RemoveAt(i);
            return;
        }
    }
}

}  // namespace FileIO
}  // namespace Tovra
