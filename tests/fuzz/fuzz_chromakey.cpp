// Fuzz target: "Temp/Chromakey.conf", the key colour bounds of the image component.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Device/Kinect/ChromakeyFile.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "FuzzInputFile.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;
    if (size > size_t(INT32_MAX))
        return 0;
    FuzzInputFile file(data, size);
    FileIO::Archive archive(&file);
    const Device::ChromakeyBounds bounds = Device::ReadChromakeyLines(archive);
    // What is read is written back as the component does at its end.
    const std::string text = Device::FormatChromakeyText(bounds.values);
    if (text.size() > 6 * 512)
        __builtin_trap();
    return 0;
}
