/*
 * Fills the remap table from an archive and answers id lookups from it. Read checks the version
 * before it touches any record, and Remap hands back the id itself when no record applies.
 */
#include "Device/Remap/RemapDataTable.h"

#include <memory>

#include "foundation/Archive.h"

namespace Tovra {
namespace Remap {

RemapDataTable::RemapDataTable() {}

RemapDataTable::~RemapDataTable() {}

const char* RemapDataTable::KeyOf(RemapData* const& element) const {
    return element ? element->sourceId.GetText() : "";
}

String RemapDataTable::Remap(const String& id) const {
    // Walks the records in order instead of searching by key, so a record with a second text is
    // passed over and a later one with the same source id can still match.
    for (int i = 0; i < count; ++i) {
        const RemapData* record = data[i];
        if (record && !record->secondText.IsNotEmpty() && String::Equals(record->sourceId, id))
            return record->targetId;
    }
    return id;
}

void RemapDataTable::Read(FileIO::Archive& ar) {
    uint32_t version = 0;
    if (!ar.ReadUInt32(version))
        return;
    // The archive's check takes a signed version; a huge stored one must not pass as negative.
    if (version > kFileVersion ||
        !ar.CheckVersion(static_cast<int>(version), kFileVersion, __LINE__, "Device\\Remap\\RemapDataTable"))
        return;
    int32_t recordCount = 0;
    if (!ar.ReadInt32(recordCount))
        return;
    for (int32_t i = 0; i < recordCount; ++i) {
        std::unique_ptr<RemapData> record(new RemapData);
        if (!record->Load(ar))
            return;
        // Only a fully read record is released to the array; one that fails to load is still held
        // by the unique_ptr and freed on return.
        Add(record.release());
    }
}

}  // namespace Remap
}  // namespace Tovra
