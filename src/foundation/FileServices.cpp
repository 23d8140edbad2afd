/*
 * Loads whole files as text and makes 64-bit ids from the clock and one shared counter.
 */
#include "foundation/FileServices.h"

#include <ctime>
#include <vector>

#include "foundation/File.h"

namespace Tovra {
namespace FileIO {

bool ReadFileToString(const Path& path, BasicType::String& out) {
    File file;
    if (!file.Open(path, File::kBinary)) {
        return false;
    }
    int64_t size = file.GetSize();
    // The upper limit keeps size plus the terminator within int32_t: 0x7FFFFFFE + 1 is 0x7FFFFFFF.
    if (size < 0 || size > 0x7FFFFFFE) {
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
    int32_t n = file.Read(buffer.data(), static_cast<int32_t>(size));
    buffer[n > 0 ? n : 0] = 0;
    out = BasicType::String(buffer.data());
    return true;
}

uint32_t& UniqueIdCounter() {
    static uint32_t counter = 0;
    return counter;
}

uint32_t StepUniqueIdCounter() {
    uint32_t& counter = UniqueIdCounter();
    // The step comes before the use, so a counter at 0 yields 1, and 0xFFFFFFFE is followed by 0.
    counter = counter + 1 == 0xFFFFFFFFu ? 0 : counter + 1;
    return counter;
}

uint64_t GenerateUniqueId() {
    uint32_t low = StepUniqueIdCounter();
    uint64_t now = static_cast<uint64_t>(time(nullptr)) & 0xFFFFFFFFu;
    return (now << 32) | low;
}

}  // namespace FileIO
}  // namespace Tovra
