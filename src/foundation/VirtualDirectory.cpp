#include "foundation/VirtualDirectory.h"

#include <algorithm>
#include <cstring>

#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"
#include "foundation/ZipIndex.h"

namespace Tovra {
namespace FileIO {

namespace {

// Folder links can form loops; no project is this deep.
const int kMaxScanDepth = 64;
const int kMaxNestedArchives = 64;

std::unique_ptr<VirtualDirectory>& RootSlot() {
    static std::unique_ptr<VirtualDirectory> root;
    return root;
}

std::string LowerExtension(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext;
}

bool IsArchiveName(const std::string& name) {
    std::string ext = LowerExtension(name);
    return ext == "zip" || ext == "obb";
}

std::string WithoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name;
    }
    return name.substr(0, dot);
}

// Entry names come from outside: "\" is taken as a separator, empty parts are
// dropped, and names that climb out of the archive or are absolute are refused.
bool CleanEntryName(const std::string& raw, std::string& out) {
    out.clear();
    if (raw.empty() || raw[0] == '/' || raw[0] == '\\') {
        return false;
    }
    std::string part;
    for (size_t i = 0; i <= raw.size(); ++i) {
        char c = i < raw.size() ? raw[i] : '/';
        if (c == '/' || c == '\\') {
            if (part == "..") {
                return false;
            }
            if (!part.empty() && part != ".") {
                out += part;
                if (i < raw.size()) {
                    out += '/';
                }
            }
            part.clear();
        } else if (c == 0) {
            return false;
        } else {
            part += c;
        }
    }
    return !out.empty();
}

}  // namespace

VirtualDirectory::VirtualDirectory(const Path& folder) : path(folder) {
    pathText = path.GetWindowsPath().GetText();
    windowsPath = pathText;
}

VirtualDirectory::~VirtualDirectory() {}

FILE* VirtualDirectory::OpenSelf(const char*) {
    return nullptr;
}

void VirtualDirectory::SetFolderPath(const std::string& text) {
    path.SetAbsolute(text.c_str());
    pathText = path.GetWindowsPath().GetText();
}

void VirtualDirectory::Rebuild(const Path& folder) {
    RootSlot().reset();
    RootSlot().reset(new VirtualDirectory(folder));
    RootSlot()->Scan();
}

void VirtualDirectory::ReleaseGlobal() {
    RootSlot().reset();
}

VirtualDirectory* VirtualDirectory::GetRoot() {
    return RootSlot().get();
}

bool VirtualDirectory::Contains(const char* osPath) const {
    size_t n = pathText.size();
    return osPath && strncmp(osPath, pathText.c_str(), n) == 0 && (osPath[n] == 0 || osPath[n] == '/');
}

