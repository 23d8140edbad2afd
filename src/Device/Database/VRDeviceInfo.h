#pragma once
// One device described in the device database: its id, its plug-in library and where that lives.
#include "Device/Database/VRDeviceCategory.h"
#include "foundation/Array.h"
#include "foundation/InstanceArray.h"
#include "foundation/SortedArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace Device {

// An element of a device file other than "plugindll" and "category".
class VRDeviceInfoProperty {
public:
    String elementName;
    String nameAttribute;
    String value;
};

class VRDeviceInfoProperties : public DataCollection::InstanceArray<VRDeviceInfoProperty*> {};

class VRDeviceInfo {
public:
    VRDeviceInfo();
    ~VRDeviceInfo();

    String uuid;
    String plugindll;
    // The folder of the description file, which the plug-in is loaded from.
    String folder;
    String fileName;
    VRDeviceInfoProperties properties;
    // Not owned: categories of the tree that was current when the file was read.
    DataCollection::Array<VRDeviceCategory*, VRDeviceCategory*> categories;
};

// Sorted by uuid (bytewise); a repeated uuid is kept beside the existing one.
class VRDeviceInfoTable : public DataCollection::StringSortedInstanceArray<VRDeviceInfo*> {
public:
    VRDeviceInfoTable();
    ~VRDeviceInfoTable() override;

    const char* KeyOf(VRDeviceInfo* const& element) const override;
    // Exact, case-sensitive; null when absent.
    VRDeviceInfo* Find(const char* deviceId) const;
};

}  // namespace Device
}  // namespace Tovra
