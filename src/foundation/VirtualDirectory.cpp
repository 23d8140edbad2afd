/*
 * Builds and searches an in-memory tree of a disk folder in which archives appear as folders.
 * Rebuild installs the global root and scans it; Scan walks the disk and passes archives to
 * ScanArchive, which hands their entries to AddArchiveEntry to become folders and byte-range
 * files. AddChild and AddFile keep the name maps in step with the lists, and the searches descend
 * through those maps. Folders own what they hold, so a pointer obtained from a search dies when
 * its folder or file is replaced or the root is released.
 */
#include "foundation/VirtualDirectory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "foundation/ArchiveIndexBudget.h"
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

// A dot before the last slash belongs to a folder name, so "a.b/c" has no extension. Only A to Z
// are lowered, independent of the locale.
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

// Decides by the name alone and ignores case; the content is not looked at.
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
    // Runs one step past the end with an imagined "/", so the last part is handled by the same
    // branch as the others. "a\.//b.txt" comes out as "a/b.txt".
    for (size_t i = 0; i <= raw.size(); ++i) {
        char c = i < raw.size() ? raw[i] : '/';
        if (c == '/' || c == '\\') {
            // Refused wherever it stands, even in "a/../b", which would stay inside.
            if (part == "..") {
                return false;
            }
            if (!part.empty() && part != ".") {
                out += part;
                // A part keeps the separator that followed it, so "dir/" stays "dir/" and
                // AddArchiveEntry makes only a folder of it.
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

// Entries whose bytes overlap those of an entry before them (by start; an empty entry counts as
// one byte at its start): an honest archive never has them, and a nested archive reached
// twice would be indexed twice, and its own twice-reached ones four times.
std::vector<bool> OverlappingEntries(const std::vector<ZipEntry>& entries) {
    // Sorts indices rather than entries, so the result can be given in the entries' own order. The
    // sort is stable: of two entries with the same start, the earlier one is kept.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].dataStart < entries[b].dataStart; });
    std::vector<bool> out(entries.size(), false);
    int64_t reached = std::numeric_limits<int64_t>::min();
    for (size_t i : order) {
        const ZipEntry& e = entries[i];
        // With entries at 0 (100 bytes), 50 (10 bytes) and 100 (5 bytes), the second is marked and
        // the third is not. A marked entry does not move reached, so later ones are measured
        // against kept entries only.
        if (e.dataStart < reached) {
            out[i] = true;
            continue;
        }
        reached = e.dataStart + std::max<int64_t>(e.storedSize, 1);
    }
    return out;
}

}  // namespace

VirtualDirectory::VirtualDirectory(const Path& folder) : path(folder) {
    pathText = path.GetWindowsPath().GetText();
    windowsPath = pathText;
}

VirtualDirectory::VirtualDirectory(const Path& folder, const std::string& physicalFile, int64_t start,
                                   int64_t end)
    : isArchive(true), archiveStart(start), archiveEnd(end), path(folder), windowsPath(physicalFile) {
    // A plain path, made from the text of the archive's own folder: its OS form is that text.
    pathText = path.GetRelative().GetText();
}

VirtualDirectory::~VirtualDirectory() {}

FILE* VirtualDirectory::OpenSelf(const char*) {
    return nullptr;
}

// Changes the place in the tree but not windowsPath: an archive "p/a.zip" appears as "p/a" while
// its bytes are still read from "p/a.zip".
void VirtualDirectory::SetFolderPath(const std::string& text) {
    path.SetAbsolute(text.c_str());
    pathText = path.GetWindowsPath().GetText();
}

// The old tree is destroyed before the new one is made, so pointers into it must not be used after
// this call.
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
    // The character after the prefix must end a name: "p/a" contains "p/a" and "p/a/x" but not
    // "p/ab". It can be read because the equal prefix proves the text has at least n characters.
    return osPath && strncmp(osPath, pathText.c_str(), n) == 0 && (osPath[n] == 0 || osPath[n] == '/');
}

const char* VirtualDirectory::NameInside(const Path& p) const {
    // Every path in the tree is a plain one: an aliased or based path never equals it.
    if (p.GetBase() || !p.GetAlias().IsEmpty()) {
        return nullptr;
    }
    const char* text = p.GetRelative().GetText();
    const size_t n = pathText.size();
    // For the folder "p/a", "p/a/b.txt" gives "b.txt"; the folder's own path gives null, as no "/"
    // follows it.
    return strncmp(text, pathText.c_str(), n) == 0 && text[n] == '/' ? text + n + 1 : nullptr;
}

int VirtualDirectory::FindKeyed(const std::unordered_map<std::string, size_t>& keys, const Path& p) const {
    const char* name = NameInside(p);
    if (!name) {
        return -1;
    }
    auto found = keys.find(name);
    return found == keys.end() ? -1 : static_cast<int>(found->second);
}

int VirtualDirectory::IndexOfChild(const Path& p) const {
    return FindKeyed(childKeys, p);
}

int VirtualDirectory::IndexOfFile(const Path& p) const {
    return FindKeyed(fileKeys, p);
}

namespace {

// Takes the entry at out of a keyed list; the last entry moves into its place.
template <class T, class KeyOf>
void RemoveKeyed(std::vector<std::unique_ptr<T>>& list, std::unordered_map<std::string, size_t>& keys,
                 size_t at, KeyOf keyOf) {
    // The key is computed from the entry, so it has to be erased while the entry is still in its
    // slot.
    keys.erase(keyOf(*list[at]));
    // Removing b from a, b, c moves c to index 1 and corrects its key. The last entry needs no
    // move. List order is not kept, and an index held for the moved entry becomes stale.
    if (at + 1 < list.size()) {
        list[at] = std::move(list.back());
        keys[keyOf(*list[at])] = at;
    }
    list.pop_back();
}

}  // namespace

VirtualDirectory* VirtualDirectory::AddChild(std::unique_ptr<VirtualDirectory> child) {
    const char* name = NameInside(child->path);
    if (!name) {
        return nullptr;  // not a path inside this folder
    }
    int folder = IndexOfChild(child->path);
    int file = IndexOfFile(child->path);
    // Inside an archive the first holder of a name stays. In a disk folder the later one wins:
    // Scan adds in name order, so the archive "a.zip" comes after the folder "a" and takes its
    // place.
    if (isArchive && (folder >= 0 || file >= 0)) {
        return nullptr;
    }
    // A path is either a file or a folder, never both. Removing from files leaves the index found
    // in children valid.
    if (file >= 0) {
        RemoveKeyed(files, fileKeys, size_t(file), [this](const FileInfo& f) { return NameInside(f.path); });
    }
    child->parent = this;
    // The new folder reuses the slot, so the key map stays correct; the old folder is destroyed
    // with everything below it.
    if (folder >= 0) {
        children[size_t(folder)] = std::move(child);  // replaces the folder of the same path
        return children[size_t(folder)].get();
    }
    childKeys[name] = children.size();
    children.push_back(std::move(child));
    return children.back().get();
}

// Mirrors AddChild with the roles exchanged: here a folder of the same path gives way to the file,
// unless this folder belongs to an archive.
VirtualDirectory::FileInfo* VirtualDirectory::AddFile(std::unique_ptr<FileInfo> info) {
    const char* name = NameInside(info->path);
    if (!name) {
        return nullptr;  // not a path inside this folder
    }
    int folder = IndexOfChild(info->path);
    int file = IndexOfFile(info->path);
    if (isArchive && (folder >= 0 || file >= 0)) {
        return nullptr;
    }
    if (folder >= 0) {
        RemoveKeyed(children, childKeys, size_t(folder),
                    [this](const VirtualDirectory& d) { return NameInside(d.path); });
    }
    info->directory = this;
    if (file >= 0) {
        files[size_t(file)] = std::move(info);
        return files[size_t(file)].get();
    }
    fileKeys[name] = files.size();
    files.push_back(std::move(info));
    return files.back().get();
}

VirtualDirectory* VirtualDirectory::FindTopArchive() {
    if (!isArchive) {
        return nullptr;
    }
    VirtualDirectory* top = this;
    // Folders inside an archive are marked as archives too, so the climb passes through them and
    // through nested archives, and ends at the outermost archive.
    while (top->parent && top->parent->isArchive) {
        top = top->parent;
    }
    return top;
}

// Returns the deepest known folder on the way to p, not just an exact match: for a file
// "p/a/x.txt" it gives "p/a", whether or not the file exists. Null means there is no tree or p
// lies outside start.
VirtualDirectory* VirtualDirectory::FindDirectory(const Path& p, VirtualDirectory* start) {
    VirtualDirectory* d = start ? start : GetRoot();
    if (!d) {
        return nullptr;
    }
    if (p.Compare(d->path)) {
        return d;
    }
    String text = p.GetWindowsPath();
    const char* t = text.GetText();
    if (!d->Contains(t)) {
        return nullptr;
    }
    // Each folder's path is its parent's and one name: only the child named by the next part of
    // the text can hold it, found by its key rather than by trying every child.
    for (;;) {
        // Here t always begins with d's path followed by its end or a "/": Contains established
        // that for the first folder, and the key match does so for each child.
        const size_t n = d->pathText.size();
        if (t[n] == 0) {
            return d;
        }
        const char* part = t + n + 1;
        const char* slash = strchr(part, '/');
        auto found = d->childKeys.find(std::string(part, slash ? size_t(slash - part) : strlen(part)));
        // No child has the next name, so that part is a file or unknown, and d is the closest
        // folder.
        if (found == d->childKeys.end()) {
            return d;
        }
        VirtualDirectory* child = d->children[found->second].get();
        if (p.Compare(child->path)) {
            return child;
        }
        d = child;
    }
}

VirtualDirectory::FileInfo* VirtualDirectory::FindFile(const Path& p) {
    VirtualDirectory* d = FindDirectory(p);
    if (!d) {
        return nullptr;
    }
    // When p names a folder, d is that folder itself, its own path is not inside it, and the
    // result is null.
    int index = d->IndexOfFile(p);
    return index >= 0 ? d->files[index].get() : nullptr;
}

void VirtualDirectory::Scan(int depth) {
    // Lets the tree start at an archive file as well as at a folder.
    if (IsArchiveName(pathText)) {
        isArchive = true;
        // Must come before ScanArchive, which puts pathText in front of every entry name.
        SetFolderPath(WithoutExtension(pathText));
        ScanArchive();
        return;
    }
    // The folder is already in the tree by now; it stays there, but empty.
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

void VirtualDirectory::ScanArchive(ArchiveIndexBudget* budget) {
    isArchive = true;
    FILE* f = Os::OpenRegular(windowsPath.c_str(), "rb");
    if (!f) {
        return;
    }
    ZipIndex index;
    // The outermost archive's own entries are bounded by its bytes; its nested ones by what the
    // whole archive's index may still keep.
    ReadZipIndex(f, archiveStart < 0 ? 0 : archiveStart, archiveEnd, index,
                 budget ? budget->EntriesThatFit() : -1);
    // Closed before the entries are handled: nested archives open the same physical file again, so
    // handles do not pile up with the nesting.
    fclose(f);
    std::optional<ArchiveIndexBudget> own;
    // Only the outermost archive makes a budget. Nested ones charge the same one, so the limits
    // cover the whole physical file.
    if (!budget) {
        own.emplace(windowsPath, index.bytes);
    }
    ArchiveIndexBudget& kept = budget ? *budget : *own;
    for (const std::string& problem : index.problems) {
        LogFileProblem("Archive %s: %s", windowsPath.c_str(), problem.c_str());
    }
    kept.LeftOut().Merge(index.leftOut);
    const std::vector<bool> overlapping = OverlappingEntries(index.entries);
    std::string name;
    // Asked again before each entry, because a nested archive scanned in this loop draws on the
    // same budget.
    for (size_t i = 0; i < index.entries.size() && !kept.Stopped(); ++i) {
        const ZipEntry& entry = index.entries[i];
        if (overlapping[i]) {
            kept.LeaveOutOverlap();
            continue;
        }
        kept.AllowEntry();
        if (!CleanEntryName(entry.name, name)) {
            kept.LeftOut().Add(ArchiveLeftOut::kNameRefused, entry.name);
            continue;
        }
        // AddArchiveEntry goes one call deeper for each "/", so this bounds its recursion: 64
        // separators pass, 65 do not.
        if (std::count(name.begin(), name.end(), '/') > kMaxScanDepth) {
            kept.LeftOut().Add(ArchiveLeftOut::kNestedTooDeeply, name);
            continue;
        }
        AddArchiveEntry(pathText + "/" + name, entry, kept);
    }
    if (index.truncated) {
        kept.Stop();  // says once that the rest is left out
    }
    if (!budget && kept.OverlapsLeftOut() > 0) {
        LogFileProblem("Archive %s: %lld entries whose bytes overlap another entry's, left out",
                       windowsPath.c_str(), static_cast<long long>(kept.OverlapsLeftOut()));
    }
    // Nested archives have added their findings to the shared record, so the outermost one reports
    // them all at once.
    if (!budget) {
        kept.LeftOut().Say(windowsPath);
    }
}

// Each call takes one part off the name and passes the rest to the folder it names. In "p/a", the
// entry "p/a/dir/x.txt" finds or makes "dir", and the call on that folder finds no further "/" and
// adds "x.txt".
void VirtualDirectory::AddArchiveEntry(const std::string& fullName, const ZipEntry& entry,
                                       ArchiveIndexBudget& budget) {
    const size_t n = pathText.size();
    // A folder entry such as "p/a/dir/" ends here once "dir" has been made, with no name left to
    // add.
    if (!Contains(fullName.c_str()) || fullName.size() <= n + 1) {
        return;
    }
    const size_t nameLength = fullName.size() - n - 1;
    const size_t slash = fullName.find('/', n + 1);
    if (slash != std::string::npos) {
        // Found by its name alone: a long name's folders are not copied out once for each part.
        auto found = childKeys.find(fullName.substr(n + 1, slash - n - 1));
        VirtualDirectory* folder = found != childKeys.end() ? children[found->second].get() : nullptr;
        if (!folder) {
            // Charged before anything is created, so a refusal leaves no half-added folder.
            if (!budget.ChargeFolder(slash, slash - n - 1, windowsPath.size())) {
                return;
            }
            folder = AddChild(std::unique_ptr<VirtualDirectory>(
                new VirtualDirectory(Path(fullName.substr(0, slash).c_str()), windowsPath, entry.dataStart,
                                     entry.dataStart + entry.storedSize)));
        }
        // AddChild refuses when a file already has this name; the entry is then dropped.
        if (folder) {
            folder->AddArchiveEntry(fullName, entry, budget);
        }
        return;
    }
    // Bit 0 of the ZIP flags marks an encrypted entry. This is tested only in the entry's last
    // folder, so an entry left out here can still have created its folders.
    if (entry.flags & 0x1) {
        budget.LeftOut().Add(ArchiveLeftOut::kEncrypted, fullName);
        return;
    }
    if (entry.method != 0 && entry.method != 8) {
        budget.LeftOut().Add(ArchiveLeftOut::kUnknownMethod, fullName, entry.method);
        return;
    }
    if (IsArchiveName(fullName)) {
        int nesting = 0;
        for (VirtualDirectory* d = this; d; d = d->parent) {
            // Counts plain folders inside archives as well as nested archives, since both carry a
            // start; the outermost archive has -1 and adds nothing.
            nesting += d->archiveStart >= 0 ? 1 : 0;
        }
        if (nesting > kMaxNestedArchives) {
            budget.LeftOut().Add(ArchiveLeftOut::kNestedArchiveTooDeep, fullName);
            return;
        }
        // A nested archive is read in place as a byte range of the physical file, which works only
        // when its bytes are stored uncompressed.
        if (entry.method != 0) {
            budget.LeftOut().Add(ArchiveLeftOut::kNestedArchiveCompressed, fullName);
            return;
        }
        const std::string nestedText = WithoutExtension(fullName);
        if (!budget.ChargeFolder(nestedText.size(), nestedText.size() - n - 1, windowsPath.size())) {
            return;
        }
        std::unique_ptr<VirtualDirectory> nested(new VirtualDirectory(
            Path(nestedText.c_str()), windowsPath, entry.dataStart, entry.dataStart + entry.storedSize));
        // Added before it is scanned, because the nesting count for its own entries climbs the
        // parent pointers.
        if (VirtualDirectory* added = AddChild(std::move(nested))) {
            added->ScanArchive(&budget);
        }
        return;
    }
    if (!budget.ChargeFile(fullName.size(), nameLength)) {
        return;
    }
    std::unique_ptr<FileInfo> info(new FileInfo);
    info->start = entry.dataStart;
    info->end = entry.dataStart + entry.storedSize;
    info->path = Path(fullName.c_str());
    info->method = entry.method;
    // The bytes of a stored entry are its content, so the stored size is used and entry.size is
    // ignored; a deflated entry needs its inflated size.
    info->size = entry.method == 0 ? entry.storedSize : entry.size;
    info->crc = entry.crc;
    // The result is not needed: if the archive repeats a name, the later entry is refused and the
    // first one stays.
    AddFile(std::move(info));
}

}  // namespace FileIO
}  // namespace Tovra