int VirtualDirectory::IndexOfChild(const Path& p) const {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->path.Compare(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int VirtualDirectory::IndexOfFile(const Path& p) const {
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i]->path.Compare(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

VirtualDirectory* VirtualDirectory::AddChild(std::unique_ptr<VirtualDirectory> child) {
    int folder = IndexOfChild(child->path);
    int file = IndexOfFile(child->path);
    if (isArchive && (folder >= 0 || file >= 0)) {
        return nullptr;
    }
    if (folder >= 0) {
        children.erase(children.begin() + folder);
    }
    if (file >= 0) {
        files.erase(files.begin() + file);
    }
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

VirtualDirectory::FileInfo* VirtualDirectory::AddFile(std::unique_ptr<FileInfo> info) {
    int folder = IndexOfChild(info->path);
    int file = IndexOfFile(info->path);
    if (isArchive && (folder >= 0 || file >= 0)) {
        return nullptr;
    }
    if (folder >= 0) {
        children.erase(children.begin() + folder);
    }
    if (file >= 0) {
        files.erase(files.begin() + file);
    }
    info->directory = this;
    files.push_back(std::move(info));
    return files.back().get();
}

VirtualDirectory* VirtualDirectory::FindTopArchive() {
    if (!isArchive) {
        return nullptr;
    }
    VirtualDirectory* top = this;
    while (top->parent && top->parent->isArchive) {
        top = top->parent;
    }
    return top;
}

VirtualDirectory* VirtualDirectory::FindDirectory(const Path& p, VirtualDirectory* start) {
    VirtualDirectory* d = start ? start : GetRoot();
    if (!d) {
        return nullptr;
    }
    if (p.Compare(d->path)) {
        return d;
    }
    String text = p.GetWindowsPath();
    if (!d->Contains(text.GetText())) {
        return nullptr;
    }
    for (auto& child : d->children) {
        if (VirtualDirectory* found = FindDirectory(p, child.get())) {
            return found;
        }
    }
    return d;
}

VirtualDirectory::FileInfo* VirtualDirectory::FindFile(const Path& p) {
    VirtualDirectory* d = FindDirectory(p);
    if (!d) {
        return nullptr;
    }
    int index = d->IndexOfFile(p);
    return index >= 0 ? d->files[index].get() : nullptr;
}

void VirtualDirectory::Scan(int depth) {
    if (IsArchiveName(pathText)) {
        isArchive = true;
        SetFolderPath(WithoutExtension(pathText));
        ScanArchive();
        return;
    }
    if (depth > kMaxScanDepth) {
        LogFileProblem("Folder %s is nested too deeply, not scanned", pathText.c_str());
        return;
    }
    std::vector<Os::FolderEntry> entries;
    if (!Os::ListFolder(windowsPath.c_str(), entries)) {
        return;
    }
    // A stable order, so that a folder and an archive of the same name resolve alike on every machine.
    std::sort(entries.begin(), entries.end(),
              [](const Os::FolderEntry& a, const Os::FolderEntry& b) { return a.name < b.name; });
    for (const Os::FolderEntry& entry : entries) {
        std::string full = windowsPath + "/" + entry.name;
        Path entryPath(full.c_str());
        if (entry.isFolder) {
            std::unique_ptr<VirtualDirectory> child(new VirtualDirectory(entryPath));
            if (VirtualDirectory* added = AddChild(std::move(child))) {
                added->Scan(depth + 1);
            }
        } else if (IsArchiveName(entry.name)) {
            std::unique_ptr<VirtualDirectory> archive(new VirtualDirectory(entryPath));
            archive->isArchive = true;
            archive->SetFolderPath(WithoutExtension(full));
            if (VirtualDirectory* added = AddChild(std::move(archive))) {
                added->ScanArchive();
            }
        } else {
            std::unique_ptr<FileInfo> info(new FileInfo);
            info->path = entryPath;
            AddFile(std::move(info));
        }
    }
}

void VirtualDirectory::ScanArchive() {
    isArchive = true;
    FILE* f = fopen(windowsPath.c_str(), "rb");
    if (!f) {
        return;
    }
    ZipIndex index;
    ReadZipIndex(f, archiveStart < 0 ? 0 : archiveStart, archiveEnd, index);
    fclose(f);
    for (const std::string& problem : index.problems) {
        LogFileProblem("Archive %s: %s", windowsPath.c_str(), problem.c_str());
    }
    std::string name;
    for (const ZipEntry& entry : index.entries) {
        if (!CleanEntryName(entry.name, name)) {
            LogFileProblem("Archive %s: entry name %s refused", windowsPath.c_str(), entry.name.c_str());
            continue;
        }
        if (std::count(name.begin(), name.end(), '/') > kMaxScanDepth) {
            LogFileProblem("Archive %s: entry %s is nested too deeply, left out", windowsPath.c_str(),
                           name.c_str());
            continue;
        }
        AddArchiveEntry(pathText + "/" + name, entry);
    }
}

void VirtualDirectory::AddArchiveEntry(const std::string& fullName, const ZipEntry& entry) {
    size_t n = pathText.size();
    if (!Contains(fullName.c_str()) || fullName.size() <= n + 1) {
        return;
    }
    std::string rest = fullName.substr(n + 1);
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        std::string folderText = pathText + "/" + rest.substr(0, slash);
        Path folderPath(folderText.c_str());
        int index = IndexOfChild(folderPath);
        VirtualDirectory* folder = index >= 0 ? children[index].get() : nullptr;
        if (!folder) {
            std::unique_ptr<VirtualDirectory> child(new VirtualDirectory(folderPath));
            child->isArchive = true;
            child->archiveStart = entry.dataStart;
            child->archiveEnd = entry.dataStart + entry.storedSize;
            child->windowsPath = windowsPath;
            folder = AddChild(std::move(child));
        }
        if (folder) {
            folder->AddArchiveEntry(fullName, entry);
        }
        return;
    }
    if (entry.flags & 0x1) {
        LogFileProblem("Archive %s: entry %s is encrypted, left out", windowsPath.c_str(), fullName.c_str());
        return;
    }
    if (entry.method != 0 && entry.method != 8) {
        LogFileProblem("Archive %s: entry %s uses compression method %d, left out", windowsPath.c_str(),
                       fullName.c_str(), entry.method);
        return;
    }
    if (IsArchiveName(fullName)) {
        int nesting = 0;
        for (VirtualDirectory* d = this; d; d = d->parent) {
            nesting += d->archiveStart >= 0 ? 1 : 0;
        }
        if (nesting > kMaxNestedArchives) {
            LogFileProblem("Archive %s: nested archive %s is nested too deeply, left out",
                           windowsPath.c_str(), fullName.c_str());
            return;
        }
        if (entry.method != 0) {
            LogFileProblem("Archive %s: nested archive %s is compressed, left out", windowsPath.c_str(),
                           fullName.c_str());
            return;
        }
        std::unique_ptr<VirtualDirectory> nested(
            new VirtualDirectory(Path(WithoutExtension(fullName).c_str())));
        nested->isArchive = true;
        nested->archiveStart = entry.dataStart;
        nested->archiveEnd = entry.dataStart + entry.storedSize;
        nested->windowsPath = windowsPath;
        if (VirtualDirectory* added = AddChild(std::move(nested))) {
            added->ScanArchive();
        }
        return;
    }
    std::unique_ptr<FileInfo> info(new FileInfo);
    info->start = entry.dataStart;
    info->end = entry.dataStart + entry.storedSize;
    info->path = Path(fullName.c_str());
    info->method = entry.method;
    info->size = entry.method == 0 ? entry.storedSize : entry.size;
    info->crc = entry.crc;
    AddFile(std::move(info));
}

}  // namespace FileIO
}  // namespace Tovra
