#pragma once
// The scanned tree of the project folder. ZIP and OBB archives found in it
// become folders whose files are byte ranges (or deflated streams) of the
// archive, so a file missing on disk is served from its archive.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

struct ZipEntry;
class ArchiveIndexBudget;

class VirtualDirectory {
public:
    struct FileInfo {
        virtual ~FileInfo() = default;
        Path GetPath() const { return path; }

        int64_t start = -1;  // range of the stored bytes in the physical file
        int64_t end = -1;
        VirtualDirectory* directory = nullptr;
        Path path;
        int64_t size = 0;  // inflated size of a deflated entry
        uint32_t crc = 0;
        uint16_t method = 0;  // 0 stored, 8 deflated
    };

    // An archive entry that is open: reads, seeks and positions stay in [start, end].
    struct OpenFile {
        static int CloseFile(FILE* file);
        static int SeekFile(FILE* file, int32_t offset, int whence);
        // Whole elements read, or -1 when the file is not an open entry.
        static long Read(void* buffer, size_t size, size_t count, FILE* file);
        static bool GetPos(FILE* file, int64_t& position);
        static bool IsOpenEntry(FILE* file);
        static int GetOpenCount();

        FileInfo* info = nullptr;
        FILE* file = nullptr;
        int64_t start = 0;
        int64_t end = 0;
        std::vector<unsigned char> inflated;  // the bytes a deflated entry is served from
    };

    // A copy of an archive entry on disk, for libraries that need a real file.
    struct TemporaryFile {
        // Deletes the copy found by its entry path or its copy path.
        static void Remove(const Path& path);
        static int GetCount();

        VirtualDirectory* directory = nullptr;
        Path entryPath;
        Path copyPath;
    };

    explicit VirtualDirectory(const Path& path);
    virtual ~VirtualDirectory();
    // Opening the folder itself as a file: there is no such file here.
    virtual FILE* OpenSelf(const char* mode);

    static void Rebuild(const Path& folder);
    static void ReleaseGlobal();
    static VirtualDirectory* GetRoot();

    // Searches from start (the root when null).
    static VirtualDirectory* FindDirectory(const Path& path, VirtualDirectory* start = nullptr);
    static FileInfo* FindFile(const Path& path);
    static FILE* OpenEntry(const char* path, const char* mode);

    bool Contains(const char* osPath) const;
    int IndexOfChild(const Path& path) const;
    int IndexOfFile(const Path& path) const;
    // Takes ownership; returns the added folder or file, or null when it was refused (a path not
    // inside this folder, or inside an archive one this folder holds already).
    VirtualDirectory* AddChild(std::unique_ptr<VirtualDirectory> child);
    FileInfo* AddFile(std::unique_ptr<FileInfo> file);
    VirtualDirectory* FindTopArchive();

    Path GetPath() const { return path; }
    const std::string& GetWindowsPath() const { return windowsPath; }
    bool IsArchive() const { return isArchive; }
    VirtualDirectory* GetParent() const { return parent; }
    int GetChildCount() const { return static_cast<int>(children.size()); }
    VirtualDirectory* GetChild(int i) const { return children[i].get(); }
    int GetFileCount() const { return static_cast<int>(files.size()); }
    FileInfo* GetFile(int i) const { return files[i].get(); }

    void Scan(int depth = 0);

private:
    // A folder inside an archive, or an archive nested in one, whose bytes are [start, end) of
    // the physical file; it keeps that file's path alone, not its own path a third time.
    VirtualDirectory(const Path& folder, const std::string& physicalFile, int64_t start, int64_t end);
    void SetFolderPath(const std::string& text);
    // budget: that of the outermost archive holding this one, null for the outermost itself.
    void ScanArchive(ArchiveIndexBudget* budget = nullptr);
    void AddArchiveEntry(const std::string& fullName, const ZipEntry& entry, ArchiveIndexBudget& budget);
    // The part of a path after this folder's own and "/", by which the folder keys what it
    // holds; null for a path not inside it.
    const char* NameInside(const Path& p) const;
    int FindKeyed(const std::unordered_map<std::string, size_t>& keys, const Path& p) const;

    bool isArchive = false;
    int64_t archiveStart = -1;
    int64_t archiveEnd = -1;
    VirtualDirectory* parent = nullptr;
    std::vector<std::unique_ptr<VirtualDirectory>> children;
    std::vector<std::unique_ptr<FileInfo>> files;
    // Index in children and files by name, so that adding stays flat in a large folder.
    std::unordered_map<std::string, size_t> childKeys;
    std::unordered_map<std::string, size_t> fileKeys;
    Path path;
    std::string pathText;     // the OS form of path
    std::string windowsPath;  // the folder, or the physical file holding an archive's bytes
};

}  // namespace FileIO
}  // namespace Tovra
