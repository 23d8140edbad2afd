// Fuzz target: a window icon file (".ico"): its directory, then the image picked for each of a
// few wanted sizes, as a bitmap or a PNG.
#include <cstddef>
#include <cstdint>

#include "foundation/Debugger.h"
#include "platform/win/IconImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    for (int wanted : {16, 32, 256}) {
        Tovra::Win::IconImage icon;
        Tovra::Win::ReadIconData(data, size, wanted, &icon);
    }
    return 0;
}
