// Fuzz target: binary STL reader.
#include <cstddef>
#include <cstdint>

#include "Resource/Mesh/STLLoader.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/MemFile.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;  // refused inputs log a line each
    if (size > size_t(INT32_MAX))
        return 0;
    // One block the size of the input: a megabyte block per input would cost more than parsing.
    FileIO::MemFile file(static_cast<int32_t>(size > 0 ? size : 1));
    file.Write(data, static_cast<int32_t>(size));
    file.Rewind();
    FileIO::Archive archive(&file);
    Mesh::STLLoader loader;
    loader.swapAxes = true;
    loader.Parse(archive);
    return 0;
}
