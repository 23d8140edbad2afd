// Fuzz target: a device or device-category description file of the device database. Each input
// is read twice, so that a category tree it declares is used (and replaced) by the second read.
#include <cstddef>
#include <cstdint>

#include "Device/Database/VRDeviceLookup.h"
#include "foundation/Debugger.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Debugger::LogMask = 0;
    Device::VRDeviceLookupImpl lookup;
    const BasicType::String folder("/fuzz/devicedb");
    const BasicType::String fileName("device.xml");
    lookup.LoadXmlText(reinterpret_cast<const char*>(data), size, folder, fileName);
    lookup.LoadXmlText(reinterpret_cast<const char*>(data), size, folder, fileName);
    for (const Device::VRDeviceInfo* device : lookup.table) {
        for (const Device::VRDeviceCategory* category : device->categories)
            category->GetFullName();
    }
    return 0;
}
