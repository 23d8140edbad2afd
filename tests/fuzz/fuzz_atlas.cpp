// Fuzz target: the texture atlas description (XML text).
#include <cstddef>
#include <cstdint>

#include "Resource/Texture/Atlas/AtlasParser.h"
#include "foundation/Debugger.h"

// Parses the raw bytes as text, with an explicit length, in a parser made per input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    // The length is passed as int, which a larger size would not fit.
    if (size > size_t(INT32_MAX))
        return 0;
    Tovra::Resource::AtlasParser parser;
    parser.ParseText(reinterpret_cast<const char*>(data), static_cast<int>(size));
    return 0;
}
