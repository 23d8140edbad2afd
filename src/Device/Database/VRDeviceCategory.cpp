/*
 * Searches a tree of device categories by name and builds a category's path from its chain of
 * parents. The root object has no name to compare and only passes the search to its categories.
 */
#include "Device/Database/VRDeviceCategory.h"

#include <cstring>

namespace Tovra {
namespace Device {

VRDeviceCategory::VRDeviceCategory() {}

VRDeviceCategory::~VRDeviceCategory() {}

// Depth first, the category itself before its children, so the first match in that order wins. A
// null name is compared as "".
VRDeviceCategory* VRDeviceCategory::Find(const char* categoryName) {
    if (std::strcmp(name.GetText(), categoryName ? categoryName : "") == 0)
        return this;
    for (VRDeviceCategory* child : children) {
        if (VRDeviceCategory* found = child ? child->Find(categoryName) : nullptr)
            return found;
    }
    return nullptr;
}

// Recurses up to the category without a parent: B below A gives "/A/B".
String VRDeviceCategory::GetFullName() const {
    String fullName = parent ? parent->GetFullName() : String();
    fullName.AppendText("/");
    fullName.Append(name);
    return fullName;
}

VRDeviceCategoryRoot::VRDeviceCategoryRoot() {}

VRDeviceCategoryRoot::~VRDeviceCategoryRoot() {}

VRDeviceCategory* VRDeviceCategoryRoot::Find(const char* categoryName) {
    for (VRDeviceCategory* category : categories) {
        if (VRDeviceCategory* found = category ? category->Find(categoryName) : nullptr)
            return found;
    }
    return nullptr;
}

}  // namespace Device
}  // namespace Tovra
