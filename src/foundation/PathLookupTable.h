#pragma once
// The process-wide table of named folders, kept in the order of the pooled
// name addresses. It points to the registered Path objects and owns none.
#include "foundation/InternStringSortedArray.h"

namespace Tovra {
namespace FileIO {

class Path;

class PathLookupTable : public DataCollection::InternStringSortedArray<Path*> {
public:
    static PathLookupTable& Instance();
    ~PathLookupTable() override;

    const BasicType::InternString& KeyOf(Path* const& entry) const override;

    // Sets the path's registered name and inserts it; an equal name already
    // present stays, so both entries are kept.
    void Register(Path& path, BasicType::InternString name);
    // The first entry in table order whose registered name has this text; the
    // default folders are created on the first lookup.
    static const Path* Find(const char* name);
    const Path* GetAt(int index) const { return data[index]; }

    // Takes exactly this path out (called by its destructor): another path
    // registered under the same name stays. Safe at exit after the table is gone.
    static void Unregister(const Path* path);

private:
    PathLookupTable() = default;
};

}  // namespace FileIO
}  // namespace Tovra
