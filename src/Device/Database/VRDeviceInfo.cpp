/*
 * Gives the device table its sort key, the uuid, and looks devices up by that key, with a null
 * element or null id treated as the empty string.
 */
#include "Device/Database/VRDeviceInfo.h"

namespace Tovra {
namespace Device {

VRDeviceInfo::VRDeviceInfo() {}

VRDeviceInfo::~VRDeviceInfo() {}

VRDeviceInfoTable::VRDeviceInfoTable() {}

VRDeviceInfoTable::~VRDeviceInfoTable() {}

const char* VRDeviceInfoTable::KeyOf(VRDeviceInfo* const& element) const {
    return element ? element->uuid.GetText() : "";
}

VRDeviceInfo* VRDeviceInfoTable::Find(const char* deviceId) const {
    const int index = IndexOf(deviceId ? deviceId : "");
    return index >= 0 ? data[index] : nullptr;
}

}  // namespace Device
}  // namespace Tovra
