// Fuzz target: the coding server's command stream, cut at points the input chooses. The first
// byte of each piece gives its length; a block never grows past the cap, which the memory limit
// of scripts/fuzz proves.
#include <cstddef>
#include <cstdint>

#include "Object/TaskYardComponent/TaskYardBlockReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Script::TaskYardBlockReader reader;
    size_t at = 0;
    while (at < size) {
        const size_t piece = 1 + data[at++] % 64;
        size_t end = at + piece < size ? at + piece : size;
        while (at < end) {
            size_t used = 0;
            const auto outcome = reader.Feed(data + at, end - at, &used);
            at += used;
            if (outcome == Tovra::Script::TaskYardBlockReader::Outcome::kFatal)
                return 0;
            if (outcome == Tovra::Script::TaskYardBlockReader::Outcome::kBlock &&
                reader.GetBlock().size() > static_cast<size_t>(Tovra::Script::TaskYardBlockReader::kMaxBlock))
                __builtin_trap();
            if (used == 0)
                break;
        }
    }
    return 0;
}
