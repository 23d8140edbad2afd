#pragma once
// The remap records sorted by source id (bytewise); a repeated source id goes in front of the
// equal record the search meets.
#include "Device/Remap/RemapData.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Remap {

class RemapDataTable : public DataCollection::StringSortedInstanceArray<RemapData*> {
public:
    static constexpr uint32_t kFileVersion = 1;

    RemapDataTable();
    ~RemapDataTable() override;

    const char* KeyOf(RemapData* const& element) const override;

    // The target of the first record for exactly this id whose second text is empty, else the id.
    // One step only: a target is not remapped again.
    String Remap(const String& id) const;

    // Version, count and records. A newer version adds nothing; a damaged file keeps the records
    // read before the first failing read, and the count never sizes anything.
    void Read(FileIO::Archive& ar);
};

}  // namespace Remap
}  // namespace Tovra
