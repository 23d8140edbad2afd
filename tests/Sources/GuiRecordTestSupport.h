#pragma once
// Records of GUI components as bytes, and loading them back, for the record tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Archive.h"
#include "foundation/ArchiveTarget.h"
#include "foundation/MemFile.h"
#include "support/StoredIds.h"

namespace GuiRecordTest {

// The target's record; the save itself must succeed.
inline std::vector<uint8_t> SavedBytes(Tovra::FileIO::ArchiveTarget& target) {
    Tovra::FileIO::MemFile memory;
    Tovra::FileIO::Archive ar(&memory);
    EXPECT_TRUE(target.Save(ar));
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Loads the bytes into target; the archive's error text when the load fails, else empty.
inline std::string LoadBytes(Tovra::FileIO::ArchiveTarget& target, const std::vector<uint8_t>& bytes,
                             bool& loaded) {
    Tovra::FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    Tovra::FileIO::Archive ar(&memory);
    loaded = target.Load(ar);
    return ar.GetErrorText().GetText() ? ar.GetErrorText().GetText() : "";
}

}  // namespace GuiRecordTest
