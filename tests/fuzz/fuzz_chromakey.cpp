// Fuzz target: "Temp/Chromakey.conf", the key colour bounds of the image component.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Device/Kinect/ChromakeyFile.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"

using namespace Tovra;

namespace {

// The input read in place: a memory file would allocate a whole block per run.
class ChromakeyFuzzBytes : public FileIO::FileBase {
public:
    ChromakeyFuzzBytes(const uint8_t* data, size_t size) : bytes(data), length(static_cast<int64_t>(size)) {}
    int64_t Tell() override { return position; }
    int64_t SeekToEnd() override { return position = length; }
    void Rewind() override { position = 0; }
    int64_t GetSize() override { return length; }
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t n = count < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(count, length - position));
        if (n > 0)
            std::memcpy(buffer, bytes + position, static_cast<size_t>(n));
        position += n;
        return n;
    }

private:
    const uint8_t* bytes;
    int64_t length;
    int64_t position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;
    if (size > size_t(INT32_MAX))
        return 0;
    ChromakeyFuzzBytes file(data, size);
    FileIO::Archive archive(&file);
    const Device::ChromakeyBounds bounds = Device::ReadChromakeyLines(archive);
    // What is read is written back as the component does at its end.
    const std::string text = Device::FormatChromakeyText(bounds.values);
    if (text.size() > 6 * 512)
        __builtin_trap();
    return 0;
}
