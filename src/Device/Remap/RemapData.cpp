/*
 * Stores one remap record as four strings and a byte; Load and Save must keep the same field
 * order, and a failed Load leaves the fields already read overwritten.
 */
#include "Device/Remap/RemapData.h"

#include "foundation/Archive.h"

namespace Tovra {
namespace Remap {

bool RemapData::Load(FileIO::Archive& ar) {
    return ar.ReadString(sourceId) && ar.ReadString(secondText) && ar.ReadString(targetId) &&
           ar.ReadString(fourthText) && ar.ReadUInt8(lastByte);
}

void RemapData::Save(FileIO::Archive& ar) const {
    ar.WriteString(sourceId);
    ar.WriteString(secondText);
    ar.WriteString(targetId);
    ar.WriteString(fourthText);
    ar.WriteUInt8(lastByte);
}

}  // namespace Remap
}  // namespace Tovra
