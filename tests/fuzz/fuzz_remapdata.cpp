// Fuzz target: "RemapData.dat", the device remap table.
#include <cstddef>
#include <cstdint>

#include "Device/Remap/RemapDataTable.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "FuzzInputFile.h"

using namespace Tovra;

// Parses the input as a remap table through an in-memory archive, then looks up one fixed
// identifier in whatever table resulted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;
    if (size > size_t(INT32_MAX))
        return 0;
    FuzzInputFile file(data, size);
    FileIO::Archive archive(&file);
    Remap::RemapDataTable table;
    table.Read(archive);
    // The lookup runs whatever the read produced, so an empty or partly filled table is exercised
    // too.
    table.Remap(BasicType::String("141EAFE0-3046-4A78-A273-38D1E5462E14"));
    return 0;
}
