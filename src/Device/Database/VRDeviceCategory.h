#pragma once
// The tree of device categories that a category file declares.
#include "foundation/InstanceArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace Device {

using BasicType::String;

class VRDeviceCategory {
public:
    VRDeviceCategory();
    ~VRDeviceCategory();

    // This category or one below it with exactly that name, depth first, each before its children.
    VRDeviceCategory* Find(const char* categoryName);
    // "/" and the names from the top down: "/Tracker/Hand".
    String GetFullName() const;

    String name;
    String type;
    VRDeviceCategory* parent = nullptr;
    DataCollection::InstanceArray<VRDeviceCategory*> children;
};

class VRDeviceCategoryRoot {
public:
    VRDeviceCategoryRoot();
    ~VRDeviceCategoryRoot();

    // The first category of that name, top-level categories in document order.
    VRDeviceCategory* Find(const char* categoryName);

    String version;
    DataCollection::InstanceArray<VRDeviceCategory*> categories;
};

}  // namespace Device
}  // namespace Tovra
