// Fuzz target: OBJ reader (both passes). It reads files only, so each input goes to one
// scratch file of this process first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Resource/Mesh/ObjReader.h"
#include "foundation/Debugger.h"
#include "foundation/Path.h"

using namespace Tovra;

namespace {

const std::string& ScratchFile() {
    static const std::string file = "/tmp/vl-fuzz-obj-" + std::to_string(getpid()) + ".obj";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;  // refused inputs log a line each
    FILE* out = std::fopen(ScratchFile().c_str(), "wb");
    if (!out)
        return 0;
    const bool written = std::fwrite(data, 1, size, out) == size;
    std::fclose(out);
    if (written) {
        FileIO::Path path;
        path.SetAbsolute(ScratchFile().c_str());
        Mesh::ObjReader reader;
        if (reader.CountStatements(path))
            reader.ReadFile(path);
    }
    std::remove(ScratchFile().c_str());
    return 0;
}
