#pragma once
// One record of "devicedb/RemapData.dat": a requested device id and the id to open instead.
#include <cstdint>

#include "foundation/String.h"

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Remap {

using BasicType::String;

class RemapData {
public:
    // Four texts and a byte; false at the first field that cannot be read.
    bool Load(FileIO::Archive& ar);
    void Save(FileIO::Archive& ar) const;

    String sourceId;
    // The record applies only while this is empty.
    String secondText;
    String targetId;
    String fourthText;
    uint8_t lastByte = 0;
};

}  // namespace Remap
}  // namespace Tovra
