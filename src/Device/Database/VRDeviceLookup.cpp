/*
 * Builds the in-memory device database by walking a folder tree and parsing each XML description
 * in it. A scan passes each file's text to a parser step, which checks the nesting, runs rapidxml
 * and branches on the root element to read either one device or a whole category tree. Devices
 * resolve category names to pointers while they are read, so a category file has to be read before
 * the device files that name its categories. The process-wide instance runs the scan once, on
 * first use, and lookups afterwards read the result.
 */
#include "Device/Database/VRDeviceLookup.h"

#include <rapidxml/rapidxml.hpp>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/Debugger.h"
#include "foundation/DefaultFolders.h"
#include "foundation/OsFileSystem.h"
#include "foundation/XmlNesting.h"

namespace Tovra {
namespace Device {

namespace {

using DeviceXmlNode = rapidxml::xml_node<char>;

// Sub-folders deeper than this are not scanned.
constexpr int kMaxDeviceFolderDepth = 32;
// A description file is a few lines of XML; anything far larger is not one.
constexpr size_t kMaxDeviceFileSize = 1 << 20;

// Ignores case, so "<Device>" and "<device>" are the same element. It relies on the parse running
// with flags 0, which makes rapidxml terminate names and values in the buffer.
bool DeviceXmlNameIs(const DeviceXmlNode* node, const char* name) {
    return strcasecmp(node->name(), name) == 0;
}

String DeviceXmlTrimmed(const char* text) {
    String trimmed(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    return trimmed;
}

// The first attribute whose name matches without regard to case wins; a missing attribute and an
// empty one both give an empty string.
String DeviceXmlAttribute(const DeviceXmlNode* node, const char* name) {
    for (auto* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute()) {
        if (strcasecmp(attribute->name(), name) == 0)
            return DeviceXmlTrimmed(attribute->value());
    }
    return String();
}

// Returns the node itself when it is an element already. Text between elements forms data nodes of
// its own, which the callers' loops must not mistake for children.
const DeviceXmlNode* DeviceXmlElementFrom(const DeviceXmlNode* node) {
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

const DeviceXmlNode* FirstDeviceXmlChild(const DeviceXmlNode* node) {
    return DeviceXmlElementFrom(node->first_node());
}

const DeviceXmlNode* NextDeviceXmlSibling(const DeviceXmlNode* node) {
    return DeviceXmlElementFrom(node->next_sibling());
}

// Calls itself for nested categories, so its recursion is as deep as the file's nesting, which
// LoadXmlText has bounded before. An element's value is its first piece of text, so a parent's
// name stands before its child elements.
VRDeviceCategory* ReadDeviceCategory(const DeviceXmlNode* element, VRDeviceCategory* parent) {
    auto* category = new VRDeviceCategory;
    category->name = DeviceXmlTrimmed(element->value());
    category->type = DeviceXmlAttribute(element, "type");
    category->parent = parent;
    // The parent has to be set by now, because the full name is put together from the names above
    // this category.
    Debugger::Log("Category %s (type %s) Loaded ", category->GetFullName().GetText(),
                  category->type.GetText());
    for (const DeviceXmlNode* child = FirstDeviceXmlChild(element); child;
         child = NextDeviceXmlSibling(child)) {
        if (DeviceXmlNameIs(child, "category"))
            category->children.Add(ReadDeviceCategory(child, category));
    }
    return category;
}

// No folder part, so that the library is the one in the device's own folder whatever the data
// file says. An empty name stays: it loads nothing and the open fails as "not loaded".
bool IsPlainFileName(const String& name) {
    const char* text = name.GetText() ? name.GetText() : "";
    // The dot names are compared whole: "hand..so" passes, while "sub/hand.so" and "..\hand.so"
    // fail because of the separator.
    return std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0 &&
           std::strpbrk(text, "/\\") == nullptr;
}

// Looks at what follows the last dot and is case-sensitive: "a.b.xml" passes, "a.XML" and "xml" do
// not.
bool HasXmlExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "xml") == 0;
}

}  // namespace

VRDeviceLookupImpl::VRDeviceLookupImpl() {}

VRDeviceLookupImpl::~VRDeviceLookupImpl() {}

VRDeviceCategory* VRDeviceLookupImpl::FindCategory(const char* categoryName) const {
    return categoryRoot ? categoryRoot->Find(categoryName) : nullptr;
}

// Clearing first lets a repeated scan enter the same folders again. The table is not cleared, so
// such a scan adds its devices beside those already there.
void VRDeviceLookupImpl::LoadDatabase(const std::string& folder) {
    visitedFolders.clear();
    ScanFolder(folder);
    visitedFolders.clear();
}

void VRDeviceLookupImpl::ScanFolder(const std::string& folder, int depth) {
    // A folder reached again through a link is scanned once: links back up the tree never end.
    if (depth > kMaxDeviceFolderDepth) {
        // The starting folder has depth 0, so a folder at depth 32 is still scanned and one at
        // depth 33 is not.
        Debugger::Log("Device folder %s is nested deeper than %d folders; skipped", folder.c_str(),
                      kMaxDeviceFolderDepth);
        return;
    }
    struct stat info;
    // stat follows links, so a link and its target yield the same device and inode pair. A missing
    // folder ends the scan silently and leaves the database as it was.
    if (::stat(folder.c_str(), &info) != 0)
        return;
    if (!visitedFolders.insert({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)})
             .second) {
        Debugger::Log("Device folder %s was scanned already; skipped", folder.c_str());
        return;
    }
    std::vector<FileIO::Os::FolderEntry> entries;
    if (!FileIO::Os::ListFolder(folder.c_str(), entries))
        return;
    // The OS lists in no fixed order; bytewise by name puts "devicedb"'s category files first
    // everywhere, before the device files in its sub-folders.
    std::sort(
        entries.begin(), entries.end(),
        [](const FileIO::Os::FolderEntry& a, const FileIO::Os::FolderEntry& b) { return a.name < b.name; });
    // Files and sub-folders take two passes so that this folder's categories exist before any
    // device below is read. Within one folder the name order decides: a device file sees only the
    // category files sorted before it.
    for (const FileIO::Os::FolderEntry& entry : entries) {
        if (!entry.isFolder && HasXmlExtension(entry.name))
            LoadXmlFile(folder + "/" + entry.name);
    }
    for (const FileIO::Os::FolderEntry& entry : entries) {
        if (entry.isFolder)
            ScanFolder(folder + "/" + entry.name, depth + 1);
    }
}

void VRDeviceLookupImpl::LoadXmlFile(const std::string& path) {
    std::vector<char> text;
    switch (FileIO::Os::ReadRegularFile(path.c_str(), kMaxDeviceFileSize, text)) {
        case FileIO::Os::RegularFileRead::kRead:
            break;
        case FileIO::Os::RegularFileRead::kNotRegular:
            Debugger::Log("Device file %s is not a regular file; skipped", path.c_str());
            return;
        case FileIO::Os::RegularFileRead::kTooLarge:
            Debugger::Log("Device file %s is larger than %zu bytes; skipped", path.c_str(),
                          kMaxDeviceFileSize);
            return;
        default:
            return;  // unreadable: skipped silently
    }
    // "/app/devicedb/hand/hand.xml" splits into the folder "/app/devicedb/hand" and the file name
    // "hand.xml"; a path without a slash gets an empty folder.
    const size_t slash = path.rfind('/');
    const String folder(slash == std::string::npos ? "" : path.substr(0, slash).c_str());
    const String fileName(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
    LoadXmlText(text.data(), text.size(), folder, fileName);
}

void VRDeviceLookupImpl::LoadXmlText(const char* text, size_t length, const String& folder,
                                     const String& fileName) {
    // rapidxml parses in place and needs a terminated, writable buffer.
    std::vector<char> buffer(text, text + length);
    // Checked before parsing because rapidxml descends recursively, as does ReadDeviceCategory,
    // and deep nesting could exhaust the stack.
    if (!FileIO::XmlNestingWithinLimit(buffer.data(), buffer.size())) {
        Debugger::Log("Parse error %s %s ", fileName.GetText(), "elements nested too deeply");
        return;
    }
    buffer.push_back(0);
    // Nodes point into the buffer instead of copying the text, so the buffer must outlive the
    // document and stay unchanged while nodes are in use.
    rapidxml::xml_document<char> document;
    try {
        document.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        Debugger::Log("Parse error %s %s ", fileName.GetText(), error.what());
        return;
    } catch (...) {
        Debugger::Log("Unknown Parse error %s ", fileName.GetText());
        return;
    }
    // Only the first top-level element counts; anything after it is ignored.
    const DeviceXmlNode* root = DeviceXmlElementFrom(document.first_node());
    if (root && DeviceXmlNameIs(root, "device")) {
        ReadDevice(root, folder, fileName);
    } else if (root && DeviceXmlNameIs(root, "devicecategory")) {
        ReadCategoryFile(root);
    } else {
        Debugger::Log("Nodename %s", root ? root->name() : "");
    }
}

// The root comes as a void pointer so that the header needs no rapidxml; it must be an element
// node of a document that is still alive.
void VRDeviceLookupImpl::ReadDevice(const void* rootNode, const String& folder, const String& fileName) {
    const auto* root = static_cast<const DeviceXmlNode*>(rootNode);
    std::unique_ptr<VRDeviceInfo> info(new VRDeviceInfo);
    info->uuid = DeviceXmlAttribute(root, "uuid");
    for (const DeviceXmlNode* child = FirstDeviceXmlChild(root); child; child = NextDeviceXmlSibling(child)) {
        if (DeviceXmlNameIs(child, "category")) {
            const String categoryName = DeviceXmlTrimmed(child->value());
            // Resolved once, against the tree current at this moment. An unknown name is dropped
            // without a log line, and a category file read later does not add it.
            if (VRDeviceCategory* category = FindCategory(categoryName.GetText()))
                info->categories.Add(category);
        } else if (DeviceXmlNameIs(child, "plugindll")) {
            // A repeated element overwrites the earlier one, so the last plug-in name counts.
            info->plugindll = DeviceXmlTrimmed(child->value());
        } else {
            auto* property = new VRDeviceInfoProperty;
            property->elementName = String(child->name());
            property->nameAttribute = DeviceXmlAttribute(child, "name");
            property->value = DeviceXmlTrimmed(child->value());
            info->properties.Add(property);
        }
    }
    // A device without a plug-in element has an empty name and passes this check. A refused device
    // is freed by the unique_ptr on return.
    if (!IsPlainFileName(info->plugindll)) {
        Debugger::Log("Device %s in %s names the plug-in \"%s\", not a file of its folder; skipped",
                      info->uuid.GetText(), fileName.GetText(), info->plugindll.GetText());
        return;
    }
    info->folder = folder;
    info->fileName = fileName;
    Debugger::Log("Device %s Loaded ", info->uuid.GetText());
    // Added last, when the uuid is set, because the table places the element by that key.
    table.Add(info.release());
}

// Builds the new tree completely before it replaces the current one. Trees are not merged: from
// then on FindCategory searches the new one alone.
void VRDeviceLookupImpl::ReadCategoryFile(const void* rootNode) {
    const auto* root = static_cast<const DeviceXmlNode*>(rootNode);
    std::unique_ptr<VRDeviceCategoryRoot> tree(new VRDeviceCategoryRoot);
    tree->version = DeviceXmlAttribute(root, "version");
    for (const DeviceXmlNode* child = FirstDeviceXmlChild(root); child; child = NextDeviceXmlSibling(child)) {
        if (DeviceXmlNameIs(child, "category"))
            tree->categories.Add(ReadDeviceCategory(child, nullptr));
    }
    // The old tree is kept alive rather than freed, since devices read earlier hold plain pointers
    // to its categories.
    if (categoryRoot)
        replacedRoots.push_back(std::move(categoryRoot));
    categoryRoot = std::move(tree);
    Debugger::Log("Device Category Loaded ");
}

VRDeviceLookup::VRDeviceLookup() : impl(new VRDeviceLookupImpl) {}

VRDeviceLookup& VRDeviceLookup::Instance() {
    // Initialisation of a function-local static runs once even when several threads arrive
    // together; the others wait for the scan to finish. The object is never deleted, so it is
    // still there while other statics are destroyed at exit.
    static VRDeviceLookup* lookup = [] {
        auto* made = new VRDeviceLookup;
        made->impl->LoadDatabase(GetDatabaseFolder());
        return made;
    }();
    return *lookup;
}

std::string VRDeviceLookup::GetDatabaseFolder() {
    FileIO::DefaultFolders& folders = FileIO::DefaultFolders::Instance();
    return std::string(folders.GetPath(FileIO::DefaultFolders::Program).GetWindowsPath().GetText()) +
           "/devicedb";
}

}  // namespace Device
}  // namespace Tovra
