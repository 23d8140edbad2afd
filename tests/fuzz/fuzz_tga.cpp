// Fuzz target: TGA reader.
#include <cstddef>
#include <cstdint>

#include "Resource/TexImage/RawImage.h"
#include "foundation/Debugger.h"

using namespace Tovra::TexImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;  // keep the run quiet apart from unfiltered lines
    RawImage image;
    image.LoadTGAFromMemory(data, size, "fuzz.tga");
    return 0;
}
