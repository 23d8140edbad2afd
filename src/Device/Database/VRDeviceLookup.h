#pragma once
// The device database: every description file under the program's "devicedb" folder, read once
// per process at the first lookup.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Device/Database/VRDeviceCategory.h"
#include "Device/Database/VRDeviceInfo.h"

namespace Tovra {
namespace Device {

class VRDeviceLookupImpl {
public:
    VRDeviceLookupImpl();
    ~VRDeviceLookupImpl();

    // Scans the folder: its "xml" files first (sorted bytewise by name), then its sub-folders,
    // each folder once however many links lead to it.
    void LoadDatabase(const std::string& folder);
    void ScanFolder(const std::string& folder, int depth = 0);
    // Reads one regular file of a bounded size; an unreadable one is skipped silently, anything
    // else (a FIFO, a device, a huge or bad file) is logged and skipped.
    void LoadXmlFile(const std::string& path);
    // Parses the text of a description file found in folder under fileName.
    void LoadXmlText(const char* text, size_t length, const String& folder, const String& fileName);

    VRDeviceInfo* FindDevice(const char* deviceId) const { return table.Find(deviceId); }
    VRDeviceCategory* FindCategory(const char* categoryName) const;

    VRDeviceInfoTable table;
    // The last category file read; null before the first.
    std::unique_ptr<VRDeviceCategoryRoot> categoryRoot;

private:
    void ReadDevice(const void* root, const String& folder, const String& fileName);
    void ReadCategoryFile(const void* root);

    // Trees that a later category file replaced: devices read before still point into them.
    std::vector<std::unique_ptr<VRDeviceCategoryRoot>> replacedRoots;
    // Device and inode of every folder the running scan entered.
    std::set<std::pair<uint64_t, uint64_t>> visitedFolders;
};

class VRDeviceLookup {
public:
    // The process's database; the first call reads "devicedb" under the program folder.
    static VRDeviceLookup& Instance();
    static std::string GetDatabaseFolder();

    VRDeviceInfo* FindDevice(const char* deviceId) const { return impl->FindDevice(deviceId); }
    VRDeviceLookupImpl& GetImpl() { return *impl; }

private:
    VRDeviceLookup();
    std::unique_ptr<VRDeviceLookupImpl> impl;
};

}  // namespace Device
}  // namespace Tovra
